#pragma once

#include "control_protocol.h"

#include <QString>
#include <QStringList>

namespace pizarra::ctl {

// pizarra-ctl's command line. The password is never on it: it comes from a file or standard
// input.
struct CtlOptions {
    bool help = false;
    bool version = false;
    bool demo = false;        // the demo display's interface and settings
    QString serviceUrl;       // sign-in with no board running; else the unit's configuration
    control::Request request; // the command; its password is read later
    QString passwordFile;     // sign-in: empty reads standard input
    QString screenshotFile;   // screenshot: where the PNG goes
};

struct CtlParse {
    CtlOptions options;
    QString error; // a usage error, for exit status 2
};

// arguments without the program's name.
CtlParse parseCtlOptions(const QStringList& arguments);
QString ctlHelp();

} // namespace pizarra::ctl
