/*
 * Drives the sign-in screen through a real window against a demo service whose answers can be
 * scripted, and checks what is shown, what was sent and what was stored. Each test starts from the
 * harness init() makes and calls launchSignIn() first, because the field helpers read the screen
 * it records. signIn() types and clicks; the answer comes back later as an entry in the screen's
 * "dialogs" list, so tests wait for it with the QTRY macros. Where an answer is scripted, that
 * happens after the launch and before the press that needs it. Slots ending in _data supply the
 * rows for the slot of the same name.
 */
#include "support_app.h"

#include "json.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlListReference>
#include <QTest>

using pizarra::demo::ScriptedAnswer;
using pizarra::demo::SeenRequest;

namespace {

// Compared with the whole request target in signIns(), so a sign-in sent with anything appended to
// the path would not be counted.
const QByteArray kSignInPath = "/api/signin";
// The charset is spelled out because refusal texts carry accents: refusalBody() produces UTF-8,
// while the row without a content type sends Latin-1 bytes and expects them read as such.
const QByteArray kJson = "application/json; charset=utf-8";
// Expected by the "wrong password" row with nothing scripted, so it has to match the demo
// service's own wording letter for letter.
const QString kDemoRefusal = QStringLiteral("Usuario o contraseña incorrectos");

// Leaving out the last two arguments gives an immediate JSON answer. A delay, in milliseconds,
// lets a test decide what happens before the answer arrives: 300 puts a second answer well after a
// first, 1000 leaves time for a second press.
ScriptedAnswer answer(int status, const QByteArray& body, const QByteArray& contentType = kJson,
                      int delayMs = 0) {
    ScriptedAnswer a;
    a.status = status;
    a.body = body;
    a.contentType = contentType;
    a.delayMs = delayMs;
    return a;
}

// Builds an object with the single key "response", the one the screen takes its refusal text from.
// Going through the JSON writer keeps quotes and other special characters in the text from
// breaking the body.
QByteArray refusalBody(const QString& text) {
    pizarra::Json doc;
    doc["response"] = text.toStdString();
    return QByteArray::fromStdString(doc.dump());
}

// Copies the matching requests in the order the service lists them. Each call asks the service
// again, so a QTRY_COMPARE on the size follows requests as they arrive; other traffic, such as a
// sign-out, is left out of the count.
QList<SeenRequest> signIns(const pizarra::demo::DemoService& service) {
    QList<SeenRequest> out;
    for (const SeenRequest& request : service.seenRequests())
        if (request.target == kSignInPath)
            out.append(request);
    return out;
}

// Every "text" property at or below an item: what a user can read there.
QStringList textsUnder(QQuickItem* item) {
    QStringList out;
    if (!item)
        return out;
    // An item without a "text" property gives an invalid variant, so plain containers add nothing
    // themselves but are still searched below. Visibility is not looked at here; visibleTimes() is
    // the one that does.
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        out.append(text.toString());
    // Follows the visual children, parent before child. Callers that compare the whole list, as
    // for a choice button, rely on no other text standing below the item.
    for (QQuickItem* child : item->childItems())
        out += textsUnder(child);
    return out;
}

// How many visible items at or below item read exactly text.
int visibleTimes(QQuickItem* item, const QString& text) {
    // A hidden or fully transparent item ends the search for its whole branch, since its children
    // cannot be seen either. Opacity needs its own test because isVisible() stays true at opacity
    // 0.
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return 0;
    int n = item->property("text").toString() == text ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        n += visibleTimes(child, text);
    return n;
}

// A popup is a QObject with no place of its own in the scene, so its geometry and the search for
// its children go through this item. The result is null for a null popup and for one without a
// content item.
QQuickItem* popupItemOf(QObject* popup) {
    // A popup's visual item is the parent of its background and content.
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return content ? content->parentItem() : nullptr;
}

// The marker text keeps a dialog without an "errorText" item apart from one whose text is empty,
// and makes a failed comparison say which it was.
QString errorTextOf(QObject* dialog) {
    QQuickItem* text = AppHarness::find(popupItemOf(dialog), QStringLiteral("errorText"));
    return text ? text->property("text").toString() : QStringLiteral("<no error text>");
}

// Where the window's popups live.
QQuickItem* overlayOf(QQuickWindow* window) {
    // The overlay is recognised by its class name because Qt declares QQuickOverlay only in its
    // private headers.
    for (QQuickItem* child : window->contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            return child;
    return nullptr;
}

// Starts from the item's own rectangle at (0, 0), not from its x and y, which are relative to its
// parent. In scene coordinates, items with different parents can be compared, such as a label with
// its field. The item must not be null.
QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The sign-in screen, its error dialog and the board chooser, driven through the window.
class SignInScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every data row, not once per slot, so no stored key or scripted
    // answer is carried from one row to the next.
    void init();
    void cleanup();

    void firstLaunchShowsEmptyFields();
    void enterEndsEditingWithoutSigningIn();
    void fieldLabelRestsInsideAndRisesAbove_data();
    void fieldLabelRestsInsideAndRisesAbove();
    void refusalShowsTheServiceText_data();
    void refusalShowsTheServiceText();
    void fieldsReachTheServiceAsTyped_data();
    void fieldsReachTheServiceAsTyped();
    void unusableAnswersShowNothing_data();
    void unusableAnswersShowNothing();
    void successStoresAndOpensTheChooser_data();
    void successStoresAndOpensTheChooser();
    void choiceStoresAndOpensItsBoard_data();
    void choiceStoresAndOpensItsBoard();
    void dismissedChooserStoresNothing_data();
    void dismissedChooserStoresNothing();
    void quickPressesStackTwoDialogs();
    void signInThatCannotBeStoredShowsTheDialog();
    void choiceThatCannotBeStoredKeepsTheChooser_data();
    void choiceThatCannotBeStoredKeepsTheChooser();
    void layoutFollowsTheWindow_data();
    void layoutFollowsTheWindow();

private:
    // Launches on the sign-in screen (fresh install unless the test stored something).
    QQuickItem* launchSignIn(QSize size = QSize(1280, 720));
    // The three lookups ask the screen for its property on each call and go straight through
    // m_screen, so they may be used only after launchSignIn() has succeeded and while the screen
    // still exists.
    QQuickItem* userField() const { return m_screen->property("userField").value<QQuickItem*>(); }
    QQuickItem* passwordField() const {
        return m_screen->property("passwordField").value<QQuickItem*>();
    }
    QQuickItem* button() const { return m_screen->property("signInButton").value<QQuickItem*>(); }
    QList<QObject*> dialogs() const;
    void signIn(const QString& user, const QString& password);
    void clickOutsideDialogs();
    void pressEscape() { QTest::keyClick(m_app->window(), Qt::Key_Escape); }
    bool overlayShowsNothing() const;

    // Owned by the test and replaced for every row. It outlives a single window: a test may call
    // launch() on it again to see what a restart makes of the stored settings.
    std::unique_ptr<AppHarness> m_app;
    // Not owned. The pointer clears itself when the screen is destroyed, which is how
    // choiceStoresAndOpensItsBoard() sees that nothing is left beneath the board.
    QPointer<QQuickItem> m_screen;
};

void SignInScreenTest::init() {
    // Real periods: no board tick fires while a test looks at it.
    m_app = std::make_unique<AppHarness>(1.0);
}

void SignInScreenTest::cleanup() {
    // Releases the harness before the next init(). Left to the assignment there, the new harness
    // would be built while the old one still existed, as make_unique runs before the old object is
    // deleted.
    m_app.reset();
}

// Gives null when the launch fails, the stack never shows or another screen comes up, so callers
// wrap the call in QVERIFY. m_screen is set only on success.
QQuickItem* SignInScreenTest::launchSignIn(QSize size) {
    if (!m_app->launch(size) || !m_app->waitForStack())
        return nullptr;
    if (m_app->topScreen() != QLatin1String("InicioSesion"))
        return nullptr;
    m_screen = m_app->topItem();
    return m_screen;
}

QList<QObject*> SignInScreenTest::dialogs() const {
    QList<QObject*> out;
    if (!m_screen)
        return out;
    // The screen keeps its open dialogs in a QML list property, which C++ reads through
    // QQmlListReference. The result is a snapshot in list order; quickPressesStackTwoDialogs()
    // relies on the later entry being the upper dialog. A missing property gives a count of 0,
    // hence an empty list.
    QQmlListReference list(m_screen, "dialogs");
    for (qsizetype i = 0; i < list.count(); ++i)
        out.append(list.at(i));
    return out;
}

// Returns once the click is delivered, without waiting for an answer. The caller waits for a
// dialog or for the request itself, depending on what the answer should cause.
void SignInScreenTest::signIn(const QString& user, const QString& password) {
    AppHarness::typeInto(userField(), user);
    AppHarness::typeInto(passwordField(), password);
    AppHarness::click(button());
}

void SignInScreenTest::clickOutsideDialogs() {
    // Bottom-left corner of the window: the background of the sign-in screen.
    const QPoint corner(5, m_app->window()->height() - 5);
    // A click that landed on a dialog would not dismiss it, so the corner is first checked against
    // each open one. In a 720 pixel high window the point is (5, 715). A failed QVERIFY leaves
    // only this helper, before the click; the test is marked failed, but its caller continues.
    for (QObject* dialog : dialogs())
        QVERIFY(!sceneRect(popupItemOf(dialog)).contains(corner));
    QTest::mouseClick(m_app->window(), Qt::LeftButton, Qt::NoModifier, corner);
}

// Counts every visible direct child of the overlay, so a dimmed background left behind is noticed
// as well as a dialog. Without an overlay the result is false, so the check cannot pass merely
// because the overlay was not found.
bool SignInScreenTest::overlayShowsNothing() const {
    auto* overlay = overlayOf(m_app->window());
    if (!overlay)
        return false;
    for (QQuickItem* child : overlay->childItems())
        if (child->isVisible())
            return false;
    return true;
}

void SignInScreenTest::firstLaunchShowsEmptyFields() {
    QVERIFY(launchSignIn());
    QCOMPARE(m_app->depth(), 1);
    QCOMPARE(userField()->property("text").toString(), QString());
    QCOMPARE(passwordField()->property("text").toString(), QString());
    // At rest the labels stand in the fields; no hint repeats them.
    QCOMPARE(userField()->property("placeholderText").toString(), QString());
    QCOMPARE(passwordField()->property("placeholderText").toString(), QString());
    const QStringList texts = textsUnder(m_screen);
    for (const QString& expected :
         {QStringLiteral("RESULTADOS DE LOTERÍAS"), QStringLiteral("Versión 1.0.11"),
          QStringLiteral("Iniciar sesión"), QStringLiteral("Empecemos")})
        QVERIFY2(texts.contains(expected), qPrintable(expected));
    // Line height 1.0: the heading's line box is its font size.
    QQuickItem* heading = AppHarness::find(m_screen, QStringLiteral("heading"));
    QVERIFY(heading);
    // With a pixel size of 40, for instance, the item must be exactly 40 high; the font's natural
    // line spacing would normally make it taller.
    QCOMPARE(heading->height(), qreal(heading->property("font").value<QFont>().pixelSize()));

    // The QML enum values are written out as integers because echoMode is read as a plain property
    // through the meta-object system.
    constexpr int normal = 0;   // TextInput.Normal
    constexpr int password = 2; // TextInput.Password
    QCOMPARE(userField()->property("echoMode").toInt(), normal);
    QCOMPARE(passwordField()->property("echoMode").toInt(), password);

    AppHarness::typeInto(passwordField(), QStringLiteral("secreto"));
    QCOMPARE(passwordField()->property("text").toString(), QStringLiteral("secreto"));
    const QString shown = passwordField()->property("displayText").toString();
    // One mask character for each of the seven letters of "secreto". The field's text still holds
    // the real password; only displayText is masked.
    QCOMPARE(shown.size(), 7);
    QVERIFY(!shown.contains(QLatin1Char('s')));
    // Typing alone must not contact the service; only the button does.
    QVERIFY(signIns(m_app->service()).isEmpty());
}

void SignInScreenTest::enterEndsEditingWithoutSigningIn() {
    QVERIFY(launchSignIn());
    // A refusal is scripted so that the later button press ends in an error dialog and stores
    // nothing. It also gives the test an event to wait for before it counts requests.
    m_app->service().script(kSignInPath, answer(401, refusalBody(QStringLiteral("centinela"))));

    AppHarness::typeInto(userField(), QStringLiteral("demo"));
    QVERIFY(userField()->hasActiveFocus());
    QTest::keyClick(m_app->window(), Qt::Key_Return);
    QVERIFY(!userField()->hasActiveFocus());
    AppHarness::typeInto(passwordField(), QStringLiteral("pizarra2026"));
    QTest::keyClick(m_app->window(), Qt::Key_Enter);
    QVERIFY(!passwordField()->hasActiveFocus());
    QCOMPARE(userField()->property("text").toString(), QStringLiteral("demo"));
    QCOMPARE(passwordField()->property("text").toString(), QStringLiteral("pizarra2026"));

    // The button's request is answered after anything Enter might have sent: one request only.
    AppHarness::click(button());
    // By the time this dialog is up, a request sent by Return or Enter would have been seen by the
    // service too, and the count below would be 2 or 3 instead of 1.
    QTRY_COMPARE(dialogs().size(), 1);
    QCOMPARE(signIns(m_app->service()).size(), 1);
    // An invalid QVariant stands for a key that is absent, which is stricter than a stored false.
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")), QVariant());
}

void SignInScreenTest::fieldLabelRestsInsideAndRisesAbove_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QSize>("size");
    // Three window sizes times two fields make six rows, with tags such as "user 1280x720".
    // newRow() copies the tag, so the temporary string behind qPrintable() may go at the end of
    // the statement.
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 768)}) {
        const QString at = QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable("user" + at)) << "userField"
                                               << "Usuario" << size;
        QTest::newRow(qPrintable("password" + at)) << "passwordField"
                                                   << "Contraseña" << size;
    }
}

