// Pair pages of the "loteria" part. The data's shape is never trusted: an element that is not an
// object gives no entries, and a table that is not an object, has no "Horario" array or has fewer
// than two columns gives a panel with its heading and headers but no lines. A value column
// shorter than "Horario" (or not an array) gives empty cells. Nothing here throws.
#include "loteria_pages.h"

#include "board_caps.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pizarra {

namespace {

const QString kNapaGana = QStringLiteral("ÑAPA GANA");
const QString kTerminalito = QStringLiteral("EL TERMINALITO");

bool isZodiacTitle(const QString& name) {
    return name == QLatin1String("TRIPLE ZODIACAL CARACAS") ||
           name == QLatin1String("ZODIACO DEL ZULIA");
}

// The column at a member position of a table, or null when there is none.
const Json* columnAt(const Json& table, std::size_t position) {
    if (position >= table.size())
        return nullptr;
    auto it = table.begin();
    std::advance(it, std::ptrdiff_t(position));
    return &it.value();
}

QString cellOf(const Json* column, std::size_t index) {
    if (!column || !column->is_array() || index >= column->size())
        return {};
    return cellText((*column)[index]);
}

std::vector<QStringList> linesOf(const QString& name, const Json& table) {
    std::vector<QStringList> lines;
    if (!table.is_object() || table.size() < 2)
        return lines;
    const auto horario = table.find("Horario");
    if (horario == table.end() || !horario->is_array())
        return lines;
    const Json* first = columnAt(table, isSingleColumnLottery(name) ? 0 : 1);
    const Json* second = table.size() == 2 ? nullptr : columnAt(table, 2);
    const std::size_t count = std::min(horario->size(), kMaxLinesPerPanel);
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        QStringList line{cellText((*horario)[i]), cellOf(first, i)};
        if (table.size() != 2)
            line << cellOf(second, i);
        lines.push_back(std::move(line));
    }
    return lines;
}

LoteriaPanel panelOf(const QString& name, const Json& table, const QString& upperName, bool upper) {
    LoteriaPanel panel;
    panel.name = name;
    panel.logo = logoNumber(upperName);
    const bool zodiac = isZodiacTitle(name);
    panel.titleDivisor = upper ? (zodiac ? 60 : 50) : (zodiac ? 70 : 50);
    panel.logoWidthDivisor = !upper && zodiac ? 20 : 30;
    panel.singleColumn = isSingleColumnLottery(name);
    QStringList columnNames;
    if (table.is_object()) {
        for (auto it = table.begin(); it != table.end(); ++it)
            columnNames << toQString(it.key());
    }
    panel.headers = columnHeaders(int(columnNames.size()), columnNames);
    panel.lines = linesOf(name, table);
    return panel;
}

PairPage pageOf(const QString& upperName, const Json& upperTable, const QString& lowerName,
                const Json& lowerTable) {
    PairPage page;
    page.upper = panelOf(upperName, upperTable, upperName, true);
    if (!isSingleColumnLottery(lowerName))
        page.lower = panelOf(lowerName, lowerTable, upperName, false);
    return page;
}

} // namespace

bool isSingleColumnLottery(const QString& name) {
    return name == kTerminalito || name == kNapaGana;
}

int logoNumber(const QString& upperName) {
    struct Entry {
        const char16_t* name;
        int logo;
    };
    static constexpr Entry table[] = {
        {u"TRIPLE CALIENTE", 0}, {u"SIGNO CALIENTE", 0},
        {u"TRIPLE CARACAS", 1},  {u"TRIPLE ZODIACAL CARACAS", 1},
        {u"CHANCE EN LÍNEA", 2}, {u"CHANCE ASTRAL", 2},
        {u"TRIPLE TÁCHIRA", 3},  {u"TÁCHIRA ZODIACAL", 3},
        {u"TRIPLE ZAMORANO", 4}, {u"ASTRO ZAMORANO", 4},
        {u"TRIPLE ZULIA", 5},    {u"ZODIACO DEL ZULIA", 5},
        {u"EL TERMINALITO", 6},  {u"SUPER GANA", 7},
        {u"ÑAPA GANA", 8},       {u"TRIPLE GANA", 9},
    };
    for (const Entry& entry : table) {
        if (upperName == QStringView(entry.name))
            return entry.logo;
    }
    return 0;
}

QString cellText(const Json& value) {
    if (value.is_string())
        return toQString(value.get_ref<const std::string&>());
    if (value.is_number_unsigned())
        return QString::number(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return QString::number(value.get<std::int64_t>());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return {};
        // Shortest text that reads back as the same number, never in exponent form.
        char buffer[400];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
        if (result.ec != std::errc())
            return {};
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    return {};
}

QStringList columnHeaders(int count, const QStringList& columnNames) {
    // Boxes whose column does not exist are left out rather than shown empty.
    QStringList headers{QStringLiteral("Hora")};
    const qsizetype second = count == 2 ? 0 : 1;
    if (second < columnNames.size() && second < count)
        headers << columnNames[second];
    if (count != 2 && 2 < columnNames.size() && 2 < count)
        headers << columnNames[2];
    return headers;
}

std::vector<PairPage> buildLoteriaPages(const Json& loteria) {
    std::vector<PairPage> pages;
    if (!loteria.is_array())
        return pages;
    // The pending first entry of a pair; entries pair across elements.
    std::optional<std::pair<QString, const Json*>> pending;
    for (const Json& element : loteria) {
        if (!element.is_object())
            continue;
        for (auto it = element.begin(); it != element.end() && pages.size() < kMaxPanels; ++it) {
            const QString name = toQString(it.key());
            if (!pending) {
                pending.emplace(name, &it.value());
                continue;
            }
            const auto& [firstName, firstTable] = *pending;
            if (name == kNapaGana)
                pages.push_back(pageOf(name, it.value(), firstName, *firstTable));
            pages.push_back(pageOf(firstName, *firstTable, name, it.value()));
            pending.reset();
        }
    }
    if (pages.size() > kMaxPanels) // the last pair gave two pages
        pages.erase(pages.begin() + std::ptrdiff_t(kMaxPanels), pages.end());
    return pages;
}

} // namespace pizarra
