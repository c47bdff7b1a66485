#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pizarra {

// The display's configuration files, as the user unit and the desktop launcher read them:
// ~/.config/pizarra/service.env (earlier versions) and then ~/.config/Pizarra/service.env, so
// that the second wins where both set a value. XDG_CONFIG_HOME moves both.
QStringList serviceEnvFiles();

// A setting's value and where it came from, for messages that send the operator to the right
// place ("PIZARRA_SERVICE_URL in /home/shop/.config/Pizarra/service.env").
struct SourcedValue {
    QString value;
    QString source;
};

// The value a name has in the files (the last file that sets it wins), with that file.
std::optional<SourcedValue> valueInServiceEnv(const QString& name,
                                              const QStringList& files = serviceEnvFiles());

// Where the results service URL comes from: --service-url, else PIZARRA_SERVICE_URL from the
// environment (which the unit fills from the files), else the URL built in. Empty value: none.
SourcedValue chooseServiceUrl(const QString& commandLine, const QString& builtIn);

// What to say when no URL was found: which variable to set, in which file, and whether that
// file is there at all.
QString missingServiceUrlMessage();

} // namespace pizarra
