#pragma once

#include <QString>

namespace pizarra {

// How a display lets itself be watched: the status endpoint and the data-age mark.
struct WatchOptions {
    QString statusListen;     // ADDR:PORT; empty: no status endpoint
    QString statusTokenFile;  // bearer token for the endpoint; needed off loopback
    int staleMarkMinutes = 0; // 0: no data-age mark
    QString displayName;      // which shop and screen this is; empty: the host name
};

// Why a display name cannot be used (empty, longer than 64 characters, a control character in
// it), or an empty text.
QString displayNameProblem(const QString& name);
// The name the display goes by (the endpoint's /status and /metrics, pizarra-ctl status): the one
// given when it can be used (else a warning says why not), or the host name.
QString displayNameOf(const WatchOptions& options);

// True for the options handled here.
bool isWatchOption(const QString& option);
// Takes one of them with its value; returns why the value is refused, or an empty text.
QString applyWatchOption(const QString& option, const QString& value, WatchOptions& options);
// The endpoint's settings from the environment (the unit's environment file) where the command
// line gave none: PIZARRA_STATUS_LISTEN, PIZARRA_STATUS_TOKEN_FILE and PIZARRA_DISPLAY_NAME.
void applyWatchEnvironment(WatchOptions& options);

QString watchOptionsHelp();

} // namespace pizarra