void SignInScreenTest::fieldLabelRestsInsideAndRisesAbove() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QSize, size);
    QVERIFY(launchSignIn(size));
    auto* input = m_screen->property(qPrintable(field)).value<QQuickItem*>();
    QVERIFY(input);
    // The field's parent holds both the field and its label. Searching from there, not from the
    // screen, keeps the other field's label out of the lookup and out of the counts.
    QQuickItem* box = input->parentItem();
    QQuickItem* caption = AppHarness::find(box, QStringLiteral("fieldLabel"));
    QVERIFY(caption);
    // Both lambdas measure again at each call, so QTRY_VERIFY can follow the label while it moves.
    // "Above" allows half a pixel of overlap with the field's top and also requires the label to
    // stay within the box.
    const auto inside = [&] { return sceneRect(input).contains(sceneRect(caption)); };
    const auto above = [&] {
        return sceneRect(caption).bottom() <= sceneRect(input).top() + 0.5 &&
               sceneRect(box).contains(sceneRect(caption));
    };

    // At rest: once, inside the empty field.
    QCOMPARE(visibleTimes(box, label), 1);
    QVERIFY(inside());

    // Focused and empty: the label above, the hint in the field.
    AppHarness::click(input);
    QTRY_VERIFY(input->hasActiveFocus());
    QTRY_VERIFY(above());
    QCOMPARE(input->property("placeholderText").toString(), label);
    // The two are the risen label and the hint drawn in the empty field. Typing removes the hint,
    // which brings the count back to 1 below.
    QCOMPARE(visibleTimes(box, label), 2);
    // Label and hint both black.
    QCOMPARE(input->property("placeholderTextColor").value<QColor>(), QColor(Qt::black));
    QCOMPARE(caption->property("color").value<QColor>(), QColor(Qt::black));

    // With text: the label stays above, the hint is gone, also once editing ends.
    QTest::keyClick(m_app->window(), Qt::Key_A);
    QTest::keyClick(m_app->window(), Qt::Key_B);
    QCOMPARE(visibleTimes(box, label), 1);
    QTest::keyClick(m_app->window(), Qt::Key_Return);
    QVERIFY(!input->hasActiveFocus());
    // Checked at once, without waiting: with text in the field, the end of editing must not move
    // the label at all, and a QTRY would let a brief drop pass.
    QVERIFY(above());
    QCOMPARE(visibleTimes(box, label), 1);

    // Emptied and left: back inside.
    AppHarness::click(input);
    // One Backspace for each of the two letters typed above. The text is compared afterwards,
    // because the label returns inside only when the field is truly empty.
    QTest::keyClick(m_app->window(), Qt::Key_Backspace);
    QTest::keyClick(m_app->window(), Qt::Key_Backspace);
    QTest::keyClick(m_app->window(), Qt::Key_Return);
    QCOMPARE(input->property("text").toString(), QString());
    QTRY_VERIFY(inside());
    QCOMPARE(visibleTimes(box, label), 1);
}

