/*
 * Prints a report of the settings and counts what is wrong. checkConfiguration runs three checks
 * over one list of files: the files themselves, the service URL, then the status endpoint with its
 * token. The checks share a Check object that counts problems, and they do not stop one another,
 * so a single run shows the findings of all three. The final count decides the exit status.
 */
#include "config_check.h"

#include "env_file.h"
#include "listen_address.h"
#include "service_config.h"
#include "service_env.h"
#include "status_token.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <cstdio>

namespace pizarra {

namespace {

const QString kUrl = QStringLiteral("PIZARRA_SERVICE_URL");
const QString kListen = QStringLiteral("PIZARRA_STATUS_LISTEN");
const QString kTokenFile = QStringLiteral("PIZARRA_STATUS_TOKEN_FILE");

void say(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
}

// Passed by reference through the checks; a problem line is printed and counted in one call, so
// the exit status agrees with the text above it.
class Check {
public:
    void problem(const QString& line) {
        say(QStringLiteral("  PROBLEM: ") + line);
        ++m_problems;
    }
    int problems() const { return m_problems; }

private:
    int m_problems = 0;
};

// Each file: whether it is there and readable, and names in it that nothing reads (a typing
// error in a name silently leaves the setting out).
void checkFiles(const QStringList& files, Check& check) {
    // A further setting read from these files has to be added here, or its line is reported as a
    // possible typing error.
    static const QSet<QString> known = {kUrl, kListen, kTokenFile};
    for (const QString& path : files) {
        const QString shown = QDir::toNativeSeparators(path);
        const QFileInfo info(path);
        // A missing file is stated but is no problem, since the settings may come from another
        // file or the built-in URL.
        if (!info.exists()) {
            say(QStringLiteral("%1: not there").arg(shown));
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            say(QStringLiteral("%1: cannot be read").arg(shown));
            check.problem(QStringLiteral("%1 exists but this account cannot read it (%2): the "
                                         "unit cannot either")
                              .arg(shown, file.errorString()));
            continue;
        }
        say(QStringLiteral("%1: read").arg(shown));
        // At most 64 KiB is read; names past that are not looked at here.
        const auto values = parseEnvFile(file.read(64 * 1024));
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (!known.contains(it.key()))
                check.problem(QStringLiteral("%1 sets %2, which pizarra does not read (a typing "
                                             "error? it reads %3, %4 and %5)")
                                  .arg(shown, it.key(), kUrl, kListen, kTokenFile));
        }
    }
}

void checkServiceUrl(const QStringList& files, const QString& builtIn, Check& check) {
    const auto found = valueInServiceEnv(kUrl, files);
    // The built-in URL serves only when no file names the setting. An entry found with an empty
    // value does not fall back to it and ends as "not set", a problem.
    const QString value = found ? found->value : builtIn;
    if (value.isEmpty()) {
        say(kUrl + QStringLiteral(": not set"));
        check.problem(missingServiceUrlMessage());
        return;
    }
    const QString source =
        found ? found->source : QStringLiteral("the URL built into this program");
    say(QStringLiteral("%1: \"%2\" (from %3)").arg(kUrl, ServiceConfig::shown(value), source));
    // StrictMode makes QUrl reject malformed text instead of repairing it, so a typing error
    // reaches validate() as an invalid URL.
    if (const QString why = ServiceConfig::validate(QUrl(value, QUrl::StrictMode)); !why.isEmpty())
        check.problem(QStringLiteral("the service URL cannot be used: %1").arg(why));
}

void checkStatusEndpoint(const QStringList& files, Check& check) {
    const auto listen = valueInServiceEnv(kListen, files);
    const auto tokenFile = valueInServiceEnv(kTokenFile, files);
    // Unset and empty are the same here and no problem: the endpoint is optional.
    if (!listen || listen->value.isEmpty()) {
        say(kListen + QStringLiteral(": not set (no status endpoint)"));
    } else {
        say(QStringLiteral("%1: \"%2\" (from %3)").arg(kListen, listen->value, listen->source));
        QString error;
        // A missing token counts only for an address that parses and is not loopback.
        const auto address = parseListenAddress(listen->value, &error);
        if (!address)
            check.problem(
                QStringLiteral("the status endpoint's address cannot be used: %1").arg(error));
        else if (!address->loopback && (!tokenFile || tokenFile->value.isEmpty()))
            check.problem(QStringLiteral("%1 is not a loopback address: listening there needs a "
                                         "bearer token, set %2 to a file only this account may "
                                         "read")
                              .arg(listen->value, kTokenFile));
    }
    if (!tokenFile || tokenFile->value.isEmpty()) {
        say(kTokenFile + QStringLiteral(": not set"));
        return;
    }
    say(QStringLiteral("%1: \"%2\" (from %3)")
            .arg(kTokenFile, tokenFile->value, tokenFile->source));
    // Read even when no listen address is set, so a bad token file counts as a problem on its own.
    const TokenFile token = readTokenFile(tokenFile->value);
    if (!token.error.isEmpty())
        check.problem(QStringLiteral("the status token cannot be used: %1").arg(token.error));
}

} // namespace

int checkConfiguration(const QString& builtInServiceUrl) {
    const QStringList files = serviceEnvFiles();
    say(QStringLiteral("The configuration the pizarra user unit reads (a later file wins):"));
    Check check;
    checkFiles(files, check);
    checkServiceUrl(files, builtInServiceUrl, check);
    checkStatusEndpoint(files, check);
    if (check.problems() == 0) {
        say(QStringLiteral("The configuration is usable."));
        return 0;
    }
    say(QStringLiteral("The configuration is not usable: %1 problem%2 (above).")
            .arg(check.problems())
            .arg(check.problems() == 1 ? QString() : QStringLiteral("s")));
    return 2;
}

} // namespace pizarra
