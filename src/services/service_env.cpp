/*
 * Picks the results service URL together with a text naming where it came from, and words the
 * message for when there is none. The configuration files never supply the URL here: they are read
 * only to name the one holding the value the environment already gave. Both the lookup and the
 * message depend on the order of serviceEnvFiles().
 */
#include "service_env.h"

#include "env_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pizarra {

namespace {

constexpr auto kUrlVariable = "PIZARRA_SERVICE_URL";
// A configuration file holds a few lines; anything larger is not one.
constexpr qint64 kLargestEnvFile = 64 * 1024;

QString configHome() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and ignored, as systemd's %E ignores it.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

// Order matters: valueInServiceEnv() lets a later entry win, and missingServiceUrlMessage() names
// the last one.
QStringList serviceEnvFiles() {
    const QString home = configHome();
    return {home + QStringLiteral("/pizarra/service.env"),
            home + QStringLiteral("/Pizarra/service.env")};
}

std::optional<SourcedValue> valueInServiceEnv(const QString& name, const QStringList& files) {
    std::optional<SourcedValue> found;
    for (const QString& path : files) {
        QFile file(path);
        // A missing file has size 0, so it passes the size test and is skipped when the open
        // fails.
        if (file.size() > kLargestEnvFile || !file.open(QIODevice::ReadOnly))
            continue;
        const auto values = parseEnvFile(file.read(kLargestEnvFile));
        // No break after a match: a later file overwrites it, while one without the name leaves
        // the earlier result standing.
        if (const auto it = values.constFind(name); it != values.cend())
            found = SourcedValue{*it, QDir::toNativeSeparators(path)};
    }
    return found;
}

SourcedValue chooseServiceUrl(const QString& commandLine, const QString& builtIn) {
    if (!commandLine.isEmpty())
        return {commandLine, QStringLiteral("--service-url")};
    // Trimmed, so a variable holding only spaces counts as unset and the built-in URL gets its
    // turn.
    const QString fromEnvironment = qEnvironmentVariable(kUrlVariable).trimmed();
    if (!fromEnvironment.isEmpty()) {
        // The unit fills the environment from the files: name the file that holds this value.
        const auto inFile = valueInServiceEnv(QString::fromLatin1(kUrlVariable));
        // A differing value was set elsewhere, for example exported in a shell over the file's;
        // naming the file would then mislead.
        if (inFile && inFile->value == fromEnvironment)
            return {fromEnvironment,
                    QStringLiteral("%1 in %2").arg(QLatin1String(kUrlVariable), inFile->source)};
        return {fromEnvironment,
                QStringLiteral("%1 in the environment").arg(QLatin1String(kUrlVariable))};
    }
    if (!builtIn.isEmpty())
        return {builtIn, QStringLiteral("the URL built into this program")};
    return {};
}

QString missingServiceUrlMessage() {
    const QString file = QDir::toNativeSeparators(serviceEnvFiles().constLast());
    const QString state = QFileInfo::exists(file)
                              ? QStringLiteral("it has no %1 line").arg(QLatin1String(kUrlVariable))
                              : QStringLiteral("that file does not exist");
    return QStringLiteral("no results service URL: set %1=https://... in %2 (%3), or pass "
                          "--service-url https://... (or --demo to try the board)")
        .arg(QLatin1String(kUrlVariable), file, state);
}

} // namespace pizarra
