/*
 * Turns each parsed request into an action on the application's root or window and hands the
 * result to the caller's reply. Status, board choice and screenshot are answered before run()
 * returns, while sign-in, sign-out and refresh connect to signals and answer when an outcome
 * arrives. Those three keep their state in shared pointers or in a child object, because the
 * function that started them has returned by then. Sign-out and refresh also carry a done flag, so
 * that a second event cannot answer again.
 */
#include "display_control.h"

#include "account_service.h"
#include "app_root.h"
#include "log_categories.h"
#include "status_report.h"
#include "status_source.h"

#include <QBuffer>
#include <QImage>
#include <QQuickWindow>
#include <QTimer>

#include <array>

namespace pizarra::control {

namespace {

// A refresh answers once its fetches have ended; their own deadline ends them before this.
constexpr int kRefreshSlackMs = 5'000;

QString screenText(const std::optional<Screen>& screen) {
    return screen ? QString::fromLatin1(screenName(*screen)) : QStringLiteral("nothing yet");
}

} // namespace

DisplayControl::DisplayControl(AppRoot& root, QQuickWindow& window, const QString& displayName)
    : m_root(root), m_window(&window),
      m_status(std::make_unique<StatusSource>(root, window, displayName)) {}

DisplayControl::~DisplayControl() = default;

void DisplayControl::run(const Request& request, Reply reply) {
    switch (request.command) {
    case Command::Status:
        return reply(status());
    case Command::Board:
        return reply(chooseBoard(request.board));
    case Command::SignIn:
        return signIn(request, std::move(reply));
    case Command::SignOut:
        return signOut(std::move(reply));
    case Command::Refresh:
        return refresh(std::move(reply));
    case Command::Screenshot:
        return reply(screenshot());
    }
}

Answer DisplayControl::status() const {
    // The message is a short summary for a person; the whole snapshot travels beside it as JSON.
    const StatusSnapshot snapshot = m_status->snapshot();
    return {
        Outcome::Done,
        QStringLiteral("showing %1, %2")
            .arg(snapshot.screen.isEmpty() ? QStringLiteral("nothing yet") : snapshot.screen,
                 snapshot.signedIn ? QStringLiteral("signed in") : QStringLiteral("signed out")),
        statusJson(snapshot),
        {}};
}

Answer DisplayControl::chooseBoard(const QString& identifier) const {
    // Checked before anything is stored, so a signed-out display keeps its earlier board choice.
    // Only a flag equal to true passes.
    if (m_root.settings().verLogueo() != true)
        return {Outcome::SignedOut, signedOutMessage(), {}, {}};
    if (!m_root.chooseBoard(identifier))
        return {Outcome::Failed,
                QStringLiteral("the board choice could not be stored in the device settings "
                               "(see the board's log)"),
                {},
                {}};
    return {Outcome::Done,
            QStringLiteral("board %1 stored and shown").arg(boardName(identifier)),
            {},
            {}};
}

void DisplayControl::signIn(const Request& request, Reply reply) {
    // One service per request, as each sign-in screen has its own: its answer reaches this
    // request only. It stays until its requests are over (the session of a sign-in that was not
    // stored is closed after the answer), then goes.
    AccountService* account = m_root.makeAccountService().release();
    // The pointer was released from its unique_ptr, so this parent now owns the service and
    // deletes it if the display control goes before the timer below fires.
    account->setParent(this);
    // The service emits one of its four outcomes per sign-in.
    const auto finish = [reply](const Answer& answer) { reply(answer); };
    // The timer's context is the service itself, so nothing fires if it is already gone. With an
    // account deadline of 30000 ms, for example, the service would live 2 * 30000 + 5000 = 65000
    // ms.
    QTimer::singleShot(m_root.periods().accountDeadlineMs * 2 + kRefreshSlackMs, account,
                       &QObject::deleteLater);
    // Copied because the caller's request may no longer exist when the service answers.
    const QString board = request.board;
    // chooseBoard() reads the signed-in flag again, so the flag must be stored before signedIn is
    // emitted; otherwise a good sign-in would be answered as signed out.
    connect(account, &AccountService::signedIn, this, [this, board, finish] {
        if (board.isEmpty()) {
            m_root.navigator().openChooser();
            return finish(
                {Outcome::Done, QStringLiteral("signed in: the board chooser shows"), {}, {}});
        }
        Answer chosen = chooseBoard(board);
        if (chosen.outcome == Outcome::Done)
            chosen.message = QStringLiteral("signed in, %1").arg(chosen.message);
        else
            chosen.message = QStringLiteral("signed in, but %1").arg(chosen.message);
        // When the board choice failed, the outcome stays a failure although the sign-in itself
        // holds; only the message tells the two apart.
        finish(chosen);
    });
    connect(account, &AccountService::refused, this, [finish](const QString& message) {
        finish({Outcome::Refused, message, {}, {}});
    });
    connect(account, &AccountService::notStored, this, [finish](const QString& message) {
        finish({Outcome::Failed, message, {}, {}});
    });
    connect(account, &AccountService::signInFailed, this, [finish](const QString& reason) {
        finish({Outcome::Failed, QStringLiteral("sign-in failed: %1").arg(reason), {}, {}});
    });
    qCInfo(lcControl) << "sign-in requested from afar";
    account->signIn(request.user, request.password);
}

void DisplayControl::signOut(Reply reply) {
    // The log-out sequence is the display's own (AppRoot): its outcome is the next one it
    // reports. A log-out pressed on the screen meanwhile ends this one too, which is the same.
    auto done = std::make_shared<bool>(false);
    // Shared because finish is made before the connections exist, yet has to cut both of them when
    // either signal arrives. Without that, a later log-out would still reach this request's slots.
    auto connections = std::make_shared<std::array<QMetaObject::Connection, 2>>();
    const auto finish = [done, connections, reply](const Answer& answer) {
        if (*done)
            return;
        *done = true;
        for (auto& c : *connections)
            QObject::disconnect(c);
        reply(answer);
    };
    (*connections)[0] = connect(&m_root, &AppRoot::loggedOut, this, [finish] {
        finish({Outcome::Done, QStringLiteral("signed out: the sign-in screen shows"), {}, {}});
    });
    (*connections)[1] =
        connect(&m_root, &AppRoot::logOutFailed, this, [finish](const QString& reason) {
            finish({Outcome::Failed,
                    QStringLiteral("log-out failed, the board stays: %1").arg(reason),
                    {},
                    {}});
        });
    qCInfo(lcControl) << "log-out requested from afar";
    // Called only after both signals are connected, so an outcome reported during the call itself
    // is not missed.
    m_root.logOut();
}

void DisplayControl::refresh(Reply reply) {
    struct Pending {
        int left = 0;
        bool done = false;
        QMetaObject::Connection connection;
    };
    // Shared by the fetch signal and the deadline timer. Whichever ends the refresh first sets
    // done, and the other then finds nothing left to do.
    auto pending = std::make_shared<Pending>();
    const auto finish = [this, pending, reply] {
        if (pending->done)
            return;
        pending->done = true;
        QObject::disconnect(pending->connection);
        QStringList failures;
        // The index doubles as the BoardKind value, so kBoardNames must keep the order of that
        // enumeration. Boards without a freshness record are skipped.
        for (std::size_t b = 0; b < kBoardNames.size(); ++b) {
            const Freshness* f = m_root.freshness(static_cast<BoardKind>(b));
            if (f && f->consecutiveFailures() > 0)
                failures << QStringLiteral("%1: %2").arg(QLatin1String(kBoardNames[b]),
                                                         f->lastFailureReason());
        }
        // Above zero only when the deadline came first. With two fetches started and one recorded
        // by then, the answer is a failure with "1 fetch(es) still pending", even if the recorded
        // one succeeded.
        if (pending->left > 0)
            failures << QStringLiteral("%1 fetch(es) still pending").arg(pending->left);
        if (!failures.isEmpty())
            return reply({Outcome::Failed,
                          QStringLiteral("refresh failed: %1").arg(failures.join(u"; ")),
                          {},
                          {}});
        reply({Outcome::Done, QStringLiteral("results fetched"), {}, {}});
    };
    // Each recorded fetch takes one off the count: with two boards it goes from 2 to 1, then to 0,
    // and the second one answers.
    pending->connection = connect(&m_root, &AppRoot::fetchRecorded, this, [pending, finish] {
        if (--pending->left <= 0)
            finish();
    });
    pending->left = m_root.fetchNow();
    // With no fetch started, no signal would come to end the request, so it is answered here
    // instead of at the deadline.
    if (pending->left == 0) {
        QObject::disconnect(pending->connection);
        pending->done = true;
        return reply({Outcome::Failed,
                      QStringLiteral("no board is open to refresh (showing %1)")
                          .arg(screenText(m_root.navigator().shown())),
                      {},
                      {}});
    }
    qCInfo(lcControl) << "refresh requested from afar:" << pending->left << "board(s)";
    // Not cancelled when the fetches end in time; the done flag makes the late call return at
    // once.
    QTimer::singleShot(m_root.periods().fetchDeadlineMs + kRefreshSlackMs, this, finish);
}

Answer DisplayControl::screenshot() const {
    // The pointer is a QPointer, so it reads as null once the window has been destroyed.
    if (!m_window || !m_window->isVisible())
        return {Outcome::Failed, QStringLiteral("the window is not shown"), {}, {}};
    const QImage image = m_window->grabWindow();
    QByteArray png;
    QBuffer buffer(&png);
    // A failed grab, buffer or PNG encoding gives the same answer, so a partly written picture is
    // never sent.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {Outcome::Failed, QStringLiteral("the window could not be grabbed"), {}, {}};
    return {Outcome::Done,
            QStringLiteral("%1x%2 picture of the window").arg(image.width()).arg(image.height()),
            {},
            png};
}

} // namespace pizarra::control
