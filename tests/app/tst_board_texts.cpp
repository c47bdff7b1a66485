#include "support_app.h"

#include "board_state.h"
#include "json.h"
#include "text_fitter.h"

#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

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
    // Neighbours with one-line names beside the long one.
    doc["animalitos"]["Guacharo Activo"] = {"66-LOBO 08:00 AM", "3-CIEMPIES 09:00 AM",
                                            "x-x-10:00 AM", "fin"};
    doc["animalitos"]["Lotto Activo"] = {"11-GATO 08:00 AM", "x-x-09:00 AM", "fin"};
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
    // Lower panels with logos of two widths side by side (W / 20 under a zodiac name).
    Json third = Json::object();
    third["TRIPLE TÁCHIRA"] = zodiac;
    third["TÁCHIRA ZODIACAL"] = zodiac;
    doc["loteria"] = Json::array({pair, second, third});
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

// Where item is drawn: its rectangle, cut by every clipping item above it.
QRectF paintedArea(QQuickItem* item) {
    QRectF area = sceneRect(item);
    for (QQuickItem* i = item->parentItem(); i; i = i->parentItem())
        if (i->clip())
            area = area.intersected(sceneRect(i));
    return area;
}

// The card a panel's lines stand on: an Animalitos card, or a Loteria panel.
QQuickItem* cardOf(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        const QString name = i->objectName();
        if (name == u"card" || name == u"upperPanel" || name == u"lowerPanel")
            return i;
    }
    return nullptr;
}

// The line delegates of a lines list.
QList<QQuickItem*> linesOf(QQuickItem* list) {
    auto* content = list->property("contentItem").value<QQuickItem*>();
    QList<QQuickItem*> lines;
    if (!content)
        return lines;
    for (QQuickItem* line : content->childItems())
        if (line->isVisible() && line->height() > 0)
            lines.append(line);
    return lines;
}

// The first line of a lines list, the one nearest its top.
QQuickItem* firstLineOf(QQuickItem* list) {
    QQuickItem* first = nullptr;
    for (QQuickItem* line : linesOf(list))
        if (!first || line->y() < first->y())
            first = line;
    return first;
}

// The board of the test's row ("board", "longNames", "size") after its first answer, the panels
// of its first screen laid out.
std::unique_ptr<AppHarness> launchBoardOfRow() {
    QFETCH(QString, board);
    QFETCH(bool, longNames);
    QFETCH(QSize, size);
    auto app = AppHarness::withTicksByHand();
    if (longNames)
        app->service().script("/resultados/", answerWith(longNamesDocument()));
    app->store(QStringLiteral("loggedIn2"), true);
    app->store(QStringLiteral("selectedScreen2"), board);
    if (!app->launch(size) || !app->waitForStack())
        return nullptr;
    auto* state = app->topItem()->findChild<BoardState*>();
    if (!state || !QTest::qWaitFor([state] { return state->panelCount() > 0; }))
        return nullptr;
    QQuickItem* strip = AppHarness::find(app->topItem(), QStringLiteral("panelStrip"));
    const int pages = std::min(state->panelCount(), state->panelsAbreast());
    for (int i = 0; i < pages; ++i)
        if (!AppHarness::delegateAt(strip, i))
            return nullptr;
    if (!app->settleFrame())
        return nullptr;
    return app;
}

// Rows of the board, the document and the size: both boards, long names or the demo's, at the
// three usual window sizes.
void addBoardRows() {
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

} // namespace

// Every text a board shows from the service stays whole inside its box, clear of the logos, at
// one size per column and never below the legible floor, at the three usual window sizes.
class BoardTextsTest : public QObject {
    Q_OBJECT
private slots:
    void textsStayInTheirBoxes_data() { addBoardRows(); }
    void textsStayInTheirBoxes();
    void linesStayOnTheirCards_data() { addBoardRows(); }
    void linesStayOnTheirCards();
    void rowsLineUp_data() { addBoardRows(); }
    void rowsLineUp();
    void oneSizePerKindOfValue_data() { addBoardRows(); }
    void oneSizePerKindOfValue();
};

void BoardTextsTest::textsStayInTheirBoxes() {
    const auto app = launchBoardOfRow();
    QVERIFY(app);
    QQuickItem* strip = AppHarness::find(app->topItem(), QStringLiteral("panelStrip"));
    const QSize size = app->window()->size();
    QVERIFY(strip);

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
    QFETCH(bool, longNames);
    QFETCH(QString, board);
    if (!longNames)
        return;
    const QString dir = qEnvironmentVariable("PIZARRA_RENDER_DIR");
    if (!dir.isEmpty())
        app->window()->grabWindow().save(QStringLiteral("%1/texts-%2-%3x%4.png")
                                             .arg(dir, board)
                                             .arg(size.width())
                                             .arg(size.height()));
}

// A line that does not fit its card's lines area is cut at the card, never drawn below it: with
// names that take two lines, at every size.
void BoardTextsTest::linesStayOnTheirCards() {
    const auto app = launchBoardOfRow();
    QVERIFY(app);
    QQuickItem* strip = AppHarness::find(app->topItem(), QStringLiteral("panelStrip"));
    const QSize size = app->window()->size();
    const QRectF window(QPointF(0, 0), size);
    int checked = 0;
    for (QQuickItem* list : AppHarness::findAll(strip, QStringLiteral("lines"))) {
        if (!shown(list))
            continue;
        QQuickItem* card = cardOf(list);
        QVERIFY(card);
        // An Animalitos card draws a border, which its lines must leave alone; a Loteria panel
        // draws none.
        const qreal border =
            card->objectName() == u"card"
                ? card->property("border").value<QObject*>()->property("width").toReal()
                : 0;
        const QRectF inside = sceneRect(card).adjusted(border, border, -border, -border);
        for (QQuickItem* line : linesOf(list)) {
            const QRectF painted = paintedArea(line);
            if (painted.isEmpty() || !painted.intersects(window))
                continue;
            ++checked;
            // The line's box may span the card's width; what it draws (its cells) stays clear of
            // the side borders. Above and below, the box itself stays inside the card.
            const QRectF rows(sceneRect(card).left(), inside.top(), sceneRect(card).width(),
                              inside.height());
            QVERIFY2(within(painted, rows),
                     qPrintable(QStringLiteral("a line of %1 drawn at %2..%3, its card ends at %4")
                                    .arg(card->objectName())
                                    .arg(painted.top())
                                    .arg(painted.bottom())
                                    .arg(inside.bottom())));
        }
    }
    QVERIFY(checked > 10);
}