void SignInScreenTest::refusalShowsTheServiceText_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // A status of 0 means that nothing is scripted, and the demo service judges the typed
    // credentials itself; body and content type are then unused.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body"); // empty: the demo service answers
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("byEscape"); // dismissed by Escape, or by a click outside

    QTest::newRow("wrong password")
        << "demo"
        << "pizarra2025" << 0 << QByteArray() << QByteArray() << kDemoRefusal << false;
    QTest::newRow("both fields empty")
        << ""
        << "" << 0 << QByteArray() << QByteArray()
        << QStringLiteral("Debe indicar el usuario y la contraseña") << true;
    // Accents, a colon, a comma and angle quotes in one text show that the service's words reach
    // the dialog unchanged.
    const QString accented = QStringLiteral("Clave vencida: llame a Ñandú, «ya»");
    QTest::newRow("400") << "demo"
                         << "x" << 400 << refusalBody(accented) << kJson << accented << false;
    QTest::newRow("401") << "demo"
                         << "x" << 401 << refusalBody(QStringLiteral("No autorizado")) << kJson
                         << QStringLiteral("No autorizado") << true;
    QTest::newRow("500") << "demo"
                         << "x" << 500
                         << refusalBody(QStringLiteral("Error interno, intente luego")) << kJson
                         << QStringLiteral("Error interno, intente luego") << false;
    // In Latin-1 the accented letters are single bytes that do not form valid UTF-8 here, so the
    // text comes out right only if an answer without a declared charset is read as Latin-1.
    QTest::newRow("no charset: Latin-1")
        << "demo"
        << "x" << 401 << QStringLiteral("{\"response\":\"Contraseña inválida\"}").toLatin1()
        << QByteArray() << QStringLiteral("Contraseña inválida") << true;
    // The sentence has 59 characters with its trailing blank, so 60 copies make 3540, too many to
    // fit in the dialog. The row tests the height limit, while the full text must still be held by
    // the error item.
    const QString longText =
        QStringLiteral("Su cuenta está bloqueada por demasiados intentos fallidos. ").repeated(60);
    QTest::newRow("longer than the window")
        << "demo"
        << "x" << 403 << refusalBody(longText) << kJson << longText << false;
}

