#include "support_app.h"

#include "board_state.h"
#include "json.h"
#include "text_fitter.h"

#include <QMap>
#include <QTest>

using pizarra::Json;

namespace {

const std::string kLongName = "LOTERIA POPULAR DE ANIMALITOS DEL ESTADO BOLIVARIANO MIRANDA";

// Both board parts around a 60-character lottery name: animal names of the demo that are long
// for their cells, and the zodiac signs in a Loteria column.
QByteArray longNamesDocument() {
    Json doc;
    doc["publicidad"] = Json::array();
    doc["animalitos"] = Json::object();
    doc["animalitos"][kLongName] = {"12-OSO HORMIGUERO 09:00 AM", "31-MANZANA VERDE 10:00 AM",
                                    "0-DELFIN 11:00 AM", "x-x-12:00 PM", "fin"};
    doc["animalitos"]["La Granjita"] = {"25-HIPOPÓTAMO 09:00 AM", "7-GUANABANA 10:00 AM",
                                        "3-CIEMPIES 11:00 AM", "fin"};
    doc["animalitos"]["Carrusel Millonario"] = {"12-34-LEO-09:00 AM", "5-0-CAP-10:00 AM",
                                                "10:00 AM"};
    Json zodiac = Json::object();
    zodiac["Horario"] = {"09:00 AM", "10:00 AM", "11:00 AM", "12:00 PM"};
    zodiac["Triple"] = {"123", "456", "789", "012"};
    zodiac["Signo"] = {"CAPRICORNIO", "SAGITARIO", "TAURO", "ESCORPIÓN"};
    Json pair = Json::object();
    pair[kLongName] = zodiac;
    pair["ZODIACO DEL ZULIA"] = zodiac;
    Json second = Json::object();
    second["TRIPLE ZODIACAL CARACAS"] = zodiac;
    second["ÑAPA GANA"] =
        Json::object({{"Signo", zodiac["Signo"]}, {"Horario", zodiac["Horario"]}});
    doc["loteria"] = Json::array({pair, second});
    return QByteArray::fromStdString(doc.dump());
}

QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Where a Text item's glyphs fall, by its alignment and its laid-out size.
QRectF paintedRect(QQuickItem* text) {
    const qreal w = text->property("contentWidth").toReal();
    const qreal h = text->property("contentHeight").toReal();
    const int horizontal = text->property("horizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    const qreal x = horizontal == Qt::AlignHCenter ? (text->width() - w) / 2
                    : horizontal == Qt::AlignRight ? text->width() - w
                                                   : 0;
    const qreal y = vertical == Qt::AlignVCenter  ? (text->height() - h) / 2
                    : vertical == Qt::AlignBottom ? text->height() - h
                                                  : 0;
    return text->mapRectToScene(QRectF(x, y, w, h));
}

bool shown(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    return true;
}

// Every shown Text item under root.
void collectTexts(QQuickItem* root, QList<QQuickItem*>& out) {
    if (!root->isVisible())
        return;
    if (root->inherits("QQuickText") && !root->property("text").toString().isEmpty())
        out.append(root);
    for (QQuickItem* child : root->childItems())
        collectTexts(child, out);
}

// The box a text stands in: its nearest rectangle (a cell, a heading, a card), less its border.
QRectF boxOf(QQuickItem* text) {
    for (QQuickItem* i = text->parentItem(); i; i = i->parentItem()) {
        if (i->inherits("QQuickRectangle")) {
            const qreal border =
                i->property("border").value<QObject*>()->property("width").toReal();
            return sceneRect(i).adjusted(border, border, -border, -border);
        }
    }
    return {};
}

bool within(const QRectF& inner, const QRectF& outer) {
    constexpr qreal hair = 0.5; // fractional layout positions
    return inner.left() >= outer.left() - hair && inner.right() <= outer.right() + hair &&
           inner.top() >= outer.top() - hair && inner.bottom() <= outer.bottom() + hair;
}

QString describe(QQuickItem* text) {
    return QStringLiteral("%1 \"%2\" at %3 px")
        .arg(text->objectName(), text->property("text").toString(),
             text->property("font").value<QFont>().pixelSize() > 0
                 ? QString::number(text->property("font").value<QFont>().pixelSize())
                 : QStringLiteral("?"));
}

} // namespace

// Every text a board shows from the service stays whole inside its box, clear of the logos, at
// one size per column and never below the legible floor, at the three usual window sizes.
class BoardTextsTest : public QObject {
    Q_OBJECT
private slots:
    void textsStayInTheirBoxes_data();
    void textsStayInTheirBoxes();
};

void BoardTextsTest::textsStayInTheirBoxes_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<QSize>("size");
    for (const char* board : {"main", "loteria"}) {
        for (const bool longNames : {true, false}) {
            for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 768)}) {
                QTest::addRow("%s, %s, %dx%d", board, longNames ? "long names" : "demo",
                              size.width(), size.height())
                    << QString::fromLatin1(board) << longNames << size;
            }
        }
    }
}

