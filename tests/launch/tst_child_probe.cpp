// Questions asked in a child process: the answer comes back whole, and a child that crashes,
// fails, hangs or babbles costs only the answer, never the asking process or a zombie.

#include "child_probe.h"
#include "gl_probe.h"

#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ChildProbe::Question)

namespace {

// True when this process has no child left, running or unreaped.
bool noChildLeft() {
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace

class TstChildProbe : public QObject {
    Q_OBJECT
private slots:
    void answers_data() {
        QTest::addColumn<ChildProbe::Question>("question");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure"); // a part of the failure text; empty: an answer
        QTest::addColumn<int>("deadlineMs");  // long where the child is expected to end

        const QByteArray renderer = "Gllvmpipe (LLVM 15.0.6, 256 bits)";
        QTest::newRow("an answer") << ChildProbe::Question([renderer] { return renderer; })
                                   << renderer << QString() << 30'000;
        QTest::newRow("an empty answer") << ChildProbe::Question([] { return QByteArray(); })
                                         << QByteArray() << QString() << 30'000;
        const QByteArray bytes = QByteArray(40'000, '\0') + "\xff\n end";
        QTest::newRow("bytes of any kind, more than a pipe holds")
            << ChildProbe::Question([bytes] { return bytes; }) << bytes << QString() << 30'000;
        QTest::newRow("a crash") << ChildProbe::Question([]() -> QByteArray {
            std::raise(SIGSEGV);
            return "never";
        }) << QByteArray() << u"ended by signal 11"_qs
                                 << 30'000;
        QTest::newRow("a failure") << ChildProbe::Question([]() -> QByteArray { ::_exit(3); })
                                   << QByteArray() << u"exited with status 3"_qs << 30'000;
        QTest::newRow("a hang") << ChildProbe::Question([]() -> QByteArray {
            ::pause();
            return "never";
        }) << QByteArray() << u"no answer within 300 ms"_qs
                                << 300;
        QTest::newRow("an answer too long to be one")
            << ChildProbe::Question([] { return QByteArray(200'000, 'x'); }) << QByteArray()
            << u"an unreadable answer"_qs << 30'000;
    }

    void answers() {
        QFETCH(ChildProbe::Question, question);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        QFETCH(int, deadlineMs);
        {
            ChildProbe probe(question);
            const ChildProbe::Answer got = probe.wait(std::chrono::milliseconds(deadlineMs));
            if (failure.isEmpty()) {
                QVERIFY2(got.failure.isEmpty(), qPrintable(got.failure));
                QCOMPARE(got.bytes, std::optional<QByteArray>(answer));
            } else {
                QVERIFY(!got.bytes);
                QVERIFY2(got.failure.contains(failure), qPrintable(got.failure));
            }
            // Asked again, the same answer, without waiting for a child that is gone.
            const ChildProbe::Answer again = probe.wait(0ms);
            QCOMPARE(again.bytes, got.bytes);
            QCOMPARE(again.failure, got.failure);
            QVERIFY(noChildLeft());
        }
    }

    // A probe never waited for ends its child when it goes.
    void unaskedChildIsEnded() {
        {
            ChildProbe probe([]() -> QByteArray {
                ::pause();
                return "never";
            });
            QVERIFY(!noChildLeft());
        }
        QVERIFY(noChildLeft());
    }

    // The real probe with no display to probe: a plain "no OpenGL", not a failure.
    void openGlProbeWithoutADisplay() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("DISPLAY");
        char name[] = "tst_child_probe";
        char* argv[] = {name, nullptr};
        const std::unique_ptr<ChildProbe> probe = startOpenGlProbe(1, argv);
        const OpenGlProbeResult result = openGlProbeResult(*probe, kOpenGlProbeDeadline);
        QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
        QCOMPARE(result.renderer, std::nullopt);
        QVERIFY(noChildLeft());
    }
};

// No application object: forking is meant for a process that has one thread, as at the top of
// main.
QTEST_APPLESS_MAIN(TstChildProbe)
#include "tst_child_probe.moc"
