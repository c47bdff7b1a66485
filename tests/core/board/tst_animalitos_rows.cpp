#include "animalitos_panels.h"
#include "asset_paths.h"

#include <QtTest>

using namespace pizarra;

class TstAnimalitosRows : public QObject {
    Q_OBJECT
private slots:
    void ordinary_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("lottery");
        QTest::addColumn<bool>("hasLine");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("imagen");

        const QString missing = QString::fromLatin1(kMissingImage);
        const QString granjita = QStringLiteral("assets/Animalitos/la-granjita/");
        QTest::newRow("drawn, La Granjita") << "12r-CABALLO 09:00 AM"
                                            << "La Granjita" << true << "09:00 AM"
                                            << "12"
                                            << "CABALLO " << granjita + "12.png";
        QTest::newRow("drawn, Tropigana") << "12r-CABALLO 09:00 AM"
                                          << "Tropigana" << true << "09:00 AM"
                                          << "12"
                                          << "CABALLO "
                                          << "assets/Animalitos/tropi_gana/12.jpg";
        QTest::newRow("drawn, lottery outside the picture table")
            << "12r-CABALLO 09:00 AM"
            << "Lotto Loco" << true << "09:00 AM"
            << "12"
            << "CABALLO "
            << "assets/image/icon4.png";
        QTest::newRow("drawn, Lottorey") << "0r-DELFIN 08:00 AM"
                                         << "Lottorey" << true << "08:00 AM"
                                         << "0"
                                         << "DELFIN "
                                         << "assets/Animalitos/LottoRey/LottoRey70-70/0.png";
        QTest::newRow("00 keeps both zeros") << "00r-BALLENA 11:00 AM"
                                             << "Lotto Activo" << true << "11:00 AM"
                                             << "00"
                                             << "BALLENA "
                                             << "assets/Animalitos/lotto-activo/00.png";
        QTest::newRow("seconds and suffix dropped") << "12r-CABALLO 09:15:30 PM"
                                                    << "La Granjita" << true << "09:15"
                                                    << "12"
                                                    << "CABALLO " << granjita + "12.png";
        QTest::newRow("r12") << "r12-GATO 10:00 AM"
                             << "La Granjita" << true << "10:00 AM"
                             << "12"
                             << "GATO " << granjita + "r1.png";
        QTest::newRow("1r2") << "1r2-GATO 10:00 AM"
                             << "La Granjita" << true << "10:00 AM"
                             << "12"
                             << "GATO " << granjita + "1r.png";
        QTest::newRow("only the first r removed") << "3rr-GATO 10:00 AM"
                                                  << "La Granjita" << true << "10:00 AM"
                                                  << "3r"
                                                  << "GATO " << granjita + "3r.png";
        QTest::newRow("capital R is not the marker") << "3R-GATO 10:00 AM"
                                                     << "La Granjita" << true << "10:00 AM"
                                                     << "3R"
                                                     << "GATO " << granjita + "3.png";
        QTest::newRow("name without blank") << "5r-PERRO10:00 AM"
                                            << "Condor" << true << "10:00 AM"
                                            << "5"
                                            << "PERRO"
                                            << "assets/Animalitos/Condor/Condor70-70confondo/5.png";
        QTest::newRow("accented name") << "7r-HIPOPÓTAMO 10:00 AM"
                                       << "Selvaplus" << true << "10:00 AM"
                                       << "7"
                                       << "HIPOPÓTAMO "
                                       << "assets/Animalitos/selva-plus/selva-plus70-70/7.png";
        QTest::newRow("head of exactly two characters") << "5r-09:00 AM"
                                                        << "La Granjita" << true << "09:00 AM"
                                                        << "5"
                                                        << "" << granjita + "5.png";
        QTest::newRow("empty minutes") << "5r-GATO 09:"
                                       << "La Granjita" << true << "09:"
                                       << "5"
                                       << "GATO " << granjita + "5.png";
        QTest::newRow("pending, 3 fields") << "x-y-10:00 AM"
                                           << "La Granjita" << true << "10:00 AM"
                                           << "-"
                                           << ""
                                           << "assets/image/La Granjita.png";
        QTest::newRow("pending, 4 fields") << "w-x-y-10:00 AM"
                                           << "La Granjita" << true << "10:00 AM"
                                           << "-"
                                           << ""
                                           << "assets/image/La Granjita.png";
        QTest::newRow("pending, empty fields") << "--"
                                               << "Lotto Loco" << true << ""
                                               << "-"
                                               << ""
                                               << "assets/image/Lotto Loco.png";
        QTest::newRow("pending, name that leaves the folder")
            << "x-y-10:00 AM"
            << "../../secret" << true << "10:00 AM"
            << "-"
            << "" << missing;
        QTest::newRow("0 fields: empty row") << ""
                                             << "La Granjita" << false << ""
                                             << ""
                                             << ""
                                             << "";
        QTest::newRow("1 field") << "CABALLO 09:00 AM"
                                 << "La Granjita" << false << ""
                                 << ""
                                 << ""
                                 << "";
        QTest::newRow("5 fields") << "a-b-c-d-10:00 AM"
                                  << "La Granjita" << false << ""
                                  << ""
                                  << ""
                                  << "";
        QTest::newRow("drawn without ':'") << "12r-CABALLO"
                                           << "La Granjita" << false << ""
                                           << ""
                                           << ""
                                           << "";
        QTest::newRow("drawn, head shorter than two") << "12r-9:00 AM"
                                                      << "La Granjita" << false << ""
                                                      << ""
                                                      << ""
                                                      << "";
        QTest::newRow("drawn, empty field 0") << "-CABALLO 09:00 AM"
                                              << "La Granjita" << false << ""
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("picture name that leaves the folder") << "../../etc/passwdr-GATO 10:00 AM"
                                                             << "La Granjita" << true << "10:00 AM"
                                                             << "../../etc/passwd"
                                                             << "GATO " << missing;
        QTest::newRow("picture name with a backslash") << "..\\xr-GATO 10:00 AM"
                                                       << "La Granjita" << true << "10:00 AM"
                                                       << "..\\x"
                                                       << "GATO " << missing;
        QTest::newRow("picture name empty") << "r-GATO 10:00 AM"
                                            << "La Granjita" << true << "10:00 AM"
                                            << ""
                                            << "GATO " << missing;
    }
    void ordinary() {
        QFETCH(QString, row);
        QFETCH(QString, lottery);
        QFETCH(bool, hasLine);
        QFETCH(QString, hora);
        QFETCH(QString, numero);
        QFETCH(QString, nombre);
        QFETCH(QString, imagen);
        const std::optional<ResultLine> line = ordinaryLine(row, lottery);
        QCOMPARE(line.has_value(), hasLine);
        if (hasLine)
            QCOMPARE(*line, (ResultLine{hora, numero, nombre, imagen}));
    }

    void pictureTable_data() {
        QTest::addColumn<QString>("lottery");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("extension");
        QTest::newRow("Lottorey") << "Lottorey"
                                  << "assets/Animalitos/LottoRey/LottoRey70-70/"
                                  << ".png";
        QTest::newRow("La Granjita") << "La Granjita"
                                     << "assets/Animalitos/la-granjita/"
                                     << ".png";
        QTest::newRow("Chance Animalitos")
            << "Chance Animalitos"
            << "assets/Animalitos/chance-animalito/chance-animalito70-70/"
            << ".png";
        QTest::newRow("Jungla Millonaria") << "Jungla Millonaria"
                                           << "assets/Animalitos/jungla-millonaria/"
                                           << ".png";
        QTest::newRow("Guacharo Activo")
            << "Guacharo Activo"
            << "assets/Animalitos/guacharo-activo/guacharo-activo70-70/"
            << ".png";
        QTest::newRow("Tropigana") << "Tropigana"
                                   << "assets/Animalitos/tropi_gana/"
                                   << ".jpg";
        QTest::newRow("Selvaplus") << "Selvaplus"
                                   << "assets/Animalitos/selva-plus/selva-plus70-70/"
                                   << ".png";
        QTest::newRow("Fruta Millonaria")
            << "Fruta Millonaria"
            << "assets/Animalitos/fruta-millonaria/fruta-millonaria70-70/"
            << ".png";
        QTest::newRow("Condor") << "Condor"
                                << "assets/Animalitos/Condor/Condor70-70confondo/"
                                << ".png";
        QTest::newRow("Lotto Activo") << "Lotto Activo"
                                      << "assets/Animalitos/lotto-activo/"
                                      << ".png";
        QTest::newRow("other case") << "la granjita"
                                    << ""
                                    << "";
        QTest::newRow("trailing blank") << "Condor "
                                        << ""
                                        << "";
        QTest::newRow("Cóndor") << "Cóndor"
                                << ""
                                << "";
    }
    void pictureTable() {
        QFETCH(QString, lottery);
        QFETCH(QString, folder);
        QFETCH(QString, extension);
        const std::optional<PictureFolder> pictures = pictureFolder(lottery);
        QCOMPARE(pictures.has_value(), !folder.isEmpty());
        if (pictures) {
            QCOMPARE(pictures->folder, folder);
            QCOMPARE(pictures->extension, extension);
        }
    }

    void timeText_data() {
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("ordinary");
        QTest::addColumn<QString>("carousel");
        QTest::newRow("AM") << "09:00 AM"
                            << "09:00 "
                            << "09:00 ";
        QTest::newRow("PM") << "10:00 PM"
                            << "10:00 "
                            << "10:00 ";
        QTest::newRow("pm") << "10:00 pm"
                            << "10:00 "
                            << "10:00 ";
        QTest::newRow("am") << "10:00 am"
                            << "10:00 "
                            << "10:00 ";
        QTest::newRow("no suffix") << "13:00"
                                   << "13:00"
                                   << "13:00";
        QTest::newRow("leading blank kept") << " 9:00 AM"
                                            << " 9:00 "
                                            << " 9:00 ";
        QTest::newRow("9M") << "9M"
                            << "9M"
                            << "9";
        QTest::newRow("Am and pM stay") << "1 Am 2 pM"
                                        << "1 Am 2 pM"
                                        << "1 Am 2 p";
        QTest::newRow("every occurrence") << "AM1AM2am"
                                          << "12"
                                          << "12";
        QTest::newRow("one pass per suffix") << "aamm"
                                             << "am"
                                             << "am";
        // "am" goes before "AM": taking "AM" out of pAMm leaves a "pm" that stays.
        QTest::newRow("order of the suffixes") << "10:00 pAMm"
                                               << "10:00 pm"
                                               << "10:00 pm";
        QTest::newRow("M after the suffixes") << "MAM"
                                              << "M"
                                              << "";
    }
    void timeText() {
        QFETCH(QString, hora);
        QFETCH(QString, ordinary);
        QFETCH(QString, carousel);
        QCOMPARE(ordinaryTimeText(hora), ordinary);
        QCOMPARE(carouselTimeText(hora), carousel);
    }

    void lookByName_data() {
        QTest::addColumn<QString>("lottery");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("fontDivisor");
        QTest::addColumn<QString>("third");
        QTest::newRow("Chance Animalitos") << "Chance Animalitos" << false << 40.0 << "Animal";
        QTest::newRow("Fruta Millonaria") << "Fruta Millonaria" << true << 30.0 << "Fruta";
        QTest::newRow("Condor") << "Condor" << true << 30.0 << "Animal";
        QTest::newRow("Tropigana") << "Tropigana" << true << 30.0 << "Animal";
        QTest::newRow("La Granjita") << "La Granjita" << false << 30.0 << "Animal";
        QTest::newRow("fruta millonaria") << "fruta millonaria" << false << 30.0 << "Animal";
        QTest::newRow("Chance animalitos") << "Chance animalitos" << false << 30.0 << "Animal";
    }
    void lookByName() {
        QFETCH(QString, lottery);
        QFETCH(bool, compact);
        QFETCH(double, fontDivisor);
        QFETCH(QString, third);
        QCOMPARE(isCompactLottery(lottery), compact);
        QCOMPARE(nameFontDivisor(lottery), fontDivisor);
        QCOMPARE(thirdTitle(lottery), third);
    }

    void smallAnimalName_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("small");
        QTest::newRow("HIPOPÓTAMO") << "HIPOPÓTAMO" << true;
        QTest::newRow("GUANABANA") << "GUANABANA" << true;
        QTest::newRow("Hipopótamo") << "Hipopótamo" << false;
        QTest::newRow("HIPOPOTAMO") << "HIPOPOTAMO" << false;
        QTest::newRow("guanabana") << "guanabana" << false;
        QTest::newRow("trailing blank") << "GUANABANA " << false;
        QTest::newRow("CABALLO") << "CABALLO" << false;
    }
    void smallAnimalName() {
        QFETCH(QString, nombre);
        QFETCH(bool, small);
        QCOMPARE(isSmallAnimalName(nombre), small);
    }
};

QTEST_GUILESS_MAIN(TstAnimalitosRows)
#include "tst_animalitos_rows.moc"
