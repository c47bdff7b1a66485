#pragma once

// Running the built programs as a user would: each pizarra run on a device of its own (a fresh
// home, settings and data folder), and reading what it drew from the PNG it wrote.

#include "program_launch.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace e2e {

inline const QString kPizarra = QStringLiteral(PIZARRA_EXE);
inline const QString kDemoService = QStringLiteral(PIZARRA_DEMO_SERVICE_EXE);

inline constexpr QRgb kBackground = 0xFF777DF2;
inline constexpr QRgb kWhite = 0xFFFFFFFF;

// A display's own folders: nothing of the real user's settings is read or written.
class Device {
public:
    Device() { m_dir.setAutoRemove(true); }
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString& relative = {}) const {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }
    QString configDir() const { return path(QStringLiteral("config")); }
    QString settingsFile(const QString& application) const {
        return QDir(configDir()).filePath(QStringLiteral("Pizarra/%1.ini").arg(application));
    }

    // Offscreen unless told to run as on a machine with no display at all.
    QProcessEnvironment environment(bool noDisplay = false) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
        // Qt wants the runtime folder private to the user; the temporary folder is.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path());
        // The display's configuration comes from its own folder only, never from the machine
        // that runs the tests.
        for (const char* name :
             {"PIZARRA_SERVICE_URL", "PIZARRA_STATUS_LISTEN", "PIZARRA_STATUS_TOKEN_FILE"})
            env.remove(QLatin1String(name));
        if (noDisplay) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                env.remove(QLatin1String(name));
        } else {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        return env;
    }

private:
    QTemporaryDir m_dir;
};

struct Run {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString out;
    QString err;

    QString describe() const {
        return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3").arg(exitCode).arg(out, err);
    }
};

struct RunOptions {
    bool noDisplay = false;
    QString workingDirectory;     // empty: the device's folder
    QProcessEnvironment extraEnv; // set on top of the device's environment
    QString program;              // empty: the built pizarra
};

inline Run runPizarra(const Device& device, const QStringList& arguments,
                      const RunOptions& options = {}) {
    QProcess process;
    QProcessEnvironment env = device.environment(options.noDisplay);
    env.insert(options.extraEnv);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(options.workingDirectory.isEmpty() ? device.path()
                                                                   : options.workingDirectory);
    testsupport::startProgram(process, options.program.isEmpty() ? kPizarra : options.program,
                              arguments);
    Run run;
    run.finished = process.waitForStarted(30'000) && process.waitForFinished(120'000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(10'000);
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// A copy of the built pizarra alone in a folder of the device, with copies of the given files
// beside it (its modules, or others under their names: {file to copy, name it takes}). Empty
// when a copy fails.
inline QString lonePizarra(const Device& device,
                           const QList<QPair<QString, QString>>& beside = {}) {
    const QDir dir(device.path(QStringLiteral("program")));
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    const QString program = dir.filePath(QFileInfo(kPizarra).fileName());
    if (!QFile::copy(kPizarra, program))
        return {};
    for (const auto& [file, name] : beside) {
        if (!QFile::copy(file, dir.filePath(name)))
            return {};
    }
    return program;
}

// The program's own complaint on stderr (the line that begins "pizarra: "), or empty.
inline QString complaint(const Run& run) {
    static const QRegularExpression line(QStringLiteral("^pizarra: .*$"),
                                         QRegularExpression::MultilineOption);
    return line.match(run.err).captured(0);
}

// The path a "Screenshot written to" line names, or empty.
inline QString screenshotLine(const Run& run) {
    static const QRegularExpression line(QStringLiteral("^Screenshot written to (.+)$"),
                                         QRegularExpression::MultilineOption);
    const auto match = line.match(run.out);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The standalone results service on a free loopback port, stopped when this goes away.
class ResultsService {
public:
    ~ResultsService() { stop(); }

    // Empty URL when it did not come up; what it said is in output().
    QUrl start() {
        m_process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process->setProcessEnvironment(env);
        testsupport::startProgram(*m_process, kDemoService,
                                  {QStringLiteral("--port"), QStringLiteral("0")});
        if (!m_process->waitForStarted(30'000))
            return {};
        static const QRegularExpression urlLine(
            QStringLiteral("results service at (http://127\\.0\\.0\\.1:\\d+)"));
        while (m_process->state() == QProcess::Running) {
            const auto match = urlLine.match(QString::fromLocal8Bit(m_output));
            if (match.hasMatch())
                return QUrl(match.captured(1));
            if (!m_process->waitForReadyRead(30'000))
                break;
            m_output += m_process->readAllStandardOutput();
        }
        return {};
    }

    QByteArray output() const { return m_output; }

    void stop() {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(30'000)) {
            m_process->kill();
            m_process->waitForFinished(10'000);
        }
    }

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
};

// Share of the pixels of an area that are exactly one colour.
inline double share(const QImage& image, const QRect& area, QRgb colour) {
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty())
        return 0;
    qint64 hits = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            hits += image.pixel(x, y) == colour;
    return double(hits) / (qint64(r.width()) * r.height());
}

// The board frame in window fractions: header bar H/14, a gap of H/100 + H/70, then the panel
// strip H/1.25 tall.
struct BoardGeometry {
    int w;
    int h;
    explicit BoardGeometry(const QImage& image) : w(image.width()), h(image.height()) {}
    QRect headerMargin() const { return QRect(0, 0, w, qMax(1, h / 100 - 1)); }
    QRect gapBelowHeader() const {
        const int top = int(h / 14.0) + 2;
        const int bottom = int(h / 14.0 + h / 100.0 + h / 70.0) - 2;
        return QRect(0, top, w, bottom - top + 1);
    }
    QRect strip() const {
        const int top = int(h / 14.0 + h / 100.0 + h / 70.0) + 1;
        return QRect(0, top, w, int(h / 1.25) - 2);
    }
};

// The most background-coloured row inside an area, as a share of its width.
inline double bestBackgroundRow(const QImage& image, const QRect& area) {
    double best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        best = qMax(best, share(image, QRect(area.left(), y, area.width(), 1), kBackground));
    return best;
}

} // namespace e2e