void SignInScreenTest::refusalShowsTheServiceText() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, shown);
    QFETCH(bool, byEscape);

    QVERIFY(launchSignIn());
    // Scripted once for both presses below: the same answer is expected to serve the second
    // request as well.
    if (status != 0)
        m_app->service().script(kSignInPath, answer(status, body, contentType));
    signIn(user, password);

    // After a dismissal the screen is ready for another press, which shows the dialog again.
    for (int press = 1; press <= 2; ++press) {
        if (press == 2)
            AppHarness::click(button());
        QTRY_COMPARE(dialogs().size(), 1);
        QObject* dialog = dialogs().constFirst();
        // "opened" turns true only after the opening transition has finished. Measuring earlier
        // could catch the box while it is still moving or scaling.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(errorTextOf(dialog), shown);
        const QRectF box = sceneRect(popupItemOf(dialog));
        const QSizeF window = m_app->window()->size();
        // In the 1280x720 window the box may be at most 480 pixels high, with half a pixel allowed
        // for rounding. This holds for the very long text too.
        QVERIFY2(box.width() <= window.width() && box.height() <= window.height() / 1.5 + 0.5,
                 qPrintable(QStringLiteral("%1x%2").arg(box.width()).arg(box.height())));
        QVERIFY(qAbs(box.center().x() - window.width() / 2) <= 1);
        QVERIFY(qAbs(box.center().y() - window.height() / 2) <= 1);
        // One request per press: 1 on the first round, 2 on the second. Neither opening nor
        // dismissing the dialog may send another.
        QCOMPARE(signIns(m_app->service()).size(), press);
        for (const char* key : {"loggedIn2", "idUsuario2", "selectedScreen2"})
            QCOMPARE(m_app->stored(QString::fromLatin1(key)), QVariant());

        // A dismissed dialog may be destroyed or merely hidden. The guarded pointer lets the wait
        // below accept either without touching a deleted object.
        QPointer<QObject> watched(dialog);
        if (byEscape) {
            pressEscape();
            QTRY_VERIFY(dialogs().isEmpty());
        } else {
            clickOutsideDialogs();
            QTRY_VERIFY(dialogs().isEmpty());
        }
        QTRY_VERIFY(!watched || !watched->property("visible").toBool());
        QTRY_VERIFY(overlayShowsNothing());

        QCOMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
        QCOMPARE(m_app->depth(), 1);
        // Both fields keep what was typed, so the second round can press the button again without
        // typing, and an operator can correct a single letter.
        QCOMPARE(userField()->property("text").toString(), user);
        QCOMPARE(passwordField()->property("text").toString(), password);
    }
}

