/*
 * Sends one request over a local socket and blocks until a line of answer, an error or the
 * deadline. The steps are connect, check the peer, write, read and parse; a failure at one of them
 * returns at once with the reach and, except for NoBoard, an error text.
 */
#include "board_link.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace pizarra::ctl {

using control::Request;

Exchange askBoard(const control::ControlPlace& place, const Request& request, int waitMs) {
    Exchange exchange;
    const QDeadlineTimer deadline(waitMs);
    QLocalSocket socket;
    socket.connectToServer(place.serverName);
    // One deadline covers all the steps, but connecting gets at most 5 seconds of it.
    if (!socket.waitForConnected(qMin<qint64>(deadline.remainingTime(), 5'000))) {
        const auto error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError ||
            error == QLocalSocket::ConnectionRefusedError) {
            exchange.reach = Exchange::Reach::NoBoard;
        } else {
            exchange.reach = Exchange::Reach::Broken;
            exchange.error = QStringLiteral("cannot connect to %1: %2")
                                 .arg(place.serverName, socket.errorString());
        }
        return exchange;
    }
    // Set ahead, so each early return below only has to fill in error; a parsed answer alone
    // changes it to Answered.
    exchange.reach = Exchange::Reach::Broken;
    QString why;
    // Checked before anything is written, so that the request goes only to a process that passes
    // as this account's.
    if (!control::peerIsOwnUser(socket.socketDescriptor(), &why)) {
        exchange.error = QStringLiteral("the socket %1 is not this account's board: %2")
                             .arg(place.serverName, why);
        return exchange;
    }
    socket.write(control::encodeRequest(request));
    // At least 1 ms, since Qt takes a wait of -1 as no limit.
    if (!socket.waitForBytesWritten(qMax<qint64>(deadline.remainingTime(), 1))) {
        exchange.error =
            QStringLiteral("the board did not take the request: %1").arg(socket.errorString());
        return exchange;
    }
    QByteArray line;
    while (!line.endsWith('\n')) {
        if (line.size() > control::kMaxAnswerBytes) {
            exchange.error = QStringLiteral("the board's answer is too long");
            return exchange;
        }
        // Bytes already buffered are read first; waitForReadyRead would wait for new ones.
        if (socket.bytesAvailable() == 0 &&
            !socket.waitForReadyRead(qMax<qint64>(deadline.remainingTime(), 1))) {
            exchange.error = deadline.hasExpired()
                                 ? QStringLiteral("the board did not answer in time")
                                 : QStringLiteral("the board closed the connection without "
                                                  "an answer");
            return exchange;
        }
        line += socket.readAll();
    }
    line.chop(1);
    QString error;
    const std::optional<control::Answer> answer = control::parseAnswer(line, &error);
    if (!answer) {
        exchange.error = QStringLiteral("unreadable answer from the board: %1").arg(error);
        return exchange;
    }
    exchange.reach = Exchange::Reach::Answered;
    exchange.answer = *answer;
    return exchange;
}

} // namespace pizarra::ctl
