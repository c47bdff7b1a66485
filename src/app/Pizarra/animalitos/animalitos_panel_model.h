#pragma once

#include "animalitos_panels.h"

#include "value_list_model.h"

#include <vector>

// The Animalitos board's panels as the strip shows them.
class AnimalitosPanelModel : public ValueListModel<pizarra::AnimalitosPanel> {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "ordinary" or "carousel"
        NameRole,
        HeaderImageRole, // qrc URL
        NameFontDivisorRole,
        ThirdTitleRole,
        CompactRole,      // lotteries whose lines sit lower with taller pictures
        LinesRole,        // list of resultLine
        CarouselLinesRole // list of carouselLine
    };

    using ValueListModel::ValueListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
