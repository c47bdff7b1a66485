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
