// A full-screen board with no display to show on: it says so once, on stderr and in its log, ends
// with the "try again later" status that its user unit waits on, and draws nothing offscreen.

#include "support_e2e.h"

#include <QDirIterator>
#include <QtTest>

using namespace e2e;

namespace {

constexpr int kNoDisplayStatus = 75; // EX_TEMPFAIL

// Every file a run left anywhere in its device's folders, but its log.
QStringList filesBesidesTheLog(const Device& device) {
    QStringList found;
    QDirIterator it(device.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.endsWith(u"/pizarra.log"))
            found << file;
    }
    return found;
}

} // namespace

class TstHeadless : public QObject {
    Q_OBJECT
private slots:
    void fullscreenWithoutDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment"); // NAME=value pairs set on top of none
        QTest::addColumn<QString>("why");

        const QStringList demo{"--demo", "--fullscreen"};
        const QStringList real{"--fullscreen", "--service-url", "https://results.example.net"};
        QTest::newRow("no display at all")
            << demo << QStringList{} << u"neither DISPLAY nor WAYLAND_DISPLAY is set"_qs;
        QTest::newRow("a real service, no display")
            << real << QStringList{} << u"neither DISPLAY nor WAYLAND_DISPLAY is set"_qs;
        QTest::newRow("an X display that is not there")
            << demo << QStringList{"DISPLAY=:64999"} << u"the X display :64999 cannot be opened"_qs;
        QTest::newRow("a Wayland display that is not there")
            << demo << QStringList{"WAYLAND_DISPLAY=wayland-none"}
            << u"the Wayland display wayland-none cannot be opened"_qs;
        QTest::newRow("Qt told to use X, no X")
            << demo << QStringList{"QT_QPA_PLATFORM=xcb"} << u"DISPLAY is not set"_qs;
    }

    void fullscreenWithoutDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, why);
        Device device;
        QVERIFY(device.isValid());
        RunOptions options;
        options.noDisplay = true;
        for (const QString& pair : environment)
            options.extraEnv.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        const Run run = runPizarra(device, arguments, options);
        QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
        QVERIFY2(run.exitCode == kNoDisplayStatus, qPrintable(run.describe()));

        // One line, naming the cause and what happens next.
        const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1, qPrintable(run.err));
        const QString line = lines.constFirst();
        QVERIFY2(line.contains(u"no display to show the full-screen board on"_qs),
                 qPrintable(line));
        QVERIFY2(line.contains(why), qPrintable(line));
        QVERIFY2(line.contains(u"status 75"_qs), qPrintable(line));
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));

        // The same line in its log, and nothing else written: no screenshot anywhere.
        const QString application =
            arguments.contains(u"--demo"_qs) ? u"pizarra-demo"_qs : u"pizarra"_qs;
        QFile log(device.path(u"data/Pizarra/%1/pizarra.log"_qs.arg(application)));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        QCOMPARE(QString::fromUtf8(log.readAll()).trimmed(), line);
        QVERIFY2(filesBesidesTheLog(device).isEmpty(),
                 qPrintable(filesBesidesTheLog(device).join(u'\n')));
    }

    // A screenshot needs no display: it is still drawn offscreen, full-screen or not.
    void screenshotStillOffscreen() {
        Device device;
        QVERIFY(device.isValid());
        RunOptions options;
        options.noDisplay = true;
        const QString shot = device.path(u"shot.png"_qs);
        const Run run = runPizarra(
            device, {"--demo", "--fullscreen", "--screenshot", shot, "--after", "0"}, options);
        QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(run.describe()));
        QVERIFY2(run.exitCode == 0, qPrintable(run.describe()));
        QCOMPARE(screenshotLine(run), shot);
        QVERIFY(!QImage(shot).isNull());
    }
};

QTEST_GUILESS_MAIN(TstHeadless)
#include "tst_headless.moc"
