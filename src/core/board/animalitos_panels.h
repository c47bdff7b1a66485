#pragma once

#include "json.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace pizarra {

// One result line of an ordinary animal-lottery panel.
struct ResultLine {
    QString hora;   // time text as derived from the row (suffixes still in)
    QString numero; // drawn number, or "-" when pending
    QString nombre; // animal name (trailing blank kept), or "" when pending
    QString imagen; // asset path of the picture
    bool operator==(const ResultLine&) const = default;
};

// One line of the "Carrusel Millonario" panel.
struct CarouselLine {
    QString hora; // the row's last field
    std::array<QString, 3> letras;
    std::array<QString, 3> digitos;
    bool operator==(const CarouselLine&) const = default;
};

struct AnimalitosPanel {
    enum class Kind { Ordinary, Carousel };
    Kind kind = Kind::Ordinary;
    QString name;
    QString headerImage;           // panel header image (ordinary) or the carousel header image
    std::vector<ResultLine> lines; // ordinary panels
    std::vector<CarouselLine> carouselLines; // the carousel panel
    bool operator==(const AnimalitosPanel&) const = default;
};

struct PictureFolder {
    QString folder;
    QString extension;
};

// The picture table, by exact lottery name.
std::optional<PictureFolder> pictureFolder(const QString& lottery);

// A drawn (2 fields) or pending (3 or 4 fields) row of an ordinary lottery; nullopt when the row
// gives no line (another field count, or a drawn row that cannot be taken apart).
std::optional<ResultLine> ordinaryLine(const QString& row, const QString& lottery);

// A row of "Carrusel Millonario": every row gives a line.
CarouselLine carouselLine(const QString& row);

// Panels of the "animalitos" part in document order, without the hidden lotteries. A value that
// is not an array gives a panel without lines; elements that are not texts give no line.
std::vector<AnimalitosPanel> buildAnimalitosPanels(const Json& animalitos);

// Time text of an ordinary line: every "am", "pm", "AM", "PM" removed, in that order.
QString ordinaryTimeText(const QString& hora);
// Time text of a carousel line: the same, then every "M".
QString carouselTimeText(const QString& hora);

// Letters ("A"-"Z", "a"-"z") and digits ("0"-"9") of a carousel result field, in order.
QString asciiLetters(const QString& field);
QString asciiDigits(const QString& field);

// Look rules that depend on names.
bool isCompactLottery(const QString& lottery);  // "Condor", "Fruta Millonaria", "Tropigana"
double nameFontDivisor(const QString& lottery); // H / 40 for "Chance Animalitos", else H / 30
QString thirdTitle(const QString& lottery);     // "Fruta" or "Animal"
bool isSmallAnimalName(const QString& nombre);  // "HIPOPÓTAMO" or "GUANABANA", exactly

} // namespace pizarra
