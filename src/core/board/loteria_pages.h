#pragma once

#include "json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pizarra {

// One result panel of a pair page.
struct LoteriaPanel {
    QString name;
    int logo = 0;                   // logo number of the page's upper lottery
    double titleDivisor = 50;       // title font size = H / titleDivisor
    double logoWidthDivisor = 30;   // logo width = W / logoWidthDivisor
    bool singleColumn = false;      // "EL TERMINALITO" or "ÑAPA GANA"
    QStringList headers;            // "Hora", then the column names by column count
    std::vector<QStringList> lines; // one per "Horario" entry: 2 or 3 cell texts
    bool operator==(const LoteriaPanel&) const = default;
};

struct PairPage {
    LoteriaPanel upper;
    std::optional<LoteriaPanel> lower; // absent under "EL TERMINALITO" and "ÑAPA GANA"
    bool operator==(const PairPage&) const = default;
};

bool isSingleColumnLottery(const QString& name);
int logoNumber(const QString& upperName);

// Text of a JSON cell value: a string unchanged, a number in plain decimal, anything else "".
QString cellText(const Json& value);

// "Hora", then the second column name, or the first when count is 2, then the third.
QStringList columnHeaders(int count, const QStringList& columnNames);

// The pair pages of the "loteria" part, in document order.
std::vector<PairPage> buildLoteriaPages(const Json& loteria);

} // namespace pizarra