void SignInScreenTest::fieldsReachTheServiceAsTyped_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("body");

    // Form encoding: a blank becomes +, so a real + must become %2B, and & and = are escaped
    // because they separate fields. The é is sent as its two UTF-8 bytes, %C3%A9.
    QTest::newRow("symbols and accents")
        << "demo"
        << "a b&c=d+é" << QByteArray("user=demo&password=a+b%26c%3Dd%2B%C3%A9");
    // Leading and trailing blanks are part of the value: the user name arrives as +operador+1+ and
    // the two-blank password as ++, so nothing is trimmed on the way.
    QTest::newRow("blanks kept") << " operador 1 "
                                 << "  " << QByteArray("user=+operador+1+&password=++");
    QTest::newRow("both empty") << ""
                                << "" << QByteArray("user=&password=");
    QTest::newRow("percent, slash, query marks")
        << "ñandú"
        << "100%/?#;" << QByteArray("user=%C3%B1and%C3%BA&password=100%25%2F%3F%23%3B");
}

void SignInScreenTest::fieldsReachTheServiceAsTyped() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, body);

    QVERIFY(launchSignIn());
    // The refusal only supplies a dialog to wait for; once it shows, the request has surely been
    // recorded by the service.
    m_app->service().script(kSignInPath, answer(401, refusalBody(QStringLiteral("visto"))));
    signIn(user, password);
    QTRY_COMPARE(dialogs().size(), 1);

    const QList<SeenRequest> seen = signIns(m_app->service());
    // Must come before the element accesses: QCOMPARE leaves the test on a mismatch, so seen[0] is
    // never read from an empty list.
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].method, QByteArray("POST"));
    QCOMPARE(seen[0].contentType(), QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
    QCOMPARE(seen[0].body, body);
}

void SignInScreenTest::unusableAnswersShowNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("refusal in HTML") << 401 << QByteArray("<html><body>401</body></html>")
                                     << QByteArray("text/html; charset=utf-8");
    QTest::newRow("refusal in plain text")
        << 500 << QByteArray("Internal Server Error") << QByteArray("text/plain");
    QTest::newRow("refusal as a JSON list")
        << 400 << QByteArray(R"(["Usuario o contraseña incorrectos"])") << kJson;
    // The literal is split after \xF1 because the following "a" is a hexadecimal digit and would
    // otherwise be taken into the escape. In UTF-8 the byte F1 opens a four-byte sequence, which
    // "a" cannot continue, so the body is malformed.
    QTest::newRow("refusal not valid UTF-8") << 401
                                             << QByteArray("{\"response\":\"Contrase\xF1"
                                                           "a\"}")
                                             << kJson;
    // The remaining rows all answer 200. The status alone must not count as a sign-in: the first
    // entry of "data" has to carry an id, and that id has to be a string.
    QTest::newRow("id is a number") << 200 << QByteArray(R"({"data":[{"id":42}]})") << kJson;
    QTest::newRow("data empty") << 200 << QByteArray(R"({"data":[],"response":"ok"})") << kJson;
    QTest::newRow("data missing") << 200 << QByteArray(R"({"response":"Sesión iniciada"})")
                                  << kJson;
    QTest::newRow("success not JSON") << 200 << QByteArray("OK") << QByteArray("text/plain");
}

void SignInScreenTest::unusableAnswersShowNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);

    QVERIFY(launchSignIn());
    m_app->service().script(kSignInPath, answer(status, body, contentType));
    signIn(QStringLiteral("demo"), QStringLiteral("pizarra2026"));
    // The first request must have reached the service before the script is replaced; otherwise the
    // new answer could be given to it, and the unusable one would never be tried.
    QTRY_COMPARE(signIns(m_app->service()).size(), 1);

    // A later refusal, answered well after the first answer, is the only thing that shows.
    m_app->service().script(kSignInPath,
                            answer(401, refusalBody(QStringLiteral("centinela")), kJson, 300));
    AppHarness::click(button());
    QTRY_COMPARE(dialogs().size(), 1);
    // Had the first answer opened a dialog during the 300 ms before this one, that dialog would
    // head the list and its text would differ.
    QCOMPARE(errorTextOf(dialogs().constFirst()), QStringLiteral("centinela"));
    QCOMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
    QCOMPARE(m_app->depth(), 1);
    QCOMPARE(userField()->property("text").toString(), QStringLiteral("demo"));
    QCOMPARE(passwordField()->property("text").toString(), QStringLiteral("pizarra2026"));
    for (const char* key : {"loggedIn2", "idUsuario2", "selectedScreen2"})
        QCOMPARE(m_app->stored(QString::fromLatin1(key)), QVariant());
}