void BoardTextsTest::textsStayInTheirBoxes() {
    QFETCH(QString, board);
    QFETCH(bool, longNames);
    QFETCH(QSize, size);
    auto app = AppHarness::withTicksByHand();
    if (longNames)
        app->service().script("/resultados/", answerWith(longNamesDocument()));
    app->store(QStringLiteral("loggedIn2"), true);
    app->store(QStringLiteral("selectedScreen2"), board);
    QVERIFY(app->launch(size));
    QVERIFY(app->waitForStack());
    auto* state = app->topItem()->findChild<BoardState*>();
    QVERIFY(state);
    QTRY_VERIFY(state->panelCount() > 0);
    QQuickItem* strip = AppHarness::find(app->topItem(), QStringLiteral("panelStrip"));
    QVERIFY(strip);
    const int pages = std::min(state->panelCount(), state->panelsAbreast());
    for (int i = 0; i < pages; ++i)
        QVERIFY(AppHarness::delegateAt(strip, i));
    QVERIFY(app->settleFrame());

    QList<QQuickItem*> texts;
    collectTexts(strip, texts);
    QVERIFY(texts.size() > 20);
    const QRectF window(QPointF(0, 0), size);
    int names = 0;
    for (QQuickItem* text : std::as_const(texts)) {
        if (!shown(text))
            continue;
        const QRectF painted = paintedRect(text);
        const QRectF inset = sceneRect(text);
        QVERIFY2(within(painted, inset), qPrintable(describe(text)));
        QVERIFY2(within(inset, boxOf(text)), qPrintable(describe(text)));
        QVERIFY2(text->property("font").value<QFont>().pixelSize() >= 9,
                 qPrintable(describe(text)));
        // Cut only where its fit says so: the fit measures as Text draws.
        const QVariant fitted = text->property("fitted");
        if (fitted.isValid() && !fitted.value<FittedTextValue>().elided)
            QVERIFY2(!text->property("truncated").toBool(), qPrintable(describe(text)));
        if (text->objectName() == u"lotteryName") {
            ++names;
            // Clear of the logo beside it, where the heading has one.
            QQuickItem* heading = text->parentItem();
            QQuickItem* logo = AppHarness::find(heading, QStringLiteral("logo"));
            if (logo && shown(logo) && painted.intersects(window))
                QVERIFY2(!painted.intersects(sceneRect(logo)), qPrintable(describe(text)));
        }
    }
    QVERIFY(names >= 2);

    // One size per column of a panel's lines: texts of one kind standing at one x.
    for (QQuickItem* lines : AppHarness::findAll(strip, QStringLiteral("lines"))) {
        if (!shown(lines))
            continue;
        QList<QQuickItem*> lineTexts;
        collectTexts(lines, lineTexts);
        QMap<QPair<QString, int>, int> sizeOfColumn;
        for (QQuickItem* text : std::as_const(lineTexts)) {
            const QPair<QString, int> column{text->objectName(),
                                             qRound(text->mapToItem(lines, QPointF(0, 0)).x())};
            const int pixels = text->property("font").value<QFont>().pixelSize();
            QVERIFY2(sizeOfColumn.value(column, pixels) == pixels,
                     qPrintable(describe(text) +
                                QStringLiteral(" beside %1 px").arg(sizeOfColumn.value(column))));
            sizeOfColumn.insert(column, pixels);
        }
    }
    if (!longNames)
        return;
    const QString dir = qEnvironmentVariable("PIZARRA_RENDER_DIR");
    if (!dir.isEmpty())
        app->window()->grabWindow().save(QStringLiteral("%1/texts-%2-%3x%4.png")
                                             .arg(dir, board)
                                             .arg(size.width())
                                             .arg(size.height()));
}

QTEST_MAIN(BoardTextsTest)
#include "tst_board_texts.moc"
