/*
 * Translates requests and answers between their structures and single lines of JSON, for both ends
 * of the control connection. The encoders and parsers share the same name tables, so a name added
 * to a table is understood in both directions. Parsers check size, structure, member types and
 * known names in turn, and on the first failure return nothing and put the reason in error. Board
 * names are converted at this border: people and the wire use one set, the rest of the program the
 * stored identifiers.
 */
#include "control_protocol.h"

#include "answer_text.h"
#include "json.h"

#include <array>
#include <utility>

namespace pizarra::control {

namespace {

constexpr std::array<std::pair<Command, const char*>, 6> kCommands{{
    {Command::Status, "status"},
    {Command::Board, "board"},
    {Command::SignIn, "sign-in"},
    {Command::SignOut, "sign-out"},
    {Command::Refresh, "refresh"},
    {Command::Screenshot, "screenshot"},
}};

constexpr std::array<std::pair<Outcome, const char*>, 5> kOutcomes{{
    {Outcome::Done, "done"},
    {Outcome::Refused, "refused"},
    {Outcome::Invalid, "invalid"},
    {Outcome::Failed, "failed"},
    {Outcome::SignedOut, "signed-out"},
}};

// The name used on the wire and in messages comes first, the stored identifier second.
constexpr std::array<std::pair<const char*, const char*>, 3> kBoards{{
    {"animalitos", "main"},
    {"loteria", "loteria"},
    {"ambos", "doble"},
}};

// A small object of a line: no deep nesting, few members.
std::optional<Json> objectOf(const QByteArray& line, qsizetype maxBytes, QString* error) {
    // Checked before decoding, so an oversized line costs no conversion or parsing.
    if (line.size() > maxBytes) {
        *error = QStringLiteral("the line is longer than %1 bytes").arg(maxBytes);
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(line);
    // fromUtf8() replaces malformed bytes instead of failing, so the text is encoded again and
    // compared. A lone byte 0xFF, for instance, would come back as the three bytes of U+FFFD and
    // be refused.
    if (text.toUtf8() != line) {
        *error = QStringLiteral("the line is not UTF-8 text");
        return std::nullopt;
    }
    JsonLimits limits;
    limits.maxBytes = maxBytes;
    limits.maxDepth = 4;
    limits.maxMembers = 16;
    JsonAnswer parsed = parseJsonGuarded(text, limits);
    if (!parsed.value) {
        *error = parsed.error;
        return std::nullopt;
    }
    if (!parsed.value->is_object()) {
        *error = QStringLiteral("the line is not a JSON object");
        return std::nullopt;
    }
    return std::move(parsed.value);
}

// A text member; absent gives an empty text when optional.
bool textMember(const Json& object, const char* name, bool required, QString* value,
                QString* error) {
    const auto it = object.find(name);
    if (it == object.end()) {
        if (required)
            *error = QStringLiteral("\"%1\" is missing").arg(QLatin1String(name));
        // The value is left untouched here, so callers pass in an empty text to get an empty one
        // back.
        return !required;
    }
    // A JSON null is present but not a text, so it is refused even for an optional member.
    if (!it->is_string()) {
        *error = QStringLiteral("\"%1\" is not a text").arg(QLatin1String(name));
        return false;
    }
    *value = toQString(it->get<std::string>());
    return true;
}

} // namespace

int exitCode(Outcome outcome) {
    switch (outcome) {
    case Outcome::Done:
        return 0;
    case Outcome::Refused:
        return 1;
    case Outcome::Invalid:
        return 2;
    case Outcome::Failed:
        return 3;
    case Outcome::SignedOut:
        return 5;
    }
    // Reached only by a value outside the enumeration, which then counts as a failure.
    return 3;
}

// The match is exact and one-way: "animalitos" gives "main", while "main" itself, or "Animalitos",
// gives nothing.
std::optional<QString> boardIdentifier(const QString& name) {
    for (const auto& [board, identifier] : kBoards) {
        if (name == QLatin1String(board))
            return QString::fromLatin1(identifier);
    }
    return std::nullopt;
}

QString boardName(const QString& identifier) {
    for (const auto& [board, id] : kBoards) {
        if (identifier == QLatin1String(id))
            return QString::fromLatin1(board);
    }
    // An unknown identifier is returned as it is, so a message can still show it.
    return identifier;
}

QByteArray encodeRequest(const Request& request) {
    Json object = Json::object();
    for (const auto& [command, name] : kCommands) {
        if (command == request.command)
            object["command"] = name;
    }
    // The request holds the identifier but the line carries the name: "doble" goes out as "ambos",
    // and parseRequest() turns it back into "doble".
    if (!request.board.isEmpty())
        object["board"] = toStd(boardName(request.board));
    if (request.command == Command::SignIn) {
        object["user"] = toStd(request.user);
        object["password"] = toStd(request.password);
    }
    // A line break inside a text is escaped by dump(), so the one added here is the only one, and
    // the server can cut the request at the first it finds.
    return QByteArray::fromStdString(object.dump()) + '\n';
}

std::optional<Request> parseRequest(const QByteArray& line, QString* error) {
    const std::optional<Json> object = objectOf(line, kMaxRequestBytes, error);
    if (!object)
        return std::nullopt;
    QString commandName;
    if (!textMember(*object, "command", true, &commandName, error))
        return std::nullopt;
    Request request;
    bool known = false;
    for (const auto& [command, name] : kCommands) {
        if (commandName == QLatin1String(name)) {
            request.command = command;
            known = true;
        }
    }
    // Only the first 40 characters are repeated, which keeps the message short whatever was sent.
    if (!known) {
        *error = QStringLiteral("unknown command \"%1\"").arg(commandName.left(40));
        return std::nullopt;
    }
    // The board command must name a board and a sign-in may; for the other commands a "board"
    // member is not even looked at.
    const bool needsBoard = request.command == Command::Board;
    const bool takesBoard = needsBoard || request.command == Command::SignIn;
    QString board;
    if (takesBoard && !textMember(*object, "board", needsBoard, &board, error))
        return std::nullopt;
    // An empty name means no choice for a sign-in, which then leads to the chooser. For the board
    // command it goes on to the lookup and is refused as unknown.
    if (!board.isEmpty() || needsBoard) {
        const std::optional<QString> identifier = boardIdentifier(board);
        if (!identifier) {
            *error = QStringLiteral("unknown board \"%1\": animalitos, loteria or ambos")
                         .arg(board.left(40));
            return std::nullopt;
        }
        request.board = *identifier;
    }
    // Both members must be present and be texts, but empty texts pass this check.
    if (request.command == Command::SignIn &&
        (!textMember(*object, "user", true, &request.user, error) ||
         !textMember(*object, "password", true, &request.password, error)))
        return std::nullopt;
    return request;
}

QByteArray encodeAnswer(const Answer& answer) {
    Json object = Json::object();
    for (const auto& [outcome, name] : kOutcomes) {
        if (outcome == answer.outcome)
            object["outcome"] = name;
    }
    object["message"] = toStd(answer.message);
    // Embedded as an object, not as a quoted text. Exceptions are switched off, so malformed JSON
    // gives a discarded value instead of a throw.
    if (!answer.status.isEmpty())
        object["status"] = Json::parse(answer.status.toStdString(), nullptr, false);
    if (!answer.picture.isEmpty())
        object["png"] = answer.picture.toBase64().toStdString();
    return QByteArray::fromStdString(object.dump()) + '\n';
}

std::optional<Answer> parseAnswer(const QByteArray& line, QString* error) {
    // From the board itself, over a private socket; still read under limits.
    JsonLimits limits;
    // Wider limits than for a request, since an answer may carry the nested status document and a
    // picture in base64.
    limits.maxBytes = kMaxAnswerBytes;
    limits.maxDepth = 16;
    limits.maxMembers = 1000;
    std::optional<Json> object;
    // Every branch but the last sets the error and leaves object empty, so the single check after
    // the chain covers them all.
    if (line.size() > kMaxAnswerBytes) {
        *error = QStringLiteral("the answer is longer than %1 bytes").arg(kMaxAnswerBytes);
    } else if (JsonAnswer parsed = parseJsonGuarded(QString::fromUtf8(line), limits);
               !parsed.value) {
        *error = parsed.error;
    } else if (!parsed.value->is_object()) {
        *error = QStringLiteral("the answer is not a JSON object");
    } else {
        object = std::move(parsed.value);
    }
    if (!object)
        return std::nullopt;
    Answer answer;
    QString outcomeName;
    if (!textMember(*object, "outcome", true, &outcomeName, error) ||
        !textMember(*object, "message", true, &answer.message, error))
        return std::nullopt;
    bool known = false;
    for (const auto& [outcome, name] : kOutcomes) {
        if (outcomeName == QLatin1String(name)) {
            answer.outcome = outcome;
            known = true;
        }
    }
    if (!known) {
        *error = QStringLiteral("unknown outcome \"%1\"").arg(outcomeName.left(40));
        return std::nullopt;
    }
    if (const auto status = object->find("status"); status != object->end()) {
        if (!status->is_object()) {
            *error = QStringLiteral("\"status\" is not an object");
            return std::nullopt;
        }
        // Written out anew from the parsed object, so the spacing may differ from the bytes that
        // were sent.
        answer.status = QByteArray::fromStdString(status->dump());
    }
    QString png;
    if (!textMember(*object, "png", false, &png, error))
        return std::nullopt;
    if (!png.isEmpty()) {
        // Without the abort option, Qt skips characters that are not base64, and a damaged text
        // would pass as a picture.
        const auto decoded = QByteArray::fromBase64Encoding(
            png.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            *error = QStringLiteral("\"png\" is not base64");
            return std::nullopt;
        }
        answer.picture = *decoded;
    }
    return answer;
}

QString signedOutMessage() {
    return QStringLiteral("not signed in: no board is shown to a signed-out display (sign in "
                          "first: pizarra-ctl sign-in --user NAME --board B)");
}

} // namespace pizarra::control
