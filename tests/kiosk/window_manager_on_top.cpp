// The real pizarra --fullscreen under a real window manager (openbox on Xvfb), as on a shop PC
// with a desktop: when another window opens after the board and takes the front, the board is
// the top of the window manager's stacking order again and covers the whole screen.

#include "support_e2e.h"
#include "x_test_server.h"

#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace xtest;

namespace {

constexpr QRgb kRed = 0xFFFF0000;

xcb_atom_t atom(const char* name) {
    xcb_connection_t* connection = xConnection();
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property of 32-bit values (windows, cardinals) of a window, empty when it has none.
QList<quint32> windowProperty(xcb_window_t window, const char* name) {
    xcb_connection_t* connection = xConnection();
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(xConnection())).data->root;
}

// Bottom to top, as the window manager stacks the windows it manages.
QList<quint32> stacking() {
    return windowProperty(root(), "_NET_CLIENT_LIST_STACKING");
}

// The managed window of a process.
xcb_window_t windowOf(qint64 pid) {
    for (const quint32 window : windowProperty(root(), "_NET_CLIENT_LIST")) {
        if (windowProperty(window, "_NET_WM_PID").value(0) == quint32(pid))
            return window;
    }
    return XCB_WINDOW_NONE;
}

// Another program's window: a red one that comes to the front when it opens.
class OtherWindow : public QRasterWindow {
public:
    bool beenActive = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(kRed));
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            beenActive = true;
        return QRasterWindow::event(event);
    }
};

} // namespace

class TstWindowManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_qs);
        // The window manager is up: it names itself on the root window.
        QTRY_VERIFY_WITH_TIMEOUT(!windowProperty(root(), "_NET_SUPPORTING_WM_CHECK").isEmpty(),
                                 30'000);
    }

    void boardStaysOnTop_data() {
        QTest::addColumn<bool>("otherAsksToStayOnTop");
        QTest::newRow("an ordinary window") << false;
        QTest::newRow("a window that asks to stay on top too") << true;
    }

    void boardStaysOnTop() {
        QFETCH(bool, otherAsksToStayOnTop);
        e2e::Device device;
        QVERIFY(device.isValid());
        BoardProcess pizarra;
        pizarra.setProcessEnvironment(boardEnvironment(device));
        pizarra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pizarra.start(e2e::kPizarra, {u"--demo"_qs, u"--fullscreen"_qs});
        QVERIFY(pizarra.waitForStarted(30'000));
        QTRY_VERIFY_WITH_TIMEOUT(
            boardCovers(screenImage()) || pizarra.state() == QProcess::NotRunning, 60'000);
        QVERIFY2(pizarra.state() == QProcess::Running, "pizarra ended before it showed");
        xcb_window_t board = XCB_WINDOW_NONE;
        QTRY_VERIFY((board = windowOf(pizarra.processId())) != XCB_WINDOW_NONE);

        OtherWindow other;
        other.setFlag(Qt::WindowStaysOnTopHint, otherAsksToStayOnTop);
        other.setGeometry(660, 300, 600, 400);
        other.show();
        other.raise();
        other.requestActivate();
        // Managed, and it had the front for a while.
        QTRY_VERIFY_WITH_TIMEOUT(stacking().contains(quint32(other.winId())), 30'000);
        QTRY_VERIFY_WITH_TIMEOUT(other.beenActive, 30'000);

        const auto boardOnTop = [&] {
            const QImage screen = screenImage();
            return stacking().value(stacking().size() - 1) == board && boardCovers(screen) &&
                   screen.pixel(other.geometry().center()) != kRed;
        };
        const auto describe = [&] {
            QStringList states;
            for (const quint32 state : windowProperty(board, "_NET_WM_STATE"))
                states << QString::number(state);
            return QStringLiteral("board 0x%1, other 0x%2, stacking %3, active %4, board states %5")
                .arg(board, 0, 16)
                .arg(other.winId(), 0, 16)
                .arg([&] {
                    QStringList ids;
                    for (const quint32 window : stacking())
                        ids << QString::number(window, 16);
                    return ids.join(u' ');
                }())
                .arg(windowProperty(root(), "_NET_ACTIVE_WINDOW").value(0), 0, 16)
                .arg(states.join(u' '));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(boardOnTop(), qPrintable(describe()), 30'000);

        pizarra.terminate();
        QVERIFY(
            pizarra.waitForFinished(180'000)); // under sanitizers the leak check at exit is slow
    }
};

// A private X server with openbox on it, both stopped at the end.
int main(int argc, char* argv[]) {
    PrivateXServer xServer;
    if (!xServer.start())
        return 1;
    QTemporaryDir home;
    QProcess openbox;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_qs, home.path()); // openbox's own defaults, not a user's configuration
    env.insert(u"XDG_CONFIG_HOME"_qs, home.path());
    openbox.setProcessEnvironment(env);
    openbox.start(QStringLiteral(PIZARRA_OPENBOX), {u"--sm-disable"_qs});
    if (!openbox.waitForStarted(30'000)) {
        std::fprintf(stderr, "openbox did not start\n");
        return 1;
    }
    int status = 0;
    {
        QGuiApplication app(argc, argv);
        TstWindowManager test;
        status = QTest::qExec(&test, argc, argv);
    }
    openbox.terminate();
    if (!openbox.waitForFinished(30'000))
        openbox.kill();
    return status;
}

#include "window_manager_on_top.moc"
