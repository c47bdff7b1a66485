#include "status_source.h"

#include "app_root.h"
#include "pizarra_version.h"
#include "process_figures.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QQuickWindow>

#include <chrono>
#include <memory>

namespace pizarra {

namespace {
// Long enough for a busy machine to draw a frame, short enough for a scraper's timeout.
constexpr auto kGrabWait = std::chrono::seconds(8);
} // namespace

StatusSource::StatusSource(AppRoot& root, QQuickWindow& window, QString displayName)
    : m_root(root), m_displayName(std::move(displayName)), m_window(&window) {
    connect(&root, &AppRoot::fetchRecorded, this, &StatusSource::publish);
    connect(&root.navigator(), &Navigator::shownChanged, this, &StatusSource::publish);
    // Counted where the frame is swapped (the render thread under OpenGL): no extra frame is
    // ever asked for.
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this] { m_frames.fetch_add(1, std::memory_order_relaxed); }, Qt::DirectConnection);
    publish();
}

StatusSource::~StatusSource() {
    cancelGrabs();
}

void StatusSource::publish() {
    StatusSnapshot s;
    s.version = QString::fromLatin1(kVersion);
    s.displayName = m_displayName;
    if (const auto shown = m_root.navigator().shown())
        s.screen = QString::fromLatin1(screenName(*shown));
    s.signedIn = m_root.settings().verLogueo().value_or(false);
    for (std::size_t b = 0; b < s.boards.size(); ++b) {
        if (const Freshness* f = m_root.freshness(static_cast<BoardKind>(b)))
            s.boards[b] = *f;
    }
    const std::lock_guard lock(m_mutex);
    m_published = std::move(s);
}

StatusSnapshot StatusSource::snapshot() const {
    StatusSnapshot s;
    {
        const std::lock_guard lock(m_mutex);
        s = m_published;
    }
    s.framesDrawn = m_frames.load(std::memory_order_relaxed);
    s.nowMs = QDateTime::currentMSecsSinceEpoch();
    s.process = readProcessFigures();
    return s;
}

QByteArray StatusSource::grabOnGuiThread() const {
    if (!m_window || !m_window->isVisible())
        return {};
    const QImage image = m_window->grabWindow();
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

QByteArray StatusSource::metrics() const {
    return metricsText(snapshot());
}

QByteArray StatusSource::statusJson() const {
    return pizarra::statusJson(snapshot());
}

QByteArray StatusSource::grabPng() {
    struct Pending {
        bool done = false;
        QByteArray png;
    };
    auto pending = std::make_shared<Pending>();
    {
        const std::lock_guard lock(m_grabMutex);
        if (m_grabsCancelled)
            return {};
    }
    // Not a blocking queued call: a GUI thread that is stopping (and joins this thread) would
    // never answer it. The wait below ends on the answer, on cancelGrabs() or on the deadline.
    QMetaObject::invokeMethod(
        this,
        [this, pending] {
            QByteArray png = grabOnGuiThread();
            {
                const std::lock_guard lock(m_grabMutex);
                pending->png = std::move(png);
                pending->done = true;
            }
            m_grabDone.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_grabMutex);
    m_grabDone.wait_for(lock, kGrabWait, [&] { return pending->done || m_grabsCancelled; });
    return pending->done ? pending->png : QByteArray();
}

void StatusSource::cancelGrabs() {
    {
        const std::lock_guard lock(m_grabMutex);
        m_grabsCancelled = true;
    }
    m_grabDone.notify_all();
}

} // namespace pizarra
