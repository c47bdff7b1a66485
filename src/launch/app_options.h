#pragma once

#include "renderer_choice.h"
#include "watch_options.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace pizarra {

struct AppOptions {
    QString serviceUrl; // empty: the build's default
    bool demo = false;
    QString screenshotFile;   // empty: no screenshot
    QSize size;               // invalid: the default window size
    double afterSeconds = -1; // screenshot delay; < 0: the default
    bool fullscreen = false;
    RendererRequest renderer = RendererRequest::Auto;
    WatchOptions watch; // status endpoint and data-age mark
    bool help = false;
    bool version = false;
    bool checkConfig = false; // --check-config: check service.env and exit
};

struct OptionsOutcome {
    AppOptions options;
    QString error; // non-empty: print it and exit with code 2
};

// Parses the command line (arguments[0] is the program).
OptionsOutcome parseAppOptions(const QStringList& arguments);

QString appOptionsHelp();

} // namespace pizarra
