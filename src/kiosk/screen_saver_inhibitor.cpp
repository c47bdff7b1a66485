/*
 * Keeps the wish to hold the screen on in step with what the desktop's screen saver has granted
 * over D-Bus. A request is asynchronous: its reply stores a cookie, leads to the next object path,
 * or ends the attempt. At most one is under way, so a release or a change of owner in the meantime
 * is only noted in a flag and settled when the reply arrives. Built without D-Bus, it sends
 * nothing.
 */
#include "screen_saver_inhibitor.h"

#include "log_categories.h"

#include <QCoreApplication>

#ifdef PIZARRA_HAVE_DBUS
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#endif

#include <utility>

namespace pizarra {

namespace {

#ifdef PIZARRA_HAVE_DBUS
constexpr auto kService = "org.freedesktop.ScreenSaver";
constexpr auto kInterface = "org.freedesktop.ScreenSaver";
// Desktops publish the interface at the first path; some older ones only at the second.
constexpr const char* kPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};
constexpr int kCallTimeoutMs = 10'000;
#endif

} // namespace

#ifdef PIZARRA_HAVE_DBUS

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject* parent)
    : ScreenSaverInhibitor(QDBusConnection::sessionBus(), parent) {}

ScreenSaverInhibitor::ScreenSaverInhibitor(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    // An owner change covers start, stop and handover alike; an empty new owner means that the
    // service is gone.
    auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(kService), m_bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                ownerChanged(newOwner);
            });
}

// The desktop's screen saver started after the board, restarted, or went away: whatever its
// former owner granted holds nothing any more, and a new owner is asked again.
void ScreenSaverInhibitor::ownerChanged(const QString& newOwner) {
    qCInfo(lcApp) << (newOwner.isEmpty() ? "the desktop's screen saver went away"
                                         : "the desktop's screen saver is there");
    // No UnInhibit is sent, since the cookie means nothing to a new owner.
    if (m_cookie) {
        m_cookie.reset();
        emit inhibitingChanged(false);
    }
    if (m_pending) {
        m_askAgain = true; // the answer on its way is the former owner's
        return;
    }
    // With no owner there is nobody to ask; the watcher reports again when one appears.
    if (m_wanted && !newOwner.isEmpty())
        request(0);
}

void ScreenSaverInhibitor::inhibit() {
    m_wanted = true;
    // Repeated calls send nothing. If release was called before the reply came, setting m_wanted
    // again is enough for the pending request to be kept.
    if (m_cookie || m_pending)
        return;
    if (!m_bus.isConnected()) {
        qCInfo(lcApp) << "no session bus: cannot ask the desktop to keep the screen on";
        return;
    }
    request(0);
}

void ScreenSaverInhibitor::request(int pathIndex) {
    const QString path = QString::fromLatin1(kPaths[pathIndex]);
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), path,
                                       QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("showing lottery results");
    m_pending = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, pathIndex](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                m_pending = false;
                // The reply is dropped whether it succeeded or failed, and the search restarts at
                // the first path. m_pending is already cleared here because request sets it again.
                if (std::exchange(m_askAgain, false)) {
                    if (m_wanted)
                        request(0);
                    return;
                }
                if (reply.isError()) {
                    const int next = pathIndex + 1;
                    // Only a missing object or method suggests trying elsewhere; another error,
                    // such as a timeout, ends the attempt. A failure at index 0 gives next = 1,
                    // which is tried; one at index 1 gives 2, past the end of kPaths.
                    const bool noSuchObject = reply.error().type() == QDBusError::UnknownObject ||
                                              reply.error().type() == QDBusError::UnknownMethod;
                    if (m_wanted && noSuchObject && next < int(std::size(kPaths))) {
                        request(next);
                        return;
                    }
                    qCInfo(lcApp) << "the desktop does not keep the screen on for us:"
                                  << reply.error().message();
                    return;
                }
                // release had no cookie to return at that point, so it is given back here, to the
                // path that granted it.
                if (!m_wanted) { // released while the request was on its way
                    unInhibit(path, reply.value());
                    return;
                }
                m_path = path;
                m_cookie = reply.value();
                qCInfo(lcApp) << "the desktop keeps the screen on";
                emit inhibitingChanged(true);
            });
}

void ScreenSaverInhibitor::release() {
    // Cleared even when no cookie is held, because the handler of a pending reply reads it to
    // decide whether to keep the grant.
    m_wanted = false;
    if (!m_cookie)
        return;
    unInhibit(m_path, *m_cookie);
    m_cookie.reset();
    emit inhibitingChanged(false);
}

// path has to be the object that issued the cookie, which is why m_path is stored with it.
void ScreenSaverInhibitor::unInhibit(const QString& path, uint cookie) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), path,
                                                       QString::fromLatin1(kInterface),
                                                       QStringLiteral("UnInhibit"));
    call << cookie;
    // Nothing waits for the answer: the desktop also drops a request when its sender goes away.
    m_bus.send(call);
}

#else

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject* parent) : QObject(parent) {}

void ScreenSaverInhibitor::inhibit() {
    // No cookie is ever set in this build, so inhibiting() stays false.
    m_wanted = true;
    qCInfo(lcApp) << "built without D-Bus: cannot ask the desktop to keep the screen on";
}

void ScreenSaverInhibitor::release() {
    m_wanted = false;
}

#endif

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    // Hands back a held cookie now, so that the desktop may blank again even if the application
    // keeps running.
    release();
}

} // namespace pizarra
