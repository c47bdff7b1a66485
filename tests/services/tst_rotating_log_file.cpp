#include "private_modes.h"
#include "rotating_log_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using pizarra::RotatingLogFile;

class TestRotatingLogFile : public QObject {
    Q_OBJECT
private slots:
    // A month of lines never holds more than the current file and one older one, each within the
    // limit, and the newest line is always in the current file.
    void staysWithinItsLimit() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logs/pizarra.log"));
        RotatingLogFile log(path, 1000);
        QByteArray last;
        for (int i = 0; i < 500; ++i) {
            last = QByteArray("line ") + QByteArray::number(i) + QByteArray(40, '.') + '\n';
            QVERIFY(log.write(last));
        }
        QFile current(path);
        QFile older(path + QStringLiteral(".1"));
        QVERIFY(current.open(QIODevice::ReadOnly));
        QVERIFY(older.open(QIODevice::ReadOnly));
        QVERIFY(current.size() <= 1000);
        QVERIFY(older.size() <= 1000);
        QVERIFY(current.readAll().endsWith(last));
        QCOMPARE(dir.path() + QStringLiteral("/logs"),
                 QFileInfo(path).absolutePath()); // the folder was made
    }

    void aLineLongerThanTheLimitIsStillWritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pizarra.log"));
        RotatingLogFile log(path, 10);
        QVERIFY(log.write(QByteArray(50, 'x')));
        QVERIFY(log.write("next\n"));
        QFile current(path);
        QVERIFY(current.open(QIODevice::ReadOnly));
        QCOMPARE(current.readAll(), QByteArray("next\n"));
    }

    // The log is the user's own: 0600 in a 0700 folder, whatever the umask, and an older log
    // left open to others is closed to them at the next line.
    void privateWhateverTheUmask_data() { pizarra::test::addUmaskRows(); }
    void privateWhateverTheUmask() {
        QFETCH(int, mask);
        QFETCH(bool, leftOpenBefore);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data/Pizarra/pizarra"));
        const QString path = folder + QStringLiteral("/pizarra.log");
        if (leftOpenBefore) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
            QFile older(path);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.close();
            QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6644)));
            QCOMPARE(pizarra::test::modeOf(folder), 0755);
            QCOMPARE(pizarra::test::modeOf(path), 0644);
        }
        const pizarra::test::ScopedUmask umask(mask);
        RotatingLogFile log(path, 1000);
        QVERIFY(log.write("first\n"));
        QCOMPARE(pizarra::test::modeOf(folder), 0700);
        QCOMPARE(pizarra::test::modeOf(path), 0600);
        if (!leftOpenBefore) {
            // Folders it had to make above its own are private too.
            QCOMPARE(pizarra::test::modeOf(dir.filePath(QStringLiteral("data/Pizarra"))), 0700);
            QCOMPARE(pizarra::test::modeOf(dir.filePath(QStringLiteral("data"))), 0700);
        }
        // The file that rotation starts is private as well.
        QVERIFY(log.write(QByteArray(2000, 'x') + '\n'));
        QVERIFY(log.write("after rotation\n"));
        QVERIFY(QFile::exists(path + QStringLiteral(".1")));
        QCOMPARE(pizarra::test::modeOf(path), 0600);
        QCOMPARE(pizarra::test::modeOf(path + QStringLiteral(".1")), 0600);
    }

    void unwritablePlaceFailsQuietly() {
        QTemporaryDir dir;
        // A folder where the file should be.
        const QString path = dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(path));
        RotatingLogFile log(path, 1000);
        QVERIFY(!log.write("lost\n"));
    }
};

QTEST_GUILESS_MAIN(TestRotatingLogFile)
#include "tst_rotating_log_file.moc"
