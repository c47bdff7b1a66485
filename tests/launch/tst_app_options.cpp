// The command line of the pizarra program: what it accepts, and what it refuses with a message.

#include "app_options.h"

#include <QtTest>

#include <functional>

using namespace pizarra;

// Lets AppOptions travel through a test data column, which stores values by their metatype. The
// macro specialises a Qt template, so it stands outside any namespace and spells out the full type
// name.
Q_DECLARE_METATYPE(pizarra::AppOptions)

namespace {

// Puts the program name in front, as in argv, so the rows list only what a user types after it:
// {"--demo"} is parsed as {"pizarra", "--demo"}.
OptionsOutcome parse(const QStringList& arguments) {
    return parseAppOptions(QStringList{QStringLiteral("pizarra")} + arguments);
}

// Starts from default options and applies one change, so a row states only what its arguments
// should alter. The fields it leaves out are expected at their defaults, which also catches an
// option that sets a field of another.
AppOptions with(const std::function<void(AppOptions&)>& change) {
    AppOptions o;
    change(o);
    return o;
}

} // namespace

class TstAppOptions : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls a function's _data partner first, then runs the function once for each row
    // that it added.
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void helpNamesEveryOption();
};

void TstAppOptions::accepted_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<AppOptions>("expected");

    QTest::newRow("nothing") << QStringList{} << AppOptions{};
    // The address is expected exactly as typed: the final slash stays here, and the kiosk row
    // below, which has none, gets none added.
    QTest::newRow("service url") << QStringList{"--service-url", "https://results.example/"}
                                 << with(
                                        [](auto& o) { o.serviceUrl = "https://results.example/"; });
    QTest::newRow("service url inline")
        << QStringList{"--service-url=http://127.0.0.1:8080"}
        << with([](auto& o) { o.serviceUrl = "http://127.0.0.1:8080"; });
    QTest::newRow("demo") << QStringList{"--demo"} << with([](auto& o) { o.demo = true; });
    QTest::newRow("screenshot") << QStringList{"--screenshot", "out.png"}
                                << with([](auto& o) { o.screenshotFile = "out.png"; });
    // The arguments arrive already split, so a blank inside a value is an ordinary character and
    // needs no quoting.
    QTest::newRow("screenshot inline") << QStringList{"--screenshot=/tmp/a b.png"}
                                       << with([](auto& o) { o.screenshotFile = "/tmp/a b.png"; });
    // Only the first "=" separates the option from its value.
    QTest::newRow("equals sign inside an inline value")
        << QStringList{"--screenshot=shot=1.png"}
        << with([](auto& o) { o.screenshotFile = "shot=1.png"; });
    QTest::newRow("size") << QStringList{"--size", "1920x1080"}
                          << with([](auto& o) { o.size = QSize(1920, 1080); });
    QTest::newRow("size inline") << QStringList{"--size=1280x720"}
                                 << with([](auto& o) { o.size = QSize(1280, 720); });
    QTest::newRow("size smallest")
        << QStringList{"--size", "10x10"} << with([](auto& o) { o.size = QSize(10, 10); });
    // Both limits are inclusive. The refused rows go one past each side in turn, 7681x4320 and
    // 7680x4321.
    QTest::newRow("size largest") << QStringList{"--size", "7680x4320"}
                                  << with([](auto& o) { o.size = QSize(7680, 4320); });
    // Taller than wide is fine as long as each side keeps its own limit: 1920 is under 4320. The
    // 8K size turned on its side is refused because its height, 7680, is not.
    QTest::newRow("size tall and narrow")
        << QStringList{"--size", "1080x1920"} << with([](auto& o) { o.size = QSize(1080, 1920); });
    QTest::newRow("after whole") << QStringList{"--after", "2"}
                                 << with([](auto& o) { o.afterSeconds = 2; });
    QTest::newRow("after fraction inline")
        << QStringList{"--after=0.5"} << with([](auto& o) { o.afterSeconds = 0.5; });
    // Zero is a value in its own right and must not be taken for a missing one.
    QTest::newRow("after zero") << QStringList{"--after", "0"}
                                << with([](auto& o) { o.afterSeconds = 0; });
    // The upper limit is inclusive; 3601 is among the refused rows.
    QTest::newRow("after one hour")
        << QStringList{"--after", "3600"} << with([](auto& o) { o.afterSeconds = 3600; });
    QTest::newRow("fullscreen") << QStringList{"--fullscreen"}
                                << with([](auto& o) { o.fullscreen = true; });
    QTest::newRow("renderer software")
        << QStringList{"--renderer", "software"}
        << with([](auto& o) { o.renderer = pizarra::RendererRequest::Software; });
    QTest::newRow("renderer opengl")
        << QStringList{"--renderer=opengl"}
        << with([](auto& o) { o.renderer = pizarra::RendererRequest::OpenGl; });
    QTest::newRow("renderer auto")
        << QStringList{"--renderer", "auto"}
        << with([](auto& o) { o.renderer = pizarra::RendererRequest::Auto; });
    // Help and version come back as flags with an empty error, like any other accepted option.
    QTest::newRow("help") << QStringList{"--help"} << with([](auto& o) { o.help = true; });
    QTest::newRow("help short") << QStringList{"-h"} << with([](auto& o) { o.help = true; });
    QTest::newRow("version") << QStringList{"--version"} << with([](auto& o) { o.version = true; });
    // Each option must consume its own value and no more: once "out.png" is taken, parsing has to
    // go on at "--size".
    QTest::newRow("demo screenshot together")
        << QStringList{"--demo", "--screenshot", "out.png", "--size", "1920x1080", "--after", "2"}
        << with([](auto& o) {
               o.demo = true;
               o.screenshotFile = "out.png";
               o.size = QSize(1920, 1080);
               o.afterSeconds = 2;
           });
    QTest::newRow("kiosk") << QStringList{"--fullscreen", "--service-url",
                                          "https://results.example"}
                           << with([](auto& o) {
                                  o.fullscreen = true;
                                  o.serviceUrl = "https://results.example";
                              });
    // A repeat is no error, even in mixed forms: 800x600 is stored first, then 1024x768 replaces
    // it.
    QTest::newRow("repeated option: the last wins")
        << QStringList{"--size", "800x600", "--size=1024x768"}
        << with([](auto& o) { o.size = QSize(1024, 768); });
}

