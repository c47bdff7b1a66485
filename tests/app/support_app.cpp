/*
 * Runs the real application root and QML window against an in-process demo service, and gives
 * tests the means to drive and inspect them. Settings are the shared state: the service and
 * settings file last as long as the harness, while each launch() replaces the root, engine and
 * window over them. So store() comes before launch() to set a starting state, and stored() shows
 * what was left behind. The remaining helpers walk the item tree, send input events, or spin the
 * event loop until a condition holds or a timeout passes.
 */
#include "support_app.h"

#include "app_setup.h"
#include "board_state.h"
#include "periods.h"

#include <QQmlListReference>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(PizarraPlugin)

namespace {
// Counts harnesses made in this process, not launch() calls: the first gets scope "harness-1", the
// second "harness-2", so they don't share a settings file.
int launches = 0;
}

AppHarness::AppHarness(double periodsDivisor)
    : AppHarness(pizarra::Periods{}.scaledDown(periodsDivisor)) {}

AppHarness::AppHarness(const pizarra::Periods& periods, qint64 staleMarkMs)
    : m_periods(periods), m_staleMarkMs(staleMarkMs) {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    m_scope = QStringLiteral("harness-%1").arg(++launches);
    m_service = std::make_unique<pizarra::demo::DemoService>();
    m_service->start();
    // Built here already, so store() and stored() work before the first launch().
    m_root = std::make_unique<AppRoot>(AppRoot::Config{
        m_service->baseUrl(), QStringLiteral("PizarraTest"), m_scope, m_periods, staleMarkMs});
}

pizarra::demo::ScriptedAnswer answerWith(const QByteArray& body, int delayMs) {
    pizarra::demo::ScriptedAnswer a;
    a.body = body;
    a.delayMs = delayMs;
    return a;
}

// At 3'600'000 ms, an hour, these three periods won't elapse during a test; fire() supplies the
// ticks instead. Animation keeps a short 100 ms period.
std::unique_ptr<AppHarness> AppHarness::withTicksByHand() {
    pizarra::Periods p;
    p.refreshMs = 3'600'000;
    p.advertisingMs = 3'600'000;
    p.alternationMs = 3'600'000;
    p.animationMs = 100;
    return std::make_unique<AppHarness>(p);
}

// Teardown runs from user to used: the QML goes before the root it was set up with, and the root
// before the service whose URL it holds.
AppHarness::~AppHarness() {
    closeWindow();
    m_root.reset();
    m_service->stop();
}

// Emits the timer's own signal, so directly connected slots run before this returns, and the
// timer's schedule is untouched. A failed QVERIFY leaves only this function; the calling test
// carries on, marked as failed.
void AppHarness::fire(QObject* owner, const char* timerName) {
    auto* timer = owner ? owner->findChild<QTimer*>(QString::fromLatin1(timerName)) : nullptr;
    QVERIFY2(timer, timerName);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

QList<pizarra::demo::SeenRequest> AppHarness::requestsTo(const QByteArray& method,
                                                         const QByteArray& target) const {
    QList<pizarra::demo::SeenRequest> out;
    for (const auto& request : m_service->seenRequests())
        if (request.method == method && request.target == target)
            out.append(request);
    return out;
}

// The temporary QSettings exists only to work out the path, from the same organization and scope
// strings the root is given.
QString AppHarness::settingsFile() const {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("PizarraTest"),
                     m_scope)
        .fileName();
}

void AppHarness::store(const QString& key, const QVariant& value) {
    m_root->settings().flush();
    {
        // Scoped so that the destructor has written the value to disk before reopen() below.
        QSettings raw(settingsFile(), QSettings::IniFormat);
        raw.setValue(key, value);
    }
    m_root->settings().reopen();
}

QVariant AppHarness::stored(const QString& key) {
    m_root->settings().flush();
    return QSettings(settingsFile(), QSettings::IniFormat).value(key);
}

// Pointers into the previous window or root are invalid after this call. False means that no
// window loaded or that it was not exposed in time.
bool AppHarness::launch(QSize size) {
    closeWindow();
    // A new launch: a new root over the same service and settings file.
    m_root = std::make_unique<AppRoot>(AppRoot::Config{
        m_service->baseUrl(), QStringLiteral("PizarraTest"), m_scope, m_periods, m_staleMarkMs});
    m_engine = std::make_unique<QQmlApplicationEngine>();
    pizarra::setUpEngine(*m_engine, *m_root);
    m_window = pizarra::loadMainWindow(*m_engine);
    if (!m_window)
        return false;
    m_window->resize(size);
    return QTest::qWaitForWindowExposed(m_window);
}

void AppHarness::closeWindow() {
    // Cleared before the engine dies, so that stack() and the helpers built on it answer null,
    // empty or 0.
    m_window = nullptr;
    m_engine.reset();
}

QObject* AppHarness::stack() const {
    return m_window ? m_window->property("stack").value<QObject*>() : nullptr;
}

QString AppHarness::topScreen() const {
    QObject* s = stack();
    return s ? s->property("topScreen").toString() : QString();
}

QQuickItem* AppHarness::topItem() const {
    QObject* s = stack();
    return s ? s->property("currentItem").value<QQuickItem*>() : nullptr;
}

int AppHarness::depth() const {
    QObject* s = stack();
    return s ? s->property("depth").toInt() : 0;
}

