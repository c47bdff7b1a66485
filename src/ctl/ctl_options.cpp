/*
 * Turns the command line of pizarra-ctl into a request with its options, or into one error text,
 * and supplies the help text. Parsing has two stages: a loop reads the options and sets the other
 * words aside, then the first of those words is matched to a command and the rest are checked
 * against what that command accepts. The first problem found ends the parse. Nothing is opened,
 * read or sent here; a password file is only noted by name.
 */
#include "ctl_options.h"

namespace pizarra::ctl {

using control::Command;

namespace {

struct CommandName {
    const char* name;
    Command command;
};
// Names are matched exactly, case included. A command missing from this table is refused as
// unknown, even if the checks further down handle it.
constexpr CommandName kCommands[] = {
    {"status", Command::Status},   {"board", Command::Board},
    {"sign-in", Command::SignIn},  {"sign-out", Command::SignOut},
    {"refresh", Command::Refresh}, {"screenshot", Command::Screenshot},
};

} // namespace

CtlParse parseCtlOptions(const QStringList& arguments) {
    CtlParse parse;
    CtlOptions& o = parse.options;
    // Stores the text and returns a copy of parse, so that each check can refuse in a single
    // return statement. Options read before the problem stay filled in, so the error has to be
    // looked at first.
    const auto fail = [&parse](const QString& error) {
        parse.error = error;
        return parse;
    };
    // Words that are not options are gathered here, so options may stand before or after the
    // command: "--demo status" and "status --demo" give the same result.
    QStringList positional;
    QString board;
    // Kept apart from the name itself so that --user with an empty name is still noticed when the
    // command is not sign-in.
    bool userGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again. Whatever follows is taken, even with a leading dash: "--user --demo"
        // gives the user name "--demo". At the end of the list it returns false and leaves the
        // target as it was.
        const auto value = [&](QString* into) {
            if (i + 1 >= arguments.size())
                return false;
            *into = arguments[++i];
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--version")) {
            o.version = true;
        } else if (a == QLatin1String("--demo")) {
            o.demo = true;
        } else if (a == QLatin1String("--service-url")) {
            if (!value(&o.serviceUrl))
                return fail(QStringLiteral("--service-url needs a URL"));
        } else if (a == QLatin1String("--user")) {
            if (!value(&o.request.user))
                return fail(QStringLiteral("--user needs a name"));
            userGiven = true;
        } else if (a == QLatin1String("--password-file")) {
            // This exact match has to stand before the --password prefix test below, which would
            // otherwise refuse it; the form --password-file=FILE does end up there. An empty file
            // name is refused because an empty passwordFile later means that the option was not
            // given.
            if (!value(&o.passwordFile) || o.passwordFile.isEmpty())
                return fail(QStringLiteral("--password-file needs a file"));
        } else if (a == QLatin1String("--board")) {
            if (!value(&board))
                return fail(QStringLiteral("--board needs animalitos, loteria or ambos"));
        } else if (a.startsWith(QLatin1String("--password"))) {
            // Anything on a command line is seen by every user of the machine (ps, /proc).
            return fail(QStringLiteral("a password is never taken from the command line: use "
                                       "--password-file FILE or standard input"));
        } else if (a.startsWith(u'-') && a.size() > 1) {
            return fail(QStringLiteral("unknown option %1").arg(a));
        } else {
            // A lone "-" is one character long and so counts as a plain word, not as an unknown
            // option.
            positional << a;
        }
    }
    // Help and version need no command, so they leave before the command checks. A bad option
    // anywhere on the line has already ended the parse by then, so "--help --bad" is still an
    // error.
    if (o.help || o.version)
        return parse;
    if (positional.isEmpty())
        return fail(QStringLiteral("no command given (see pizarra-ctl --help)"));

    // The list is known to hold at least one word here, which takeFirst needs. What remains are
    // the command's own arguments.
    const QString name = positional.takeFirst();
    bool known = false;
    for (const auto& c : kCommands) {
        if (name == QLatin1String(c.name)) {
            o.request.command = c.command;
            known = true;
        }
    }
    if (!known)
        return fail(QStringLiteral("unknown command \"%1\" (see pizarra-ctl --help)").arg(name));