// Compares field by field, so that a failure names the field that differs. A field without a line
// here is not compared; a new option needs its own line as well as its rows.
void TstAppOptions::accepted() {
    QFETCH(QStringList, arguments);
    QFETCH(AppOptions, expected);
    const OptionsOutcome out = parse(arguments);
    // Comes first because a failure ends the function: the options are compared only after a
    // successful parse, and a refusal shows its message.
    QCOMPARE(out.error, QString());
    const AppOptions& o = out.options;
    QCOMPARE(o.serviceUrl, expected.serviceUrl);
    QCOMPARE(o.demo, expected.demo);
    QCOMPARE(o.screenshotFile, expected.screenshotFile);
    QCOMPARE(o.size, expected.size);
    QCOMPARE(o.afterSeconds, expected.afterSeconds);
    QCOMPARE(o.fullscreen, expected.fullscreen);
    QCOMPARE(o.renderer, expected.renderer);
    QCOMPARE(o.help, expected.help);
    QCOMPARE(o.version, expected.version);
}

void TstAppOptions::refused_data() {
    QTest::addColumn<QStringList>("arguments");
    // A piece of the message the user sees: it names what is wrong.
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option") << QStringList{"--bogus"} << "--bogus";
    // The message has to quote the whole argument, value included, not just the name before the
    // "=".
    QTest::newRow("unknown inline option") << QStringList{"--bogus=1"} << "--bogus=1";
    // A single dash does not stand in for two; the one short form among the accepted rows is -h.
    QTest::newRow("single dash") << QStringList{"-demo"} << "-demo";
    QTest::newRow("stray argument") << QStringList{"extra"} << "extra";
    // Good options in front must not hide the bad one, and the message has to name the bad one.
    QTest::newRow("unknown after good ones")
        << QStringList{"--demo", "--size", "800x600", "--nope"} << "--nope";
    QTest::newRow("options are case-sensitive") << QStringList{"--DEMO"} << "--DEMO";

    // Nothing follows the option here. The next two rows treat an empty value in the same way, and
    // as there is no value to quote, the message names the option.
    QTest::newRow("service url missing") << QStringList{"--service-url"} << "--service-url";
    QTest::newRow("service url empty inline") << QStringList{"--service-url="} << "--service-url";
    QTest::newRow("service url empty") << QStringList{"--service-url", ""} << "--service-url";
    QTest::newRow("screenshot missing") << QStringList{"--screenshot"} << "--screenshot";
    QTest::newRow("screenshot empty inline") << QStringList{"--screenshot="} << "--screenshot";
    QTest::newRow("size missing") << QStringList{"--size"} << "--size";
    QTest::newRow("after missing") << QStringList{"--after"} << "--after";

    // From here on a value is present but wrong, so the message has to quote the value itself.
    QTest::newRow("size without height") << QStringList{"--size", "1920"} << "1920";
    QTest::newRow("size zero") << QStringList{"--size", "0x0"} << "0x0";
    // Has as many digits as the accepted 10x10, so the refusal has to come from the value and not
    // from the length.
    QTest::newRow("size zero, two digits") << QStringList{"--size", "00x00"} << "00x00";
    QTest::newRow("size zero width") << QStringList{"--size", "00x600"} << "00x600";
    QTest::newRow("size letters") << QStringList{"--size", "axb"} << "axb";
    QTest::newRow("size too wide") << QStringList{"--size", "99999x10"} << "99999x10";
    QTest::newRow("size too tall") << QStringList{"--size=800x16385"} << "800x16385";
    QTest::newRow("size one wider than 8K") << QStringList{"--size", "7681x4320"} << "7681x4320";
    QTest::newRow("size one taller than 8K") << QStringList{"--size", "7680x4321"} << "7680x4321";
    QTest::newRow("size 16384 square") << QStringList{"--size", "16384x16384"} << "16384x16384";
    QTest::newRow("size 8K on its side") << QStringList{"--size", "4320x7680"} << "4320x7680";
    QTest::newRow("size negative") << QStringList{"--size", "-800x600"} << "-800x600";
    QTest::newRow("size capital X") << QStringList{"--size", "800X600"} << "800X600";
    QTest::newRow("size with blanks") << QStringList{"--size", "800 x 600"} << "800 x 600";
    QTest::newRow("size empty inline") << QStringList{"--size="} << "--size";
    // This is 1920x1080 in Arabic-Indic digits, a size that is accepted in ASCII ones. A check
    // that goes by Unicode's idea of a digit would let it past.
    QTest::newRow("size in other digits")
        << QStringList{"--size", QString::fromUtf8("١٩٢٠x١٠٨٠")} << "--size";

    QTest::newRow("after not a number") << QStringList{"--after", "soon"} << "soon";
    QTest::newRow("after negative") << QStringList{"--after", "-1"} << "-1";
    QTest::newRow("after over an hour") << QStringList{"--after=3601"} << "3601";
    QTest::newRow("after not a number value") << QStringList{"--after", "nan"} << "nan";
    QTest::newRow("after infinite") << QStringList{"--after", "inf"} << "inf";
    // The decimal sign is a point, as in the accepted 0.5, whatever the user's language writes.
    QTest::newRow("after decimal comma") << QStringList{"--after", "2,5"} << "2,5";
    QTest::newRow("after empty inline") << QStringList{"--after="} << "--after";

    QTest::newRow("renderer unknown") << QStringList{"--renderer", "vulkan"} << "vulkan";
    QTest::newRow("renderer missing") << QStringList{"--renderer"} << "--renderer";
    // Values are matched by case, just as option names are: "opengl" is accepted above.
    QTest::newRow("renderer upper case") << QStringList{"--renderer=OpenGL"} << "OpenGL";

    QTest::newRow("flag with a value: demo") << QStringList{"--demo=yes"} << "--demo";
    QTest::newRow("flag with a value: fullscreen")
        << QStringList{"--fullscreen=1"} << "--fullscreen";
    QTest::newRow("flag with a value: help") << QStringList{"--help=all"} << "--help";
    // The "=" alone is enough for a refusal, even with nothing after it.
    QTest::newRow("flag with a value: version") << QStringList{"--version="} << "--version";

    // The two options exclude each other in either order. Each row looks for the option that came
    // first, so a message that names both satisfies the two rows.
    QTest::newRow("demo with service url")
        << QStringList{"--demo", "--service-url", "https://results.example"} << "--demo";
    QTest::newRow("service url with demo")
        << QStringList{"--service-url=https://results.example", "--demo"} << "--service-url";
}

void TstAppOptions::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const OptionsOutcome out = parse(arguments);
    // An empty error has nothing to show, so the failure prints the command line that was wrongly
    // accepted. The options of a refused line are not looked at.
    QVERIFY2(!out.error.isEmpty(), qPrintable(arguments.join(u' ')));
    QVERIFY2(out.error.contains(message), qPrintable(out.error));
}

void TstAppOptions::helpNamesEveryOption() {
    const QString help = appOptionsHelp();
    QVERIFY(help.startsWith(u"Usage: pizarra"));
    // The list is written by hand, so a new option must be added here for its help text to be
    // checked. On failure the option itself is the message.
    for (const char* option :
         {"--service-url", "--demo", "--screenshot", "--size", "--after", "--fullscreen",
          "--renderer", "--status-listen", "--display-name", "--stale-mark", "--help", "--version"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
}

// Parsing needs no screen, so the test runs on a QCoreApplication and works without a display.
QTEST_GUILESS_MAIN(TstAppOptions)
#include "tst_app_options.moc"
