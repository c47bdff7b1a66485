// The control interface's commands inside a running application, where the screens can be looked
// at: a sign-in from afar opens the board chooser on the sign-in screen on top, as a sign-in on
// that screen does, and the chooser then works as ever.

#include "board_state.h"
#include "display_control.h"
#include "support_app.h"

#include <QQmlListReference>
#include <QtTest>

#include <random>

using pizarra::control::Answer;
using pizarra::control::Command;
using pizarra::control::DisplayControl;
using pizarra::control::Outcome;
using pizarra::control::Request;

class DisplayControlTest : public QObject {
    Q_OBJECT

private slots:
    void signInOpensTheChooser();
    void signInOverABoardPushesASignInScreen();
    void mixedCommandsLeaveOneBoard();

private:
    static QList<QObject*> dialogsOf(QQuickItem* screen) {
        QList<QObject*> dialogs;
        QQmlListReference list(screen, "dialogs");
        for (qsizetype i = 0; i < list.count(); ++i)
            dialogs << list.at(i);
        return dialogs;
    }
    // The command's answer, once it comes (empty when it never does).
    static std::optional<Answer> run(DisplayControl& control, const Request& request) {
        std::optional<Answer> answer;
        control.run(request, [&answer](const Answer& a) { answer = a; });
        (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 30'000);
        return answer;
    }
    static Request signIn(const QString& board = {}) {
        Request request;
        request.command = Command::SignIn;
        request.user = QStringLiteral("demo");
        request.password = QStringLiteral("pizarra2026");
        request.board = board;
        return request;
    }
};

namespace {

// Periods scaled down as in every view test, but a sign-in keeps its full deadline: these tests
// are about what shows after it, and a slow machine (sanitizers, busy cores) must not time it out.
pizarra::Periods unhurriedSignIn() {
    pizarra::Periods periods = pizarra::Periods{}.scaledDown(100.0);
    periods.accountDeadlineMs = pizarra::Periods{}.accountDeadlineMs;
    return periods;
}

} // namespace

void DisplayControlTest::signInOpensTheChooser() {
    AppHarness app(unhurriedSignIn());
    QVERIFY(app.launch());
    QVERIFY(app.waitForStack());
    QCOMPARE(app.topScreen(), QStringLiteral("InicioSesion"));
    DisplayControl control(*app.root(), *app.window(), QStringLiteral("tienda-prueba"));

    const std::optional<Answer> answer = run(control, signIn());
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Done);
    // The same screen, with the chooser over it; nothing pushed.
    QCOMPARE(app.depth(), 1);
    QTRY_COMPARE(dialogsOf(app.topItem()).size(), 1);
    QObject* chooser = dialogsOf(app.topItem()).constFirst();
    QCOMPARE(chooser->property("title").toString(), QStringLiteral("Opciones de apuestas"));
    QTRY_VERIFY(chooser->property("opened").toBool());
    QCOMPARE(app.stored(QStringLiteral("loggedIn2")).toString(), QStringLiteral("true"));

    // Its buttons do what they always do.
    // A popup's visual item is the parent of its background and content.
    auto* content = chooser->property("contentItem").value<QQuickItem*>();
    QVERIFY(content);
    QQuickItem* choice = AppHarness::find(content->parentItem(), QStringLiteral("choice_loteria"));
    QVERIFY(choice);
    AppHarness::click(choice);
    QTRY_COMPARE(app.topScreen(), QStringLiteral("Loteria"));
    QCOMPARE(app.stored(QStringLiteral("selectedScreen2")).toString(), QStringLiteral("loteria"));
}

void DisplayControlTest::signInOverABoardPushesASignInScreen() {
    AppHarness app(unhurriedSignIn());
    QVERIFY(app.launchAnimalitos());
    DisplayControl control(*app.root(), *app.window(), QStringLiteral("tienda-prueba"));
    const int depth = app.depth();

    const std::optional<Answer> answer = run(control, signIn());
    QVERIFY(answer);
    QCOMPARE(answer->outcome, Outcome::Done);
    QTRY_COMPARE(app.topScreen(), QStringLiteral("InicioSesion"));
    QCOMPARE(app.depth(), depth + 1);
    QTRY_COMPARE(dialogsOf(app.topItem()).size(), 1);

    // With a board named, that board instead, and no chooser.
    const std::optional<Answer> withBoard = run(control, signIn(QStringLiteral("doble")));
    QVERIFY(withBoard);
    QCOMPARE(withBoard->outcome, Outcome::Done);
    QTRY_COMPARE(app.topScreen(), QStringLiteral("LotteryResultsPage"));
    QCOMPARE(app.depth(), 1); // in place of everything
}

// Whatever sequence of commands comes from afar, one board lives at a time: a board in place of
// everything on the stack, a sign-in screen over the board it covers or in place of another one.
// (Each board pushed over the last one used to keep running beneath it, timers and fetches too.)
void DisplayControlTest::mixedCommandsLeaveOneBoard() {
    // No tick fires by itself: every fetch at the end is one the test asked for.
    pizarra::Periods periods = unhurriedSignIn();
    periods.refreshMs = periods.advertisingMs = periods.alternationMs = 3'600'000;
    AppHarness app(periods);
    QVERIFY(app.launchAnimalitos());
    DisplayControl control(*app.root(), *app.window(), QStringLiteral("tienda-prueba"));
    const QStringList boards{QStringLiteral("main"), QStringLiteral("loteria"),
                             QStringLiteral("doble")};
    std::minstd_rand pick(36); // the same sequence on every run
    for (int i = 0; i < 300; ++i) {
        Request request;
        const QString board = boards[int(pick() % 3)];
        switch (pick() % 5) {
        case 0:
            request.command = Command::Board;
            request.board = board;
            break;
        case 1:
            request.command = Command::SignOut;
            break;
        case 2:
            request = signIn(pick() % 2 ? board : QString());
            break;
        case 3:
            request.command = Command::Refresh;
            break;
        default:
            request.command = Command::Status;
            break;
        }
        QVERIFY2(run(control, request), qPrintable(QStringLiteral("command %1").arg(i)));
        // Never more on the stack than a board and the sign-in screen over it.
        QVERIFY2(app.depth() <= 2, qPrintable(QStringLiteral("depth %1").arg(app.depth())));
    }
    const std::optional<Answer> last = run(control, signIn(QStringLiteral("main")));
    QVERIFY(last);
    QCOMPARE(last->outcome, Outcome::Done);
    QTRY_COMPARE(app.topScreen(), QStringLiteral("Animalitos"));
    QTRY_COMPARE(app.depth(), 1);
    QTRY_COMPARE(AppHarness::boardsUnder(app.window()->contentItem()).size(), 1);
    BoardState* board = AppHarness::boardsUnder(app.window()->contentItem()).constFirst();
    QTRY_VERIFY(board->firstFetchEnded());
    // One board listens for a fetch, and one fetch is made and recorded for it.
    QSignalSpy recorded(app.root(), &AppRoot::fetchRecorded);
    QCOMPARE(app.root()->fetchNow(), 1);
    QTRY_COMPARE(recorded.size(), 1);
}

QTEST_MAIN(DisplayControlTest)
#include "tst_display_control.moc"