    const Command command = o.request.command;
    if (command == Command::Board) {
        // The count is checked before the word is taken, so both "board" alone and "board loteria
        // ambos" get this message and not the general one about unexpected arguments.
        if (positional.size() != 1)
            return fail(QStringLiteral("board needs one board: animalitos, loteria or ambos"));
        board = positional.takeFirst();
    } else if (command == Command::Screenshot) {
        if (positional.size() != 1)
            return fail(QStringLiteral("screenshot needs one file to write"));
        o.screenshotFile = positional.takeFirst();
    }
    // Board and screenshot have used up their word by now, and the other commands take none, so
    // anything left is too much: "refresh now" is refused for "now".
    if (!positional.isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(positional.first()));
    // Both a missing --user and an empty name are refused. A missing password file is accepted,
    // since the password can come from standard input.
    if (command == Command::SignIn && (!userGiven || o.request.user.isEmpty()))
        return fail(QStringLiteral("sign-in needs --user NAME"));
    if (command != Command::SignIn && (userGiven || !o.passwordFile.isEmpty()))
        return fail(QStringLiteral("--user and --password-file go with sign-in only"));
    // An empty --board value counts as not given, here and in the lookup below.
    if (command != Command::SignIn && command != Command::Board && !board.isEmpty())
        return fail(QStringLiteral("--board goes with sign-in only"));
    // The word typed by the user is exchanged for the identifier that the request carries. The
    // board command enters even with an empty word, so that it goes through the lookup; a sign-in
    // without --board skips this and leaves request.board untouched.
    if (!board.isEmpty() || command == Command::Board) {
        const std::optional<QString> identifier = control::boardIdentifier(board);
        if (!identifier)
            return fail(
                QStringLiteral("unknown board \"%1\": animalitos, loteria or ambos").arg(board));
        o.request.board = *identifier;
    }
    return parse;
}

// Returns the text only; showing it and choosing the exit status are left to the caller. Nothing
// ties it to kCommands or to the options read above, so a new command or option has to be added in
// both places.
QString ctlHelp() {
    return QStringLiteral(
        "Usage: pizarra-ctl [--demo] COMMAND [ARGUMENTS]\n"
        "Operates the Pizarra board of this account, from a terminal on the machine or over SSH\n"
        "(as the shop's account). It speaks to the running board through a socket that only\n"
        "this account can open; nothing listens on the network.\n"
        "\n"
        "Commands:\n"
        "  status                  the board's state, as the status endpoint's /status (one\n"
        "                          line of JSON)\n"
        "  board animalitos|loteria|ambos\n"
        "                          store the board and show it, as the board chooser does;\n"
        "                          with no board running, store it for the next start\n"
        "  sign-in --user NAME [--password-file FILE] [--board B]\n"
        "                          sign the display in at the results service, as the sign-in\n"
        "                          screen does; then the board chooser shows, or with --board\n"
        "                          that board. The password is read from FILE (its first line)\n"
        "                          or from standard input, never from the command line. With no\n"
        "                          board running, the sign-in is stored for the next start\n"
        "  sign-out                the boards' log-out: sign out at the service, then the\n"
        "                          sign-in screen\n"
        "  refresh                 fetch the results now\n"
        "  screenshot FILE         write the window as it shows now to FILE (PNG)\n"
        "\n"
        "Options:\n"
        "  --demo                  the demo display (pizarra --demo) instead of the real one\n"
        "  --service-url URL       the results service for a sign-in with no board running\n"
        "                          (default: PIZARRA_SERVICE_URL, else ~/.config/Pizarra/\n"
        "                          service.env as the systemd unit reads it)\n"
        "  -h, --help              show this help and exit\n"
        "  --version               show the version and exit\n"
        "\n"
        "Every command prints one line: what was done, or why not.\n"
        "\n"
        "Exit status:\n"
        "  0   done\n"
        "  1   refused by the results service (its own text is printed)\n"
        "  2   usage or configuration error\n"
        "  3   failure: the service or the network, the settings store, or the board could not\n"
        "      do it (the line says what failed)\n"
        "  4   no board running, for a command that needs one (status, sign-out, refresh,\n"
        "      screenshot)\n"
        "  5   board while the display is signed out (sign in first, with --board)\n"
        "\n"
        "Environment:\n"
        "  XDG_RUNTIME_DIR         the account's runtime folder (/run/user/UID); without a\n"
        "                          private one nothing is done\n"
        "  PIZARRA_SERVICE_URL     the results service, when --service-url is not given\n"
        "  XDG_CONFIG_HOME         where the settings and service.env are (default ~/.config)\n"
        "\n"
        "Files:\n"
        "  $XDG_RUNTIME_DIR/pizarra/control, $XDG_RUNTIME_DIR/pizarra-demo/control\n"
        "                          the running board's socket, in a 0700 folder\n"
        "  $XDG_RUNTIME_DIR/pizarra/control.lock\n"
        "                          held by a running board, and by pizarra-ctl while it writes\n"
        "                          the settings of a board that is not running\n"
        "  ~/.config/Pizarra/pizarra.ini, ~/.config/Pizarra/pizarra-demo.ini\n"
        "                          the device settings (the sign-in and the chosen board)\n"
        "  ~/.config/Pizarra/service.env\n"
        "                          PIZARRA_SERVICE_URL=..., as the systemd unit reads it\n"
        "\n"
        "Examples:\n"
        "  $ pizarra-ctl sign-in --user tienda7 --board loteria < password.txt\n"
        "  $ pizarra-ctl board ambos\n"
        "  $ pizarra-ctl screenshot /tmp/board.png\n"
        "  $ ssh shop@shop-pc pizarra-ctl status\n");
}

} // namespace pizarra::ctl
