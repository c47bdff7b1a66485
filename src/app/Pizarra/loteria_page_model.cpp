/*
 * Hands each pair page to QML as plain maps, one for each panel, rebuilt from the stored page
 * whenever a role is read. The keys written here and the role names below are what delegates bind
 * to, so renaming either breaks them without a compile error.
 */
#include "loteria_page_model.h"

#include "asset_paths.h"
#include "fonts.h"

#include <QVariantMap>

using pizarra::LoteriaPanel;
using pizarra::PairPage;

namespace {

QVariantMap panelMap(const LoteriaPanel& panel) {
    QVariantList lines;
    lines.reserve(static_cast<qsizetype>(panel.lines.size()));
    // Each row goes in as one QVariant: two rows of three cells give two entries, not six.
    for (const QStringList& cells : panel.lines)
        lines.append(QVariant(cells));
    return {{QStringLiteral("name"), panel.name},
            {QStringLiteral("logo"), pizarra::assetUrl(pizarra::lotteryLogo(panel.logo))},
            {QStringLiteral("titleDivisor"), panel.titleDivisor},
            {QStringLiteral("logoWidthDivisor"), panel.logoWidthDivisor},
            {QStringLiteral("singleColumn"), panel.singleColumn},
            {QStringLiteral("headers"), panel.headers},
            {QStringLiteral("lines"), lines}};
}

} // namespace

QVariant LoteriaPageModel::data(const QModelIndex& index, int role) const {
    const PairPage* found = valueAt(index);
    if (!found)
        return {};
    const PairPage& page = *found;
    switch (role) {
    case UpperRole:
        return panelMap(page.upper);
    case LowerRole:
        // An empty map rather than a null value, so a delegate can still look up keys.
        return page.lower ? panelMap(*page.lower) : QVariantMap{};
    case HasLowerRole:
        return page.lower.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> LoteriaPageModel::roleNames() const {
    return {{UpperRole, "upper"}, {LowerRole, "lower"}, {HasLowerRole, "hasLower"}};
}
