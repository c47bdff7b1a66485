#include "app_setup.h"

#include "ad_image_provider.h"
#include "app_root.h"
#include "fonts.h"
#include "journal_stream.h"
#include "repeated_lines.h"
#include "rotating_log_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace pizarra {

void setUpEngine(QQmlEngine& engine, AppRoot& root) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    root.attachTo(engine);
    engine.addImageProvider(QStringLiteral("ad"), new AdImageProvider(root.http(), root.adverts()));
    registerFonts();
}

QQuickWindow* loadMainWindow(QQmlApplicationEngine& engine) {
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Pizarra/Main.qml")));
    // The first load gives an application engine a file selector, which then looks for a variant
    // of every URL the engine resolves, each picture a refresh changes included: a search of the
    // resources and the disk per picture, a tenth of a refresh. Nothing this program ships has
    // variants.
    for (QQmlAbstractUrlInterceptor* interceptor : engine.urlInterceptors())
        engine.removeUrlInterceptor(interceptor);
    return engine.rootObjects().isEmpty()
               ? nullptr
               : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
}

QString logFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("pizarra.log"));
}

namespace {

// A few megabytes: weeks of a failing network at one line per refresh, without filling a disk.
constexpr qint64 kLogFileLimit = 4 * 1024 * 1024;

RotatingLogFile& logFile() {
    static RotatingLogFile file(logFilePath(), kLogFileLimit);
    return file;
}

// One line, with its time, to stderr (with its journal priority under systemd) and to the file.
void emitLine(QtMsgType type, const QString& text) {
    // Under systemd the journal reads each line's priority from a "<N>" prefix (so that
    // journalctl -p warning shows the failures only); the log file keeps its plain lines.
    static const bool journal = stderrIsJournal();
    const QByteArray line =
        (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' + text + u'\n').toUtf8();
    const QByteArray errLine = journal ? journalPrefix(type) + line : line;
    std::fwrite(errLine.constData(), 1, static_cast<size_t>(errLine.size()), stderr);
    static bool reported = false;
    if (!logFile().write(line) && !reported) {
        reported = true;
        std::fprintf(stderr, "pizarra: cannot write the log file %s\n",
                     qPrintable(logFile().path()));
    }
}

// Repeats of one line are folded in both places alike (a flood of one message wrote hundreds of
// megabytes to the journal and rotated the log file's history away).
struct LogState {
    QMutex mutex;
    RepeatedLines repeats;
    QElapsedTimer clock;
    QtMsgType lastType = QtInfoMsg;
};

LogState& logState() {
    static LogState state;
    return state;
}

void writeFolded(LogState& state, QtMsgType type, const QString& text) {
    if (!state.clock.isValid())
        state.clock.start();
    const bool wasCounting = state.repeats.counting();
    for (const QString& out : state.repeats.take(text, state.clock.elapsed()))
        emitLine(out == text ? type : state.lastType, out);
    state.lastType = type;
    if (wasCounting || !state.repeats.counting())
        return;
    // A count began: it is written within an interval even if the repeats stop and nothing else
    // is logged (the handler may run on any thread; the clock runs on the application's).
    if (QCoreApplication* app = QCoreApplication::instance()) {
        const int interval = int(state.repeats.intervalMs());
        QMetaObject::invokeMethod(
            app,
            [app, interval] {
                QTimer::singleShot(interval + 50, app, [] {
                    LogState& s = logState();
                    QMutexLocker lock(&s.mutex);
                    if (auto text = s.repeats.due(s.clock.elapsed()))
                        emitLine(s.lastType, *text);
                });
            },
            Qt::QueuedConnection);
    }
}

void writeLine(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogState& state = logState();
    const QString text = qFormatLogMessage(type, context, message);
    QMutexLocker lock(&state.mutex);
    writeFolded(state, type, text);
}

} // namespace

void installLogFile() {
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{type}: %{message}"));
    qInstallMessageHandler(writeLine);
}

void reportConfigurationError(const QString& message) {
    // One plain line for whoever started the program by hand, at error priority in the journal
    // (journalctl -p warning shows it), and the same in the log file, where the operator looks.
    const QByteArray line = (QStringLiteral("pizarra: ") + message + u'\n').toUtf8();
    const QByteArray errLine = stderrIsJournal() ? journalPrefix(QtCriticalMsg) + line : line;
    std::fwrite(errLine.constData(), 1, static_cast<size_t>(errLine.size()), stderr);
    std::fflush(stderr);
    logFile().write((QDateTime::currentDateTime().toString(Qt::ISODateWithMs) +
                     QStringLiteral(" pizarra.app: critical: configuration error: ") + message +
                     u'\n')
                        .toUtf8());
}

} // namespace pizarra