void SignInScreenTest::successStoresAndOpensTheChooser_data() {
    QTest::addColumn<QByteArray>("body"); // empty: the demo service answers
    QTest::addColumn<QString>("id");

    QTest::newRow("demo credentials")
        << QByteArray() << QString::fromLatin1(pizarra::demo::kDemoUserId);
    // Only the first entry's id is kept. Its slash must be stored as it stands, not
    // percent-encoded.
    QTest::newRow("first of several")
        << QByteArray(R"({"data":[{"id":"pantalla/7"},{"id":"otra"}],"response":"ok"})")
        << QStringLiteral("pantalla/7");
}

void SignInScreenTest::successStoresAndOpensTheChooser() {
    QFETCH(QByteArray, body);
    QFETCH(QString, id);

    QVERIFY(launchSignIn());
    if (!body.isEmpty())
        m_app->service().script(kSignInPath, answer(200, body));
    signIn(QStringLiteral("demo"), QStringLiteral("pizarra2026"));
    QTRY_COMPARE(dialogs().size(), 1);
    QObject* chooser = dialogs().constFirst();
    QTRY_VERIFY(chooser->property("opened").toBool());

    QCOMPARE(m_app->stored(QStringLiteral("idUsuario2")).toString(), id);
    // Compared as text because a settings file may hand back either a boolean or the string
    // "true"; toString() gives "true" for both.
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
    // A successful sign-in stores the user and the session only. The screen key stays absent until
    // a choice is clicked.
    QCOMPARE(m_app->stored(QStringLiteral("selectedScreen2")), QVariant());
    QCOMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
    QCOMPARE(m_app->depth(), 1);

    QCOMPARE(chooser->property("title").toString(), QStringLiteral("Opciones de apuestas"));
    QVERIFY(textsUnder(chooser->property("header").value<QQuickItem*>())
                .contains(QStringLiteral("Opciones de apuestas")));
    QVERIFY(textsUnder(popupItemOf(chooser)).contains(QStringLiteral("¿Qué pantalla desea ver?")));

    const QList<std::pair<QString, QString>> buttons{{"choice_main", "Animalitos"},
                                                     {"choice_loteria", "Lotería"},
                                                     {"choice_doble", "Ambas pantallas"}};
    // Starts below any position in the window, so the first button passes. After that each must
    // lie strictly lower than the one before; two buttons side by side would fail.
    qreal previousY = -1;
    for (const auto& [name, label] : buttons) {
        QQuickItem* choice = AppHarness::find(popupItemOf(chooser), name);
        QVERIFY2(choice, qPrintable(name));
        QVERIFY(choice->isVisible());
        QCOMPARE(textsUnder(choice), QStringList{label});
        // Top to bottom in the table's order.
        const qreal y = choice->mapToScene(QPointF(0, 0)).y();
        QVERIFY(y > previousY);
        previousY = y;
    }
}

// The service accepts the sign-in but a folder stands where the settings file should be: the
// operator reads why on the error dialog, the chooser never opens, and the session the sign-in
// opened is closed again.
void SignInScreenTest::signInThatCannotBeStoredShowsTheDialog() {
    QVERIFY(launchSignIn());
    // The result is ignored because a fresh install may not have a settings file yet. The folder
    // made next under the same name is what keeps the settings from being written.
    QFile::remove(m_app->settingsFile());
    QVERIFY(QDir().mkpath(m_app->settingsFile()));
    signIn(QStringLiteral("demo"), QStringLiteral("pizarra2026"));
    QTRY_COMPARE(dialogs().size(), 1);
    QObject* dialog = dialogs().constFirst();
    QCOMPARE(errorTextOf(dialog),
             QStringLiteral("La pantalla no pudo guardar el inicio de sesión. Avise al soporte "
                            "técnico."));
    QVERIFY(!dialog->inherits("QQuickDialog")); // the error dialog, not the chooser
    // Nothing is scripted here, so the demo service opened the session itself, under its own user
    // id, and the sign-out has to name that id.
    const QByteArray signOut = "/api/signout/" + QByteArray(pizarra::demo::kDemoUserId);
    QTRY_COMPARE(m_app->requestsTo("POST", signOut).size(), 1);
    QCOMPARE(dialogs().size(), 1);
    QCOMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
}

// The board choice does not reach the disk: the chooser stays open, says so, and no board opens.
void SignInScreenTest::choiceThatCannotBeStoredKeepsTheChooser_data() {
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 768)})
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

