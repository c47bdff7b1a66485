/*
 * Parses the bundled lottery catalog into plain structs, afresh on each call, and separately
 * builds the expected number list, so that one can be checked against the other.
 */
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

// The picture catalog that ships in the resources: what every animal lottery draws.
struct CatalogNumber {
    QString number;
    QString name;
};

struct CatalogLottery {
    QString name;
    QString folder;
    QString extension;
    std::vector<CatalogNumber> numbers;
};

inline std::vector<CatalogLottery> loadCatalog() {
    QFile file(QStringLiteral(":/assets/catalog.json"));
    // An unopened resource gives an empty list, not an error, and a caller's loop over it simply
    // does nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    std::vector<CatalogLottery> lotteries;
    // Malformed JSON or a missing key also ends as an empty array or string.
    const QJsonArray list =
        QJsonDocument::fromJson(file.readAll()).object()[u"lotteries"].toArray();
    for (const auto& value : list) {
        const QJsonObject object = value.toObject();
        CatalogLottery lottery{object[u"name"].toString(),
                               object[u"folder"].toString(),
                               object[u"extension"].toString(),
                               {}};
        for (const auto& number : object[u"numbers"].toArray()) {
            lottery.numbers.push_back({number[u"number"].toString(), number[u"name"].toString()});
        }
        lotteries.push_back(lottery);
    }
    return lotteries;
}

// The 38 numbers every animal lottery draws, in board order.
inline QStringList standardNumbers() {
    // Numbers stay text because "0" and "00" are different draws; these 2 plus 1 to 36 make 38.
    QStringList numbers{QStringLiteral("0"), QStringLiteral("00")};
    for (int n = 1; n <= 36; ++n) {
        numbers << QString::number(n);
    }
    return numbers;
}
