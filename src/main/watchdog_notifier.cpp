#include "watchdog_notifier.h"

#include "log_categories.h"

#include <QQuickWindow>

#if defined(PIZARRA_HAVE_SYSTEMD)
#include <systemd/sd-daemon.h>
#endif

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pizarra {

WatchdogNotifier::WatchdogNotifier(QQuickWindow& window, QObject* parent) : QObject(parent) {
#if defined(PIZARRA_HAVE_SYSTEMD)
    std::uint64_t intervalUs = 0;
    if (sd_watchdog_enabled(0, &intervalUs) > 0 && intervalUs > 0) {
        // Half the interval, as systemd advises, so that one late ping is not yet a restart.
        const auto periodMs = static_cast<int>(std::clamp<std::uint64_t>(
            intervalUs / 2000, 1, std::uint64_t(std::numeric_limits<int>::max())));
        m_pings.setInterval(periodMs);
        m_pings.setTimerType(Qt::PreciseTimer);
        connect(&m_pings, &QTimer::timeout, this, [] { sd_notify(0, "WATCHDOG=1"); });
        m_pings.start();
        qCInfo(lcApp) << "systemd watchdog: a ping every" << periodMs << "ms";
    }
    // frameSwapped may come from the render thread: queued here, so READY=1 leaves from the GUI
    // thread once a frame is really on screen.
    connect(
        &window, &QQuickWindow::frameSwapped, this, [] { sd_notify(0, "READY=1"); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
#else
    Q_UNUSED(window);
#endif
}

} // namespace pizarra
