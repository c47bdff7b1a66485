// Row rules of the animal lotteries: one text row becomes one result line.
#include "animalitos_panels.h"
#include "asset_paths.h"

namespace pizarra {

// Folders end in "/" and extensions begin with "." because drawnLine joins folder, picture name
// and extension with nothing in between.
std::optional<PictureFolder> pictureFolder(const QString& lottery) {
    struct Entry {
        const char16_t* name;
        const char16_t* folder;
        const char16_t* extension;
    };
    static constexpr Entry table[] = {
        {u"Lottorey", u"assets/Animalitos/LottoRey/LottoRey70-70/", u".png"},
        {u"La Granjita", u"assets/Animalitos/la-granjita/", u".png"},
        {u"Chance Animalitos", u"assets/Animalitos/chance-animalito/chance-animalito70-70/",
         u".png"},
        {u"Jungla Millonaria", u"assets/Animalitos/jungla-millonaria/", u".png"},
        {u"Guacharo Activo", u"assets/Animalitos/guacharo-activo/guacharo-activo70-70/", u".png"},
        {u"Tropigana", u"assets/Animalitos/tropi_gana/", u".jpg"},
        {u"Selvaplus", u"assets/Animalitos/selva-plus/selva-plus70-70/", u".png"},
        {u"Fruta Millonaria", u"assets/Animalitos/fruta-millonaria/fruta-millonaria70-70/",
         u".png"},
        {u"Condor", u"assets/Animalitos/Condor/Condor70-70confondo/", u".png"},
        {u"Lotto Activo", u"assets/Animalitos/lotto-activo/", u".png"},
    };
    for (const Entry& entry : table) {
        if (lottery == QStringView(entry.name))
            return PictureFolder{QString::fromUtf16(entry.folder),
                                 QString::fromUtf16(entry.extension)};
    }
    return std::nullopt;
}

namespace {

// Takes a drawn row apart around its first colon. With "25r-LEON 09:00am" the fields are "25r" and
// "LEON 09:00am", and the pieces "LEON 09" and "00am"; the line gets hora "09:00am", numero "25",
// nombre "LEON " and the picture name "25".
std::optional<ResultLine> drawnLine(const QStringList& fields, const QString& lottery) {
    const QString& number = fields[0];
    const QStringList pieces = fields[1].split(QLatin1Char(':'));
    // split gives at least one piece even for empty text, so this access is valid before the size
    // check below.
    const QString& head = pieces[0];
    // Rows that these rules cannot take apart are skipped like rows of another field count.
    if (pieces.size() < 2 || head.size() < 2 || number.isEmpty())
        return std::nullopt;

    ResultLine line;
    // The hour is the last two characters before the colon, whatever they are: "LEON 9:00am" gives
    // " 9:00am", and the name then has no trailing blank.
    line.hora = head.right(2) + QLatin1Char(':') + pieces[1];
    line.numero = number;
    // Only the first lower-case "r" goes; a number without one is kept as it is.
    const qsizetype marker = number.indexOf(QLatin1Char('r'));
    if (marker >= 0)
        line.numero.remove(marker, 1);
    line.nombre = head.chopped(2);

    if (const std::optional<PictureFolder> pictures = pictureFolder(lottery)) {
        // The picture name comes from the network: it must stay inside the lottery's folder.
        const QString picture = number.chopped(1);
        // The picture name is checked after its last character is cut, so a name left empty by the
        // cut is refused too.
        line.imagen = isSafeAssetName(picture) ? pictures->folder + picture + pictures->extension
                                               : QString::fromLatin1(kMissingImage);
    } else {
        line.imagen = QString::fromLatin1(kFallbackAnimal);
    }
    return line;
}

// Compares code units instead of asking QChar::isLetter, which would also accept letters such as
// "Ñ".
bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isAsciiDigit(QChar c) {
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}

} // namespace

// The number of "-" separated fields decides the kind of row. Empty fields count, so "a--b" has
// three and is treated as pending.
std::optional<ResultLine> ordinaryLine(const QString& row, const QString& lottery) {
    const QStringList fields = row.split(QLatin1Char('-'));
    switch (fields.size()) {
    case 2:
        return drawnLine(fields, lottery);
    case 3:
    case 4:
        // No animal is known yet, so the lottery's own header image stands in for the picture, and
        // the last field is taken whole as the time.
        return ResultLine{fields.last(), QStringLiteral("-"), QString(), panelHeaderImage(lottery)};
    default:
        return std::nullopt;
    }
}

// With "7A-B12-3C-10:00AM", letras becomes "A", "B", "C", digitos becomes "7", "12", "3", and hora
// "10:00AM".
CarouselLine carouselLine(const QString& row) {
    const QStringList fields = row.split(QLatin1Char('-'));
    CarouselLine line;
    // The list is never empty, so last() is valid; a row without "-" becomes the time as a whole.
    line.hora = fields.last();
    if (fields.size() == 4) {
        for (int i = 0; i < 3; ++i) {
            line.letras[i] = asciiLetters(fields[i]);
            line.digitos[i] = asciiDigits(fields[i]);
        }
    } else {
        // Any other field count shows dashes for the digits and leaves the letters empty.
        line.digitos.fill(QStringLiteral("-"));
    }
    return line;
}

// Matching is case-sensitive and not tied to the end of the text: "10:00am" gives "10:00", but
// "10:00Am" stays unchanged.
QString ordinaryTimeText(const QString& hora) {
    QString text = hora;
    for (const char* suffix : {"am", "pm", "AM", "PM"})
        text.remove(QLatin1String(suffix));
    return text;
}

// The single "M" must go last: removed first, it would turn "AM" into an "A" that no later step
// takes away. "12:00M" gives "12:00".
QString carouselTimeText(const QString& hora) {
    return ordinaryTimeText(hora).remove(QLatin1Char('M'));
}

// Characters that are not ASCII letters are dropped without a trace, so "Ñ" disappears as digits
// do.
QString asciiLetters(const QString& field) {
    QString out;
    for (const QChar c : field) {
        if (isAsciiLetter(c))
            out.append(c);
    }
    return out;
}

QString asciiDigits(const QString& field) {
    QString out;
    for (const QChar c : field) {
        if (isAsciiDigit(c))
            out.append(c);
    }
    return out;
}

bool isCompactLottery(const QString& lottery) {
    return lottery == QLatin1String("Condor") || lottery == QLatin1String("Fruta Millonaria") ||
           lottery == QLatin1String("Tropigana");
}

double nameFontDivisor(const QString& lottery) {
    return lottery == QLatin1String("Chance Animalitos") ? 40 : 30;
}

QString thirdTitle(const QString& lottery) {
    return lottery == QLatin1String("Fruta Millonaria") ? QStringLiteral("Fruta")
                                                        : QStringLiteral("Animal");
}

// The accented name is a UTF-16 literal because QLatin1String would read the UTF-8 bytes of "Ó" as
// two characters.
bool isSmallAnimalName(const QString& nombre) {
    return nombre == QStringView(u"HIPOPÓTAMO") || nombre == QLatin1String("GUANABANA");
}

} // namespace pizarra
