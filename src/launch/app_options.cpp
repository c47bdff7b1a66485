/*
 * Turns the command line into an AppOptions, or into an error text for the first argument it
 * cannot accept. One loop splits off an inline value, then matches the option name; the value and
 * flag helpers fetch or refuse a value and set the error themselves. Options it does not know
 * itself are offered to the watch options before they count as unknown. The help text takes its
 * size limits from the same constant that parseSize() checks, so the two cannot drift apart.
 */
#include "app_options.h"

#include <QRegularExpression>

namespace pizarra {

namespace {

// The largest screen the board is made for (8K UHD); a larger window would only take memory
// (a 16384x16384 one takes about 2 GB).
constexpr QSize kLargestSize(7680, 4320);

// Needs both numbers in 2 to 5 digits, which also keeps toInt() from overflowing. *size is written
// before the range check, so it may hold a refused size when this returns false.
bool parseSize(const QString& text, QSize* size) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    *size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    // The pattern alone lets through "00x50", stopped by the lower bound, and "10000x100", stopped
    // by the largest width of 7680.
    return size->width() >= 1 && size->height() >= 1 && size->width() <= kLargestSize.width() &&
           size->height() <= kLargestSize.height();
}

} // namespace

QString appOptionsHelp() {
    const QString help = QStringLiteral(
        "Usage: pizarra [options]\n"
        "Shows the latest lottery results on this display.\n\n"
        "  --service-url URL     results service base URL (https; http only on loopback)\n"
        "  --demo                run against a built-in demo results service\n"
        "  --screenshot FILE     render, write a PNG to FILE and exit\n"
        "  --size WxH            window size (for example 1920x1080; at most %1x%2)\n"
        "  --after SECONDS       wait this long before the screenshot (default 6)\n"
        "  --fullscreen          fill the screen (kiosk use)\n"
        "  --renderer MODE       auto (default), software or opengl: how the board is drawn;\n"
        "                        auto uses OpenGL only on real graphics hardware\n"
        "  --help                show this help and exit\n"
        "  --version             show the version and exit\n"
        "  --check-config        read the configuration the user unit reads (service.env),\n"
        "                        say what is wrong with it, and exit (0: usable, 2: not)\n");
    // The watch options' help is appended after the placeholders are filled, so a percent sign in
    // it cannot be taken for one.
    return help.arg(kLargestSize.width()).arg(kLargestSize.height()) + watchOptionsHelp();
}

// Parsing stops at the first error and returns the options as filled so far, so the caller must
// look at error before using them. A repeated option overwrites the earlier value. --help and
// --version only set their flags: a bad argument after them is still an error.
OptionsOutcome parseAppOptions(const QStringList& arguments) {
    OptionsOutcome out;
    AppOptions& o = out.options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        QString inlineValue;
        bool hasInline = false;
        // Split at the first '=' only, so "--name=a=b" gives the option "--name" and the value
        // "a=b". Arguments with a single dash are not split.
        if (arg.startsWith(u"--") && arg.contains(u'=')) {
            inlineValue = arg.section(u'=', 1);
            arg = arg.section(u'=', 0, 0);
            hasInline = true;
        }
        // Takes the inline value or else the next argument, moving i so that the loop does not
        // read that argument as an option. The next argument is taken whatever it looks like:
        // "--size --demo" hands "--demo" to the size check. An inline value may be empty, as in
        // "--size=", and still counts as given.
        auto value = [&](QString* target) {
            if (hasInline) {
                *target = inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                out.error = QStringLiteral("option %1 needs a value").arg(arg);
                return false;
            }
            *target = arguments[++i];
            return true;
        };
        // A switch takes no value, so "--demo=1" is an error and does not quietly turn the option
        // on.
        auto flag = [&](bool* target) {
            if (hasInline) {
                out.error = QStringLiteral("option %1 takes no value").arg(arg);
                return false;
            }
            *target = true;
            return true;
        };
        bool ok = true;
        if (arg == u"--service-url") {
            ok = value(&o.serviceUrl);
            // An empty URL stands for the default in AppOptions, so "--service-url=" has to be
            // refused here or it would pass as not given.
            if (ok && o.serviceUrl.isEmpty()) {
                out.error = QStringLiteral("--service-url needs a URL");
                ok = false;
            }
        } else if (arg == u"--demo") {
            ok = flag(&o.demo);
        } else if (arg == u"--screenshot") {
            ok = value(&o.screenshotFile);
            // Empty means no screenshot, so an empty name would otherwise drop the request without
            // a word.
            if (ok && o.screenshotFile.isEmpty()) {
                out.error = QStringLiteral("--screenshot needs a file name");
                ok = false;
            }
        } else if (arg == u"--size") {
            QString text;
            ok = value(&text);
            // Checked only when a value was found; otherwise this message would replace the one
            // about the missing value.
            if (ok && !parseSize(text, &o.size)) {
                out.error = QStringLiteral("--size wants WIDTHxHEIGHT up to %1x%2, for example "
                                           "1920x1080, not \"%3\"")
                                .arg(kLargestSize.width())
                                .arg(kLargestSize.height())
                                .arg(text);
                ok = false;
            }
        } else if (arg == u"--after") {
            QString text;
            ok = value(&text);
            bool number = false;
            // Without a value the text is empty and the conversion fails too, but ok is already
            // false then and the first message stays.
            const double seconds = text.toDouble(&number);
            // Written so that NaN fails too.
            if (ok && (!number || !(seconds >= 0 && seconds <= 3600))) {
                out.error = QStringLiteral("--after wants a number of seconds from 0 to 3600, not "
                                           "\"%1\"")
                                .arg(text);
                ok = false;
            }
            o.afterSeconds = seconds;
        } else if (arg == u"--fullscreen") {
            ok = flag(&o.fullscreen);
        } else if (arg == u"--renderer") {
            QString text;
            ok = value(&text);
            if (ok && text == u"auto") {
                o.renderer = RendererRequest::Auto;
            } else if (ok && text == u"software") {
                o.renderer = RendererRequest::Software;
            } else if (ok && text == u"opengl") {
                o.renderer = RendererRequest::OpenGl;
            } else if (ok) {
                out.error = QStringLiteral("--renderer wants auto, software or opengl, not \"%1\"")
                                .arg(text);
                ok = false;
            }
        } else if (isWatchOption(arg)) {
            QString text;
            ok = value(&text);
            // applyWatchOption() reports through its returned text, where empty means accepted, so
            // that text decides ok.
            if (ok)
                out.error = applyWatchOption(arg, text, o.watch);
            ok = ok && out.error.isEmpty();
        } else if (arg == u"--help" || arg == u"-h") {
            ok = flag(&o.help);
        } else if (arg == u"--version") {
            ok = flag(&o.version);
        } else if (arg == u"--check-config") {
            ok = flag(&o.checkConfig);
        } else {
            // Quotes the argument as typed: for "--colour=red" the name in arg has already lost
            // its "=red".
            out.error = QStringLiteral("unknown option \"%1\" (see --help)").arg(arguments[i]);
            ok = false;
        }
        if (!ok)
            return out;
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (o.demo && !o.serviceUrl.isEmpty())
        out.error = QStringLiteral("--demo and --service-url cannot be used together");
    return out;
}

} // namespace pizarra
