/*
 * Answers requests that no test has scripted, as a small copy of the results service: sign-in,
 * sign-out, the results document and numbered banner images. The constructor loads the animal
 * catalog and starts the demo clock, start() paints the banners before the base class opens its
 * port, and from then on the server's threads enter through unscriptedAnswer(). The results
 * document is built anew for each request from the clock's current moment, so advancing or fixing
 * the clock is what changes it. Only the clock is guarded by the mutex; the catalog and banners
 * are read without a lock.
 */
#include "demo_service.h"

#include "demo_banners.h"
#include "demo_results.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QRegularExpression>
#include <QtDebug>

#include <chrono>
#include <cmath>
#include <mutex>

namespace pizarra::demo {
namespace {

using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

ScriptedAnswer jsonAnswer(int status, const Json& body) {
    return ScriptedAnswer::json(QByteArray::fromStdString(body.dump()), status);
}

ScriptedAnswer messageAnswer(int status, const char* message) {
    return jsonAnswer(status, Json{{"response", message}});
}

// application/x-www-form-urlencoded: "+" is a blank, then percent-decoding. The first occurrence
// of a field wins.
QHash<QByteArray, QByteArray> formFields(const QByteArray& body) {
    // "+" must become a blank before percent-decoding: in "a%2Bb+c" the escaped plus survives and
    // the result is "a+b c". A pair without "=" gives a field with an empty value, and later "="
    // signs stay in the value.
    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const auto decode = [](QByteArray s) {
            return QByteArray::fromPercentEncoding(s.replace('+', ' '));
        };
        const QByteArray name = decode(eq < 0 ? pair : pair.left(eq));
        const QByteArray value = eq < 0 ? QByteArray() : decode(pair.mid(eq + 1));
        if (!fields.contains(name))
            fields.insert(name, value);
    }
    return fields;
}

// A prefix test, so that a parameter such as "; charset=UTF-8" after the type is accepted.
bool isFormEncoded(const QByteArray& contentType) {
    return contentType.trimmed().toLower().startsWith("application/x-www-form-urlencoded");
}

ScriptedServer::Options serverOptions(const DemoService::Options& options) {
    ScriptedServer::Options server;
    server.port = options.port;
    server.certificateFile = options.certificateFile;
    server.keyFile = options.keyFile;
    server.oneRequestPerConnection = true; // as the display's client makes them
    return server;
}

} // namespace

struct DemoService::Impl {
    Options options;
    std::optional<AnimalCatalog> catalog;
    QString catalogError;
    QList<QByteArray> banners; // painted before the server starts, read-only while it runs

    mutable std::mutex mutex; // the clock
    std::optional<QDateTime> fixedClock;
    QDateTime demoStart;
    Clock::time_point realStart;

    // Takes the mutex itself, so callers must not hold it. A fixed clock wins; otherwise the real
    // time elapsed since realStart is scaled and added to demoStart: at speed 60, 2000 ms of real
    // time move the demo day on by 120 s.
    QDateTime now() const {
        std::lock_guard lock(mutex);
        if (fixedClock)
            return *fixedClock;
        // A negative, infinite or NaN speed falls back to real time. Zero is accepted and leaves
        // the clock at demoStart.
        const double speed =
            std::isfinite(options.clockSpeed) && options.clockSpeed >= 0 ? options.clockSpeed : 1.0;
        const auto realMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - realStart).count();
        return demoStart.addMSecs(qint64(double(realMs) * speed));
    }

    // A body of another content type counts as having no fields, so it ends in the 400 for missing
    // data and not in the 401 for wrong data.
    static ScriptedAnswer signIn(const SeenRequest& request) {
        const auto fields = isFormEncoded(request.contentType()) ? formFields(request.body)
                                                                 : QHash<QByteArray, QByteArray>();
        const QByteArray user = fields.value("user");
        const QByteArray password = fields.value("password");
        if (user.isEmpty() || password.isEmpty())
            return messageAnswer(400, "Debe indicar el usuario y la contraseña");
        if (user != kDemoUser || password != kDemoPassword)
            return messageAnswer(401, "Usuario o contraseña incorrectos");
        return jsonAnswer(
            200, Json{{"data", Json::array({Json{{"id", kDemoUserId},
                                                 {"usuario", kDemoUser},
                                                 {"nombre", "Pantalla de demostración"}}})},
                      {"response", "Sesión iniciada"}});
    }
};

