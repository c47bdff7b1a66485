/*
 * Takes the watch settings from two sources and checks them. applyWatchOption stores command-line
 * values and refuses bad ones with a text; applyWatchEnvironment then fills the text fields still
 * empty, so it has to run after the command line has been read. A display name from the
 * environment is stored unchecked, and displayNameOf checks it on use and falls back to the host
 * name.
 */
#include "watch_options.h"

#include "log_categories.h"

#include <QSysInfo>

namespace pizarra {

namespace {
// A day: a mark that waits longer says nothing a shop could act on.
constexpr int kMaxStaleMarkMinutes = 24 * 60;
// Enough for "Shop name, screen by the door"; a label value every scrape carries.
constexpr int kMaxDisplayName = 64;
} // namespace

QString displayNameProblem(const QString& name) {
    // Blanks alone count as empty, but the two checks below see the name untrimmed: 64 letters and
    // a trailing space make 65 and are refused.
    if (name.trimmed().isEmpty())
        return QStringLiteral("a display name cannot be empty");
    if (name.size() > kMaxDisplayName)
        return QStringLiteral("a display name has at most %1 characters").arg(kMaxDisplayName);
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("a display name cannot hold a control character");
    }
    return {};
}

QString displayNameOf(const WatchOptions& options) {
    const QString& name = options.displayName;
    // An empty name is the normal unset case and goes to the host name without a warning.
    if (!name.isEmpty()) {
        const QString problem = displayNameProblem(name);
        if (problem.isEmpty())
            return name;
        qCWarning(lcStatus).noquote()
            << "display name from PIZARRA_DISPLAY_NAME not used:" << problem
            << "(the host name is used instead)";
    }
    return QSysInfo::machineHostName();
}

// An option added to applyWatchOption needs its name here too, and a branch of its own before the
// final one.
bool isWatchOption(const QString& option) {
    return option == u"--status-listen" || option == u"--status-token-file" ||
           option == u"--stale-mark" || option == u"--display-name";
}

QString applyWatchOption(const QString& option, const QString& value, WatchOptions& options) {
    if (option == u"--status-listen") {
        // Whether the address can be used is found out when the endpoint starts: a bad one
        // costs the endpoint, never the board.
        if (value.isEmpty())
            return QStringLiteral("--status-listen needs ADDRESS:PORT, for example "
                                  "127.0.0.1:9464");
        options.statusListen = value;
        return {};
    }
    if (option == u"--status-token-file") {
        if (value.isEmpty())
            return QStringLiteral("--status-token-file needs a file name");
        options.statusTokenFile = value;
        return {};
    }
    if (option == u"--display-name") {
        if (const QString problem = displayNameProblem(value); !problem.isEmpty())
            return QStringLiteral("--display-name: %1").arg(problem);
        options.displayName = value.trimmed();
        return {};
    }
    // Reached for --stale-mark, but also for any other option the branches above do not take, so
    // isWatchOption has to hold beforehand.
    bool number = false;
    const int minutes = value.toInt(&number);
    // toInt gives 0 and clears number for text such as "ten" or "1.5". 1 and 1440 pass; 0 and 1441
    // are refused, which keeps 0 free to mean no mark.
    if (!number || minutes < 1 || minutes > kMaxStaleMarkMinutes)
        return QStringLiteral("--stale-mark wants a number of minutes from 1 to %1, not \"%2\"")
            .arg(kMaxStaleMarkMinutes)
            .arg(value);
    options.staleMarkMinutes = minutes;
    return {};
}

void applyWatchEnvironment(WatchOptions& options) {
    // Empty means not given, so a command-line value wins; an unset variable leaves the field
    // empty. The stale mark has no variable.
    if (options.statusListen.isEmpty())
        options.statusListen = qEnvironmentVariable("PIZARRA_STATUS_LISTEN").trimmed();
    if (options.statusTokenFile.isEmpty())
        options.statusTokenFile = qEnvironmentVariable("PIZARRA_STATUS_TOKEN_FILE").trimmed();
    // Checked where it is used: a bad name from the environment costs the name, not the board.
    if (options.displayName.isEmpty())
        options.displayName = qEnvironmentVariable("PIZARRA_DISPLAY_NAME").trimmed();
}

QString watchOptionsHelp() {
    return QStringLiteral(
        "  --status-listen ADDR:PORT  serve /metrics, /status and /screenshot.png there\n"
        "                        (read-only; default from PIZARRA_STATUS_LISTEN)\n"
        "  --status-token-file FILE  bearer token for the status endpoint, a 0600 file;\n"
        "                        needed for any address but loopback\n"
        "                        (default from PIZARRA_STATUS_TOKEN_FILE)\n"
        "  --display-name NAME   which shop and screen this is, in /status and /metrics\n"
        "                        (default from PIZARRA_DISPLAY_NAME, else the host name)\n"
        "  --stale-mark MINUTES  show \"Actualizado HH:MM\" in the header once the results\n"
        "                        shown are that old (off by default)\n");
}

} // namespace pizarra
