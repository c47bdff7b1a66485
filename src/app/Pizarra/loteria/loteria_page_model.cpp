/*
 * Answers each role of a pair page with a value QML can read, built afresh from the stored page on
 * every call.
 */
#include "loteria_page_model.h"

#include "panel_values.h"

using pizarra::LoteriaPanel;
using pizarra::PairPage;

QVariant LoteriaPageModel::data(const QModelIndex& index, int role) const {
    const PairPage* found = valueAt(index);
    if (!found)
        return {};
    const PairPage& page = *found;
    switch (role) {
    case UpperRole:
        return QVariant::fromValue(loteriaPanelValue(page.upper));
    case LowerRole:
        // Without a lower panel the role still yields a LoteriaPanelValue, default-built, so the
        // type stays the same; HasLowerRole tells the cases apart.
        return QVariant::fromValue(page.lower ? loteriaPanelValue(*page.lower)
                                              : LoteriaPanelValue{});
    case HasLowerRole:
        return page.lower.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> LoteriaPageModel::roleNames() const {
    return {{UpperRole, "upper"}, {LowerRole, "lower"}, {HasLowerRole, "hasLower"}};
}
