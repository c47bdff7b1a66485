#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pizarra::control {

// The control interface's wire format: one JSON object per line each way, one request and one
// answer per connection. Both the running board and pizarra-ctl speak it.

enum class Command { Status, Board, SignIn, SignOut, Refresh, Screenshot };

struct Request {
    Command command = Command::Status;
    QString board; // a board identifier ("main", "loteria", "doble"); Board, and SignIn's --board
    QString user;  // SignIn
    QString password; // SignIn; never logged
};

// How a command ended; each has its exit code in pizarra-ctl.
enum class Outcome {
    Done,      // 0
    Refused,   // 1: the results service said no (its own text in message)
    Invalid,   // 2: the request itself is wrong (usage)
    Failed,    // 3: the service could not be reached, or the display could not do it
    SignedOut, // 5: a board asked for while the display is signed out
};

struct Answer {
    Outcome outcome = Outcome::Failed;
    QString message;    // one line for the operator
    QByteArray status;  // Status: the status document (the endpoint's /status), compact JSON
    QByteArray picture; // Screenshot: PNG bytes
};

// A request line may hold a user name and a password and nothing big: anything longer is hostile.
inline constexpr qsizetype kMaxRequestBytes = 8 * 1024;
// An answer can carry a screenshot of a large screen.
inline constexpr qsizetype kMaxAnswerBytes = 96 * 1024 * 1024;

int exitCode(Outcome outcome);
inline constexpr int kExitNoBoard = 4; // no board running, for a command that needs one
// A board is shown only to a signed-in display: a board chosen while signed out would show
// results to nobody's account (and a restart would show the sign-in screen instead).
QString signedOutMessage();

// The board names of the command line ("animalitos", "loteria", "ambos") as the identifiers the
// chooser stores; nullopt for any other name.
std::optional<QString> boardIdentifier(const QString& name);
// The other way round, for messages; the identifier itself when it has no name.
QString boardName(const QString& identifier);

// One line each, ending in '\n'. The password travels inside the request only.
QByteArray encodeRequest(const Request& request);
QByteArray encodeAnswer(const Answer& answer);
// line without its '\n'; nullopt, with the reason in error, for anything that is not a
// well-formed request (unknown command, missing or mistyped member, a board name unknown).
std::optional<Request> parseRequest(const QByteArray& line, QString* error);
std::optional<Answer> parseAnswer(const QByteArray& line, QString* error);

} // namespace pizarra::control
