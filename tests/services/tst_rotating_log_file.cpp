#include "rotating_log_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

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
    void privateWhateverTheUmask_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("leftOpenBefore");
        QTest::newRow("umask 022") << 022 << false;
        QTest::newRow("umask 000") << 0 << false;
        QTest::newRow("umask 077") << 077 << false;
        QTest::newRow("umask 277, no write bit for the owner") << 0277 << false;
        QTest::newRow("older 0644 log in a 0755 folder") << 022 << true;
    }
    void privateWhateverTheUmask() {
        QFETCH(int, mask);
        QFETCH(bool, leftOpenBefore);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data/Pizarra/pizarra"));
        const QString path = folder + QStringLiteral("/pizarra.log");
        const auto permissions = [](const QString& file) {
            struct stat info {};
            return ::stat(QFile::encodeName(file).constData(), &info) == 0
                       ? int(info.st_mode & 07777)
                       : -1;
        };
        if (leftOpenBefore) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
            QFile older(path);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.close();
            QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6644)));
            QCOMPARE(permissions(folder), 0755);
            QCOMPARE(permissions(path), 0644);
        }
        const mode_t previous = ::umask(mode_t(mask));
        const auto restore = qScopeGuard([previous] { ::umask(previous); });
        RotatingLogFile log(path, 1000);
        QVERIFY(log.write("first\n"));
        QCOMPARE(permissions(folder), 0700);
        QCOMPARE(permissions(path), 0600);
        if (!leftOpenBefore) {
            // Folders it had to make above its own are private too.
            QCOMPARE(permissions(dir.filePath(QStringLiteral("data/Pizarra"))), 0700);
            QCOMPARE(permissions(dir.filePath(QStringLiteral("data"))), 0700);
        }
        // The file that rotation starts is private as well.
        QVERIFY(log.write(QByteArray(2000, 'x') + '\n'));
        QVERIFY(log.write("after rotation\n"));
        QVERIFY(QFile::exists(path + QStringLiteral(".1")));
        QCOMPARE(permissions(path), 0600);
        QCOMPARE(permissions(path + QStringLiteral(".1")), 0600);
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