// The panels standing side by side start their lines at one height, whatever their names (one
// of them takes two lines) and logos: a row of results reads straight across the screen.
void BoardTextsTest::rowsLineUp() {
    const auto app = launchBoardOfRow();
    QVERIFY(app);
    QQuickItem* strip = AppHarness::find(app->topItem(), QStringLiteral("panelStrip"));
    const QSize size = app->window()->size();
    const QRectF window(QPointF(0, 0), size);
    // The top of each row's first line, by row: ordinary Animalitos panels, or upper and lower
    // Loteria panels.
    QMap<QString, QList<qreal>> tops;
    for (QQuickItem* list : AppHarness::findAll(strip, QStringLiteral("lines"))) {
        QQuickItem* first = shown(list) ? firstLineOf(list) : nullptr;
        if (!first || !paintedArea(first).intersects(window))
            continue; // no line, or a panel out of view
        QString row = cardOf(list)->objectName();
        if (row == u"card") {
            if (!AppHarness::find(first, QStringLiteral("timeCell")))
                continue; // the carousel panel: lines of its own shape
            row = QStringLiteral("animalitos");
        }
        tops[row].append(first->mapToScene(QPointF(0, 0)).y());
    }
    QVERIFY(!tops.isEmpty());
    int compared = 0;
    for (auto it = tops.cbegin(); it != tops.cend(); ++it) {
        for (const qreal top : it.value()) {
            QVERIFY2(qAbs(top - it.value().constFirst()) < 0.5,
                     qPrintable(QStringLiteral("%1: lines start at %2 and at %3")
                                    .arg(it.key())
                                    .arg(it.value().constFirst())
                                    .arg(top)));
            ++compared;
        }
    }
    QVERIFY(compared >= 3);
}

// Values of one kind stand at one size in every panel of the board (the times, the numbers, the
// words such as zodiac signs and animal names), and no heading has its letters drawn closer,
// which would close its word gaps up.
void BoardTextsTest::oneSizePerKindOfValue() {
    const auto app = launchBoardOfRow();
    QVERIFY(app);
    QQuickItem* strip = AppHarness::find(app->topItem(), QStringLiteral("panelStrip"));
    QMap<QString, int> sizeOfKind;
    const auto check = [&sizeOfKind](const QString& kind, QQuickItem* text) {
        const int pixels = text->property("font").value<QFont>().pixelSize();
        QVERIFY2(sizeOfKind.value(kind, pixels) == pixels,
                 qPrintable(QStringLiteral("%1, a %2, beside %3 px")
                                .arg(describe(text), kind)
                                .arg(sizeOfKind.value(kind))));
        sizeOfKind.insert(kind, pixels);
    };
    for (QQuickItem* list : AppHarness::findAll(strip, QStringLiteral("lines"))) {
        if (!shown(list))
            continue;
        for (QQuickItem* line : linesOf(list)) {
            QList<QQuickItem*> texts;
            collectTexts(line, texts);
            if (app->topScreen() == u"Animalitos") {
                if (!AppHarness::find(line, QStringLiteral("timeCell")))
                    continue; // the carousel panel: cells of its own
                for (QQuickItem* text : std::as_const(texts))
                    check(text->objectName(), text);
                continue;
            }
            // A Loteria line: the time, then values; a column of words where any of its
            // values has a letter.
            QList<QQuickItem*> cells = texts;
            std::sort(cells.begin(), cells.end(), [](QQuickItem* a, QQuickItem* b) {
                return a->mapToScene(QPointF(0, 0)).x() < b->mapToScene(QPointF(0, 0)).x();
            });
            for (qsizetype k = 0; k < cells.size(); ++k) {
                bool words = false;
                for (QQuickItem* other : linesOf(list)) {
                    QList<QQuickItem*> row;
                    collectTexts(other, row);
                    std::sort(row.begin(), row.end(), [](QQuickItem* a, QQuickItem* b) {
                        return a->mapToScene(QPointF(0, 0)).x() < b->mapToScene(QPointF(0, 0)).x();
                    });
                    if (k < row.size())
                        words = words || row[k]->property("text").toString().contains(
                                             QRegularExpression(QStringLiteral("\\p{L}")));
                }
                check(k == 0  ? QStringLiteral("time")
                      : words ? QStringLiteral("word")
                              : QStringLiteral("number"),
                      cells[k]);
            }
        }
    }
    QVERIFY(sizeOfKind.size() >= 2);
    for (QQuickItem* name : AppHarness::findAll(strip, QStringLiteral("lotteryName"))) {
        QCOMPARE(name->property("font").value<QFont>().letterSpacing(), 0.0);
        // Shrunk, wrapped or cut, but whole inside its heading.
        QVERIFY2(within(paintedRect(name), sceneRect(name)), qPrintable(describe(name)));
    }
}

QTEST_MAIN(BoardTextsTest)
#include "tst_board_texts.moc"