void SignInScreenTest::choiceThatCannotBeStoredKeepsTheChooser() {
    QFETCH(QSize, size);
    QVERIFY(launchSignIn(size));
    signIn(QStringLiteral("demo"), QStringLiteral("pizarra2026"));
    QTRY_COMPARE(dialogs().size(), 1);
    // Guarded because the point of the test is that the chooser survives the click; the later
    // check reads it only if it still exists.
    QPointer<QObject> chooser = dialogs().constFirst();
    QTRY_VERIFY(chooser->property("opened").toBool());
    QQuickItem* failure = AppHarness::find(popupItemOf(chooser), QStringLiteral("chooserFailure"));
    QVERIFY(failure);
    QVERIFY(!failure->isVisible());

    // Unlike in the sign-in failure test, the removal must succeed: the sign-in just made has
    // written the file. Blocking the path only now lets the sign-in be stored and makes the choice
    // alone fail.
    QVERIFY(QFile::remove(m_app->settingsFile()));
    QVERIFY(QDir().mkpath(m_app->settingsFile()));
    AppHarness::click(AppHarness::find(popupItemOf(chooser), QStringLiteral("choice_loteria")));
    QTRY_VERIFY(failure->isVisible());
    QCOMPARE(failure->property("text").toString(),
             QStringLiteral("La pantalla no pudo guardar la pantalla elegida. Avise al soporte "
                            "técnico."));
    QVERIFY(chooser && chooser->property("opened").toBool());
    QCOMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
    QCOMPARE(m_app->depth(), 1);

    // The message and every choice in view: inside the dialog, the choices inside their box
    // without scrolling, the message beside none of them.
    QQuickItem* dialog = popupItemOf(chooser);
    // Waits, since the dialog may need another layout pass to make room for the message that has
    // just appeared.
    QTRY_VERIFY(sceneRect(dialog).contains(sceneRect(failure)));
    QVERIFY(QRectF(QPointF(0, 0), m_app->window()->size()).contains(sceneRect(dialog)));
    // The content item is a narrower bound than the whole dialog: a button that could be reached
    // only by scrolling would lie partly outside this rectangle.
    auto* box = qobject_cast<QQuickItem*>(chooser->property("contentItem").value<QObject*>());
    QVERIFY(box);
    for (const char* choice : {"choice_main", "choice_loteria", "choice_doble"}) {
        QQuickItem* button = AppHarness::find(dialog, QString::fromLatin1(choice));
        QVERIFY(button);
        QVERIFY2(sceneRect(box).contains(sceneRect(button)), choice);
        QVERIFY2(!sceneRect(button).intersects(sceneRect(failure)), choice);
    }
    const QString dir = qEnvironmentVariable("PIZARRA_RENDER_DIR");
    if (!dir.isEmpty()) // for the saved rendering only
        m_app->window()->grabWindow().save(QStringLiteral("%1/chooser-failure-%2x%3.png")
                                               .arg(dir)
                                               .arg(size.width())
                                               .arg(size.height()));
}

void SignInScreenTest::choiceStoresAndOpensItsBoard_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("screen");

    QTest::newRow("Animalitos") << "main"
                                << "Animalitos";
    QTest::newRow("Lotería") << "loteria"
                             << "Loteria";
    QTest::newRow("Ambas pantallas") << "doble"
                                     << "LotteryResultsPage";
}

void SignInScreenTest::choiceStoresAndOpensItsBoard() {
    QFETCH(QString, identifier);
    QFETCH(QString, screen);

    QVERIFY(launchSignIn());
    signIn(QStringLiteral("demo"), QStringLiteral("pizarra2026"));
    QTRY_COMPARE(dialogs().size(), 1);
    QPointer<QObject> chooser = dialogs().constFirst();
    QTRY_VERIFY(chooser->property("opened").toBool());

    // The button's object name is built from the stored identifier, so "main" looks for
    // "choice_main"; the screen that opens has a name of its own, given by the row.
    QQuickItem* choice =
        AppHarness::find(popupItemOf(chooser), QStringLiteral("choice_") + identifier);
    QVERIFY(choice);
    AppHarness::click(choice);
    QTRY_COMPARE(m_app->topScreen(), screen);
    QCOMPARE(m_app->depth(), 1); // the board in place of the sign-in screen
    QCOMPARE(m_app->stored(QStringLiteral("selectedScreen2")).toString(), identifier);
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
    // The chooser does not float over the board.
    QTRY_VERIFY(!chooser || !chooser->property("visible").toBool());
    QTRY_VERIFY(overlayShowsNothing());
    // Nothing stays beneath the board.
    QTRY_VERIFY(!m_screen);

    // A second launch on the same harness keeps the settings, so this shows that the stored choice
    // opens its board directly, without a new sign-in.
    QVERIFY(m_app->launch());
    QVERIFY(m_app->waitForStack());
    QCOMPARE(m_app->topScreen(), screen);
    QCOMPARE(m_app->depth(), 1);
}

void SignInScreenTest::dismissedChooserStoresNothing_data() {
    QTest::addColumn<QVariant>("storedScreen"); // before the sign-in
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<QString>("nextLaunch");

    // With no screen stored, the next launch after the sign-in opens Animalitos. With "inicio"
    // stored it returns to the sign-in screen, although the session is by then marked as logged
    // in.
    QTest::newRow("fresh install, click outside") << QVariant() << false << "Animalitos";
    QTest::newRow("fresh install, Escape") << QVariant() << true << "Animalitos";
    QTest::newRow("after a log-out, click outside")
        << QVariant("inicio") << false << "InicioSesion";
    QTest::newRow("after a log-out, Escape") << QVariant("inicio") << true << "InicioSesion";
}

