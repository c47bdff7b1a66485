#pragma once

// The real pizarra and pizarra-ctl on a display of their own: a fresh home, settings, data
// folder and a private runtime folder (where the control socket lives), so that nothing of the
// machine's user is read or written and two tests never meet.

#include "costly_check.h"
#include "program_launch.h"
#include "support_e2e.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

namespace controltest {

inline const QString kPizarra = QStringLiteral(PIZARRA_EXE);
inline const QString kCtl = QStringLiteral(PIZARRA_CTL_EXE);

using CtlRun = e2e::Run;

class ShopDisplay {
public:
    ~ShopDisplay() { stopBoard(); }

    QString path(const QString& relative) const { return m_device.path(relative); }
    // The device's own folder, private as a runtime folder must be.
    QString runtimeDir() const { return m_device.path(); }
    QString configDir() const { return m_device.configDir(); }
    QString settingsFile(bool demo = false) const {
        return m_device.settingsFile(demo ? QStringLiteral("pizarra-demo")
                                          : QStringLiteral("pizarra"));
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = m_device.environment();
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // Everything the board logs, debug lines included: a password must be in none of them.
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("pizarra.*.debug=true;qt.qpa.*=false"));
        env.remove(QStringLiteral("PIZARRA_SERVICE_URL"));
        return env;
    }

    // Starts the board and waits until its control interface answers.
    bool startBoard(const QStringList& arguments) {
        m_board = std::make_unique<QProcess>();
        m_board->setProcessEnvironment(environment());
        m_board->setWorkingDirectory(m_device.path());
        // To files, not pipes: a board that nobody reads from never blocks on its output.
        m_board->setStandardOutputFile(path(QStringLiteral("board.out")), QIODevice::Append);
        m_board->setStandardErrorFile(path(QStringLiteral("board.err")), QIODevice::Append);
        testsupport::startProgram(
            *m_board, kPizarra,
            arguments + QStringList{QStringLiteral("--size"), QStringLiteral("640x360")});
        if (!m_board->waitForStarted(30'000))
            return false;
        const bool demo = arguments.contains(QStringLiteral("--demo"));
        const QDeadlineTimer deadline(120'000);
        while (!deadline.hasExpired() && m_board->state() == QProcess::Running) {
            if (ctl(demo ? QStringList{QStringLiteral("--demo"), QStringLiteral("status")}
                         : QStringList{QStringLiteral("status")})
                    .exitCode == 0)
                return true;
            m_board->waitForFinished(100);
        }
        return false;
    }
    void stopBoard() {
        if (!m_board || m_board->state() == QProcess::NotRunning)
            return;
        m_board->terminate();
        if (!m_board->waitForFinished(30'000)) {
            m_board->kill();
            m_board->waitForFinished(10'000);
        }
    }
    QProcess* board() const { return m_board.get(); }
    // What the boards wrote to their standard output and error so far.
    QByteArray boardOutput() const {
        QByteArray all;
        for (const char* name : {"board.out", "board.err"}) {
            QFile file(path(QString::fromLatin1(name)));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    CtlRun ctl(const QStringList& arguments, const QByteArray& input = {},
               const QProcessEnvironment& extra = {}) const {
        QProcess process;
        QProcessEnvironment env = environment();
        env.insert(extra);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_device.path());
        testsupport::startProgram(process, kCtl, arguments);
        CtlRun run;
        if (!process.waitForStarted(30'000))
            return run;
        run.finished = true;
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120'000)) {
            process.kill();
            process.waitForFinished(10'000);
            return run;
        }
        run.status = process.exitStatus();
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        run.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return run;
    }

    // The board's status document, through pizarra-ctl; empty when it did not answer.
    QJsonObject status(bool demo = false) const {
        const CtlRun run =
            ctl(demo ? QStringList{QStringLiteral("--demo"), QStringLiteral("status")}
                     : QStringList{QStringLiteral("status")});
        if (run.exitCode != 0)
            return {};
        return QJsonDocument::fromJson(run.out.toUtf8()).object();
    }
    // Waits until the board reports screen (and, when given, the signed-in flag).
    bool waitForScreen(const QString& screen, std::optional<bool> signedIn = std::nullopt,
                       bool demo = false) const {
        // Each check runs pizarra-ctl: a program start, not asked for every few milliseconds.
        return QTest::qWaitFor(
            testsupport::checkedEvery(
                100,
                [&] {
                    const QJsonObject s = status(demo);
                    return s.value(QStringLiteral("screen")).toString() == screen &&
                           (!signedIn || s.value(QStringLiteral("signedIn")).toBool() == *signedIn);
                }),
            60'000);
    }

    // The device settings as a board would load them now.
    QVariant stored(const QString& key, bool demo = false) const {
        QSettings settings(settingsFile(demo), QSettings::IniFormat);
        return settings.value(key);
    }
    void store(const QString& key, const QVariant& value) const {
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    // Every file under the display's folders that holds text.
    QStringList filesHolding(const QByteArray& text) const {
        QStringList found;
        QDirIterator it(m_device.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                found << file.fileName();
        }
        return found;
    }

private:
    e2e::Device m_device;
    std::unique_ptr<QProcess> m_board;
};

} // namespace controltest
