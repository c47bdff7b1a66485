#pragma once

#include "control_protocol.h"

#include <QString>

namespace pizarra::ctl {

// sign-in and board for a display whose board is not running: the device settings written
// exactly as its screens write them (the same operations, keys and store), the sign-in through
// the same account service against the URL the board would use. The caller holds the display's
// control lock, so no board starts half-way through.
control::Answer signInOffline(const control::Request& request, const QString& serviceUrl,
                              bool demo);
control::Answer chooseBoardOffline(const QString& boardIdentifier, bool demo);

// The results service URL the board would be started with: --service-url, else
// PIZARRA_SERVICE_URL, else service.env as the systemd unit and the launcher read it
// (~/.config/pizarra/service.env, then ~/.config/Pizarra/service.env, which wins), else the one
// built in. Empty when there is none; source says where it came from.
QString configuredServiceUrl(const QString& given, QString* source);

} // namespace pizarra::ctl