void SignInScreenTest::dismissedChooserStoresNothing() {
    QFETCH(QVariant, storedScreen);
    QFETCH(bool, byEscape);
    QFETCH(QString, nextLaunch);

    // Stands for a display that was logged out earlier. The old id "anterior" is there to be
    // overwritten, which the comparison with the demo user's id confirms further down.
    if (storedScreen.isValid()) {
        m_app->store(QStringLiteral("loggedIn2"), false);
        m_app->store(QStringLiteral("selectedScreen2"), storedScreen);
        m_app->store(QStringLiteral("idUsuario2"), QStringLiteral("anterior"));
    }
    QVERIFY(launchSignIn());
    signIn(QStringLiteral("demo"), QStringLiteral("pizarra2026"));
    QTRY_COMPARE(dialogs().size(), 1);
    QPointer<QObject> chooser = dialogs().constFirst();
    QTRY_VERIFY(chooser->property("opened").toBool());

    if (byEscape)
        pressEscape();
    else
        clickOutsideDialogs();
    QTRY_VERIFY(dialogs().isEmpty());
    QTRY_VERIFY(overlayShowsNothing());
    QCOMPARE(m_app->topScreen(), QStringLiteral("InicioSesion"));
    QCOMPARE(m_app->depth(), 1);
    // The key must be exactly as it was before the sign-in: still absent on a fresh install, still
    // "inicio" after a log-out.
    QCOMPARE(m_app->stored(QStringLiteral("selectedScreen2")), storedScreen);
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));
    QCOMPARE(m_app->stored(QStringLiteral("idUsuario2")).toString(),
             QString::fromLatin1(pizarra::demo::kDemoUserId));

    QVERIFY(m_app->launch());
    QVERIFY(m_app->waitForStack());
    QCOMPARE(m_app->topScreen(), nextLaunch);
    QCOMPARE(m_app->depth(), 1);
}

void SignInScreenTest::quickPressesStackTwoDialogs() {
    QVERIFY(launchSignIn());
    // Slow enough that the second press goes out before the first answer comes back.
    m_app->service().script(kSignInPath, answer(401, refusalBody(kDemoRefusal), kJson, 1000));
    signIn(QStringLiteral("demo"), QStringLiteral("mal"));
    AppHarness::click(button());
    // Both requests are waited for first, which shows that an unanswered press does not block the
    // button. Each refusal then opens its own dialog instead of replacing the other.
    QTRY_COMPARE(signIns(m_app->service()).size(), 2);
    QTRY_COMPARE(dialogs().size(), 2);

    const QList<QObject*> open = dialogs();
    QTRY_VERIFY(open[0]->property("opened").toBool() && open[1]->property("opened").toBool());
    auto* overlay = overlayOf(m_app->window());
    QVERIFY(overlay);
    // Siblings with equal z are painted in child order, later ones on top, so a higher index means
    // the second dialog covers the first.
    const QList<QQuickItem*> paintOrder = overlay->childItems();
    QVERIFY(paintOrder.indexOf(popupItemOf(open[1])) > paintOrder.indexOf(popupItemOf(open[0])));

    // A click outside closes the upper one; the lower one stays.
    QPointer<QObject> lower(open[0]);
    clickOutsideDialogs();
    QTRY_COMPARE(dialogs().size(), 1);
    // Comparing pointers shows which dialog is left; the texts could not, as both refusals read
    // the same.
    QCOMPARE(dialogs().constFirst(), lower.data());
    QVERIFY(lower->property("visible").toBool());
    clickOutsideDialogs();
    QTRY_VERIFY(dialogs().isEmpty());
    QCOMPARE(m_app->stored(QStringLiteral("loggedIn2")), QVariant());
}

void SignInScreenTest::layoutFollowsTheWindow_data() {
    QTest::addColumn<QSize>("launchSize");
    QTest::addColumn<QSize>("resizeTo");

    // Growing and shrinking are both tried, so a size computed once at launch, or one that only
    // ever grows, is noticed.
    QTest::newRow("1280x720, then 1920x1080") << QSize(1280, 720) << QSize(1920, 1080);
    QTest::newRow("1920x1080, then 1280x720") << QSize(1920, 1080) << QSize(1280, 720);
}

void SignInScreenTest::layoutFollowsTheWindow() {
    QFETCH(QSize, launchSize);
    QFETCH(QSize, resizeTo);

    QVERIFY(launchSignIn(launchSize));
    // The card is found by climbing two levels from the button, so an extra container put between
    // them in the view would make this measure the wrong item.
    QQuickItem* card = button()->parentItem()->parentItem();
    QVERIFY(card);
    const auto fuzzyEqual = [](qreal a, qreal b) { return qAbs(a - b) < 0.01; };
    // Holds the proportions the layout must keep. At 1280x720 the card starts at x 320 and is 640
    // wide, the button is 128 by about 49.66, and each field is about 274.29 wide. Widths are
    // compared within 0.01 because such quotients are not exact.
    const auto check = [&](QSize size) {
        const qreal w = size.width();
        const qreal h = size.height();
        const QRectF cardBox = sceneRect(card);
        const QRectF buttonBox = sceneRect(button());
        const QRectF userBox = sceneRect(AppHarness::find(m_screen, QStringLiteral("userField")));
        const QRectF passwordBox =
            sceneRect(AppHarness::find(m_screen, QStringLiteral("passwordField")));
        return fuzzyEqual(cardBox.x(), w / 4) && fuzzyEqual(cardBox.width(), w / 2) &&
               fuzzyEqual(buttonBox.width(), w / 10) && fuzzyEqual(buttonBox.height(), h / 14.5) &&
               fuzzyEqual(userBox.width(), 3 * w / 14) &&
               fuzzyEqual(passwordBox.width(), 3 * w / 14) &&
               // Centring snaps to whole pixels.
               qAbs(userBox.center().x() - w / 2) <= 1 && qAbs(buttonBox.center().x() - w / 2) <= 1;
    };
    QVERIFY(check(launchSize));
    m_app->window()->resize(resizeTo);
    // The new size reaches the items through window events, so this check has to wait, while the
    // one after the launch holds at once.
    QTRY_VERIFY(check(resizeTo));
}

// Supplies main() and runs the slots. The moc output is included after it because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(SignInScreenTest)
#include "tst_signin_screen.moc"
