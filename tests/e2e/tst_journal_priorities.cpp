// Under systemd (JOURNAL_STREAM naming the file that stderr is) each log line on stderr starts
// with its syslog priority; the log file, and stderr elsewhere, keep plain lines.

#include "support_e2e.h"

#include <QFile>
#include <QTcpServer>
#include <QtTest>

#include <sys/stat.h>

using namespace e2e;

class TstJournalPriorities : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void configurationErrorAtErrorPriority();
};

namespace {

// JOURNAL_STREAM as systemd sets it for a process whose stderr is file, or one naming another
// file (inherited while stderr went elsewhere).
QString journalStream(const QString& file, bool journal) {
    struct stat st {};
    if (stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return QStringLiteral("%1:%2").arg(st.st_dev).arg(journal ? st.st_ino : st.st_ino + 1);
}

} // namespace

void TstJournalPriorities::lines_data() {
    QTest::addColumn<bool>("journal");
    QTest::newRow("stderr is the journal") << true;
    QTest::newRow("stderr is not the journal") << false;
}

void TstJournalPriorities::lines() {
    QFETCH(bool, journal);
    Device device;
    QVERIFY(device.isValid());
    // A service that refuses connections: every fetch fails, which is logged as a warning.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QString errFile = device.path(QStringLiteral("stderr.txt"));
    QFile(errFile).open(QIODevice::WriteOnly);
    struct stat st {};
    QVERIFY(stat(QFile::encodeName(errFile).constData(), &st) == 0);
    QProcessEnvironment env = device.environment();
    // Elsewhere than under systemd the variable may be inherited while stderr went elsewhere.
    env.insert(QStringLiteral("JOURNAL_STREAM"),
               journal ? QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino)
                       : QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino + 1));
    // Signed in, so that the board fetches.
    {
        QDir().mkpath(device.configDir() + QStringLiteral("/Pizarra"));
        QFile settings(device.settingsFile(QStringLiteral("pizarra")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nloggedIn2=true\nselectedScreen2=animalitos\nidUsuario2=7\n");
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(device.path());
    process.setStandardErrorFile(errFile, QIODevice::Append);
    process.start(kPizarra, {"--service-url", QStringLiteral("http://127.0.0.1:%1").arg(closedPort),
                             "--size", "320x180", "--screenshot", "shot.png", "--after", "3"});
    QVERIFY(process.waitForFinished(120'000));
    QCOMPARE(process.exitCode(), 0);

    QFile err(errFile);
    QVERIFY(err.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = err.readAll().trimmed().split('\n');
    QFile log(device.path(QStringLiteral("data/Pizarra/pizarra/pizarra.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> logLines = log.readAll().trimmed().split('\n');

    bool warningSeen = false;
    for (const QByteArray& line : lines) {
        // Lines that are not the board's log (a sanitizer runtime's report summary, say) are
        // not ours to prefix.
        if (!line.startsWith('<') && !logLines.contains(line))
            continue;
        const bool warning = line.contains(" warning: ");
        warningSeen = warningSeen || warning;
        if (!journal) {
            QVERIFY2(!line.startsWith('<'), line.constData());
            continue;
        }
        if (warning)
            QVERIFY2(line.startsWith("<4>"), line.constData());
        else if (line.contains(" info: "))
            QVERIFY2(line.startsWith("<6>"), line.constData());
        else
            QVERIFY2(QRegularExpression(QStringLiteral("^<[0-7]>"))
                         .match(QString::fromUtf8(line))
                         .hasMatch(),
                     line.constData());
        // The same line, without its prefix, is in the log file.
        QVERIFY2(logLines.contains(line.mid(3)), line.constData());
    }
    QVERIFY2(warningSeen, lines.join('\n').constData());
    for (const QByteArray& line : logLines)
        QVERIFY2(!line.startsWith('<'), line.constData());
}

// A start refused for its configuration (exit 2, not retried by the unit) is an error in the
// journal, so that journalctl -p warning shows it.
void TstJournalPriorities::configurationErrorAtErrorPriority() {
    Device device;
    QVERIFY(device.isValid());
    const QString errFile = device.path(QStringLiteral("stderr.txt"));
    QFile(errFile).open(QIODevice::WriteOnly);
    QProcessEnvironment env = device.environment();
    const QString stream = journalStream(errFile, true);
    QVERIFY(!stream.isEmpty());
    env.insert(QStringLiteral("JOURNAL_STREAM"), stream);
    env.insert(QStringLiteral("PIZARRA_SERVICE_URL"), QStringLiteral("http://results.example"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(device.path());
    process.setStandardErrorFile(errFile, QIODevice::Append);
    process.start(kPizarra, {"--fullscreen"});
    QVERIFY(process.waitForFinished(120'000));
    QCOMPARE(process.exitCode(), 2);
    QFile err(errFile);
    QVERIFY(err.open(QIODevice::ReadOnly));
    const QByteArray text = err.readAll();
    QVERIFY2(text.startsWith("<3>pizarra: unusable service URL"), text.constData());
}

QTEST_GUILESS_MAIN(TstJournalPriorities)
#include "tst_journal_priorities.moc"
