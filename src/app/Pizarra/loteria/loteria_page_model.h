#pragma once

#include "loteria_pages.h"

#include "value_list_model.h"

#include <vector>

// The Loteria board's pair pages as the strip shows them.
class LoteriaPageModel : public ValueListModel<pizarra::PairPage> {
    Q_OBJECT
public:
    enum Role {
        UpperRole = Qt::UserRole + 1, // loteriaPanel
        LowerRole,                    // loteriaPanel, empty when there is no lower panel
        HasLowerRole
    };

    using ValueListModel::ValueListModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