bool AppHarness::waitForStack(int timeoutMs) {
    return QTest::qWaitFor([this] { return !topScreen().isEmpty(); }, timeoutMs);
}

// The three keys are stored first because launch() builds the root that starts from them.
AnimalitosState* AppHarness::launchAnimalitos(QSize size) {
    store(QStringLiteral("loggedIn2"), true);
    store(QStringLiteral("selectedScreen2"), QStringLiteral("main"));
    store(QStringLiteral("idUsuario2"), QStringLiteral("pantalla/7"));
    if (!launch(size) || !waitForStack())
        return nullptr;
    return topItem() ? topItem()->findChild<AnimalitosState*>() : nullptr;
}

QQuickItem* AppHarness::find(QObject* root, const QString& objectName) {
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return qobject_cast<QQuickItem*>(root);
    // Visual children come first, as a delegate's visual parent need not be its QObject parent.
    // The findChild() fallback reaches objects outside the visual tree, and serves roots that are
    // not items.
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(child, objectName))
                return found;
    }
    return root->findChild<QQuickItem*>(objectName);
}

QList<QQuickItem*> AppHarness::findAll(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> found;
    if (!root)
        return found;
    if (root->objectName() == objectName)
        found << root;
    for (QQuickItem* child : root->childItems())
        found += findAll(child, objectName);
    return found;
}

// A picture that failed to load counts as settled, since only Loading blocks. An item named
// "picture" with a source must also be fully opaque: at opacity 0.4 it is still fading in.
bool AppHarness::picturesSettled(QQuickItem* item) {
    constexpr int loading = 2; // Image.Loading
    if (item->inherits("QQuickImageBase") && item->property("status").toInt() == loading)
        return false;
    if (item->objectName() == QLatin1String("picture") &&
        !item->property("source").toUrl().isEmpty() && item->opacity() < 1)
        return false;
    for (QQuickItem* child : item->childItems())
        if (!picturesSettled(child))
            return false;
    return true;
}

QList<BoardState*> AppHarness::boardsUnder(QQuickItem* item) {
    // Direct children only, because the recursion visits each item itself; a deep search would
    // list the same state again for every ancestor.
    QList<BoardState*> states = item->findChildren<BoardState*>(Qt::FindDirectChildrenOnly);
    for (QQuickItem* child : item->childItems())
        states += boardsUnder(child);
    return states;
}

void AppHarness::holdViewAt(QQuickItem* view, qreal contentX) {
    // Finishes any pending layout first, so that it does not shift the position set next.
    QVERIFY(QMetaObject::invokeMethod(view, "forceLayout"));
    view->setProperty("contentX", contentX);
}

QList<QObject*> AppHarness::dialogsOf(QQuickItem* screen) {
    QList<QObject*> out;
    QQmlListReference list(screen, "dialogs");
    for (qsizetype i = 0; i < list.count(); ++i)
        out.append(list.at(i));
    return out;
}

// A popup is not an item itself; the parent of its content item is the one that is drawn,
// background included.
QQuickItem* AppHarness::popupItemOf(QObject* popup) {
    auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    return content ? content->parentItem() : nullptr;
}

QObject* AppHarness::signInAndWaitForDialog(QQuickItem* screen, const QString& user,
                                            const QString& password) {
    auto* userField = screen->property("userField").value<QQuickItem*>();
    auto* passwordField = screen->property("passwordField").value<QQuickItem*>();
    auto* button = screen->property("signInButton").value<QQuickItem*>();
    if (!userField || !passwordField || !button)
        return nullptr;
    for (const auto& [field, text] :
         {std::pair{userField, user}, std::pair{passwordField, password}}) {
        // With empty text this only clicks and focuses; select-all and backspace then remove any
        // text already there, which typeInto() would otherwise add to.
        typeInto(field, QString()); // focus it
        QTest::keyClick(screen->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(screen->window(), Qt::Key_Backspace);
        typeInto(field, text);
    }
    click(button);
    QObject* dialog = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        const QList<QObject*> dialogs = dialogsOf(screen);
        // Exactly one dialog must be listed and fully open; with two, the wait runs out and null
        // is returned.
        dialog = dialogs.size() == 1 && dialogs.constFirst()->property("opened").toBool()
                     ? dialogs.constFirst()
                     : nullptr;
        return dialog != nullptr;
    });
    return opened ? dialog : nullptr;
}

void AppHarness::click(QQuickItem* item) {
    QQuickWindow* window = item->window();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void AppHarness::typeInto(QQuickItem* field, const QString& text) {
    click(field);
    field->forceActiveFocus();
    // QTest types into windows one key at a time; accents and symbols travel as the key's text.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, field->window(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
}

// Does not scroll: an index whose delegate the view has not created gives null after the timeout,
// as does a null view.
QQuickItem* AppHarness::delegateAt(QQuickItem* view, int index) {
    QQuickItem* item = nullptr;
    const bool laidOut = QTest::qWaitFor([&] {
        return view &&
               QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                         Q_ARG(int, index)) &&
               item;
    });
    return laidOut ? item : nullptr;
}

bool AppHarness::settleFrame() {
    // The spy is in place before the update is requested, so the frame cannot be missed.
    QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
    m_window->update();
    if (!frames.wait())
        return false;
    // Carries out pending deleteLater() calls, so that later searches don't find objects already
    // on their way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}