// The base class gets its options from a copy made before the move below. A clock fixed in the
// options takes precedence over the running one from the first request.
DemoService::DemoService(Options options)
    : ScriptedServer(serverOptions(options)), d(std::make_unique<Impl>()) {
    d->options = std::move(options);
    d->fixedClock = d->options.fixedClock;
    d->demoStart = startingClock(QDateTime::currentDateTime());
    d->realStart = Clock::now();
    d->catalog = loadAnimalCatalog(QString::fromLatin1(kCatalogResource), &d->catalogError);
}

DemoService::DemoService() : DemoService(Options{}) {}

DemoService::~DemoService() {
    // The server's threads call unscriptedAnswer(): they must end while this part still exists.
    stop();
}

// A missing catalog is reported here, since the constructor only keeps the error text. Banners are
// kept across a stop and a new start.
bool DemoService::start() {
    if (!d->catalog) {
        qWarning().noquote() << "demo service: animal catalog unavailable:" << d->catalogError;
        return false;
    }
    if (d->banners.isEmpty())
        d->banners = paintBanners();
    if (!ScriptedServer::start()) {
        qWarning().noquote() << "demo service:" << errorString();
        return false;
    }
    return true;
}

// Runs on the server's threads, possibly several at once. HEAD is routed like GET, and an
// exception becomes a JSON 500 here.
ScriptedAnswer DemoService::unscriptedAnswer(const SeenRequest& request) const {
    try {
        const QByteArray& method = request.method;
        const QByteArray& path = request.path;
        const bool get = method == "GET" || method == "HEAD";
        static const QRegularExpression banner(QStringLiteral("^/publicidad/([0-9]{1,3})\\.png$"));
        if (method == "POST" && path == "/api/signin")
            return Impl::signIn(request);
        if (method == "POST" && path.startsWith("/api/signout/"))
            return messageAnswer(200, "Sesión cerrada");
        if (get && path == "/resultados/")
            return ScriptedAnswer::json(resultsDocument());
        // Banner numbers in the path start at 1: "/publicidad/1.png" serves banners[0]. Number 0,
        // or one past the last banner, falls through to the 404.
        if (const auto m = banner.match(QString::fromUtf8(path)); get && m.hasMatch()) {
            const int n = m.captured(1).toInt();
            if (n >= 1 && n <= d->banners.size())
                return ScriptedAnswer::bytes(d->banners[n - 1], "image/png");
        }
        return messageAnswer(404, "Recurso no encontrado");
    } catch (...) {
        return messageAnswer(500, "Error interno del servicio");
    }
}

void DemoService::setClock(const QDateTime& now) {
    std::lock_guard lock(d->mutex);
    d->fixedClock = now;
}

QDateTime DemoService::clock() const {
    return d->now();
}

// The lower bound is included and the upper one is not: at the very minute of the last draw
// nothing is pending any more, so the clock goes back to 10:30 of the same date.
QDateTime DemoService::startingClock(const QDateTime& now) {
    const QTime t = now.time();
    if (t >= firstDrawOfDay() && t < lastDrawOfDay())
        return now;
    QDateTime morning = now;
    morning.setTime(QTime(10, 30));
    return morning;
}

// Empty without a catalog, which can only be seen by a direct call, because start() refuses to
// serve in that state.
QByteArray DemoService::resultsDocument() const {
    if (!d->catalog)
        return {};
    return buildResultsDocument(d->now(), baseUrl(), bannerCount(), *d->catalog);
}

} // namespace pizarra::demo
