#include "loading_animation.h"

#include "log_categories.h"

#include <QImageReader>

#include <algorithm>
#include <utility>

namespace {
// What a frame with no delay of its own is shown for (browsers show such frames for 100 ms too).
constexpr int kDefaultDelayMs = 100;
// A file that asks for more than 50 frames a second gets 50: a placeholder is not worth more CPU.
constexpr int kShortestDelayMs = 20;
} // namespace

LoadingAnimation::LoadingAnimation(QString fileName, QObject* parent)
    : QObject(parent), m_fileName(std::move(fileName)) {
    m_clock.setSingleShot(true);
    m_clock.setTimerType(Qt::CoarseTimer);
    connect(&m_clock, &QTimer::timeout, this, &LoadingAnimation::advance);
}

void LoadingAnimation::watch() {
    ++m_watchers;
    if (m_watchers > 1)
        return;
    load();
    if (m_frames.size() > 1)
        m_clock.start(m_frames[std::size_t(m_index)].delayMs);
}

void LoadingAnimation::unwatch() {
    if (m_watchers == 0)
        return;
    --m_watchers;
    if (m_watchers == 0)
        m_clock.stop();
}

QImage LoadingAnimation::frame() const {
    return m_frames.empty() ? QImage() : m_frames[std::size_t(m_index)].image;
}

void LoadingAnimation::load() {
    if (m_loaded)
        return;
    m_loaded = true;
    QImageReader reader(m_fileName);
    for (;;) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        // After the read: the delay that follows the frame just read.
        const int delay = reader.nextImageDelay();
        // Premultiplied: the format every renderer blends fastest.
        m_frames.push_back({image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                            delay > 0 ? std::max(delay, kShortestDelayMs) : kDefaultDelayMs});
        if (!reader.supportsAnimation())
            break;
    }
    if (m_frames.empty())
        qCWarning(lcApp) << "the loading placeholder" << m_fileName
                         << "cannot be read:" << reader.errorString();
}

void LoadingAnimation::advance() {
    m_index = (m_index + 1) % int(m_frames.size());
    emit frameChanged();
    m_clock.start(m_frames[std::size_t(m_index)].delayMs);
}
