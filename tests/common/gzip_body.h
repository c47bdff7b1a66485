#pragma once

// gzip bodies for tests of compressed answers, and a scripted answer that carries one as is.

#include "scripted_server.h"

#include <QByteArray>

#include <zlib.h>

namespace pizarra::test {

// piece repeated times, gzip-compressed, made a piece at a time so that a body that inflates to
// tens of megabytes never exists here in full.
inline QByteArray gzip(const QByteArray& piece, int times = 1) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    QByteArray out;
    char buffer[64 * 1024];
    for (int i = 0; i < times; ++i) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        stream.avail_in = static_cast<uInt>(piece.size());
        const int flush = i + 1 == times ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = deflate(&stream, flush);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    return out;
}

// A gzip stream whose header and trailer are intact and whose compressed data is not.
inline QByteArray corrupted(QByteArray stream) {
    if (stream.size() > 18)
        stream.replace(10, stream.size() - 18, QByteArray(stream.size() - 18, '\xff'));
    return stream;
}

// A raw body sent as is, with the content encoding named; octet-stream keeps the server from
// compressing it once more on its own.
inline pizarra::demo::ScriptedAnswer encodedAnswer(const QByteArray& raw,
                                                   const QByteArray& encoding, int status = 200) {
    auto answer = pizarra::demo::ScriptedAnswer::bytes(raw, "application/octet-stream", status);
    answer.headers = {{"Content-Encoding", encoding}};
    return answer;
}

} // namespace pizarra::test
