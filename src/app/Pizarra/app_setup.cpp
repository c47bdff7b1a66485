/*
 * Prepares a QML engine for the screens and routes Qt's log messages to stderr and a file. The
 * handler formats each message first, then writes it to both places under one lock, so lines from
 * different threads don't mix.
 */
#include "app_setup.h"

#include "ad_image_provider.h"
#include "fonts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QQmlEngine>
#include <QStandardPaths>

#include <cstdio>

namespace pizarra {

void setUpEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QStringLiteral("ad"), new AdImageProvider);
    registerFonts();
}

namespace {

QFile* logFile() {
    // Opened once, on first use, and never deleted, so late messages can still use it. After a
    // failed open it is returned closed, and writeLine() then writes to stderr alone.
    static QFile* file = [] {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        auto* f = new QFile(QDir(dir).filePath(QStringLiteral("pizarra.log")));
        if (!QDir().mkpath(dir) || !f->open(QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "pizarra: cannot open the log file %s\n",
                         qPrintable(f->fileName()));
        }
        return f;
    }();
    return file;
}

void writeLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static QMutex mutex;
    const QByteArray line = (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' +
                             qFormatLogMessage(type, context, message) + u'\n')
                                .toUtf8();
    QMutexLocker lock(&mutex);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    if (QFile* f = logFile(); f->isOpen()) {
        f->write(line);
        f->flush();
    }
}

} // namespace

void installLogFile() {
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{type}: %{message}"));
    // Opened before the handler is installed: a Qt warning raised while opening would otherwise
    // re-enter this static's initialisation through writeLine().
    logFile();
    qInstallMessageHandler(writeLine);
}

} // namespace pizarra
