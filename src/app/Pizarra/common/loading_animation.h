#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

// The frames of the animated placeholder that stands in for a loading picture, decoded once and
// played by one clock for every placeholder on screen. A new picture then costs its placeholder no
// decoder and no frames of its own, and the clock runs only while some placeholder is watched.
class LoadingAnimation : public QObject {
    Q_OBJECT
public:
    // fileName: an animated image (a resource path or a file); read the first time it is watched.
    explicit LoadingAnimation(QString fileName, QObject* parent = nullptr);

    // A placeholder starts or stops being shown; the clock runs while any is.
    void watch();
    void unwatch();
    bool running() const { return m_clock.isActive(); }

    // The frame to draw now; a null image when the file could not be read.
    QImage frame() const;
    int frameIndex() const { return m_index; }
    int frameCount() const { return int(m_frames.size()); }

signals:
    void frameChanged();

private:
    struct Frame {
        QImage image;
        int delayMs = 0;
    };

    void load();
    void advance();

    QString m_fileName;
    std::vector<Frame> m_frames;
    bool m_loaded = false;
    int m_index = 0;
    int m_watchers = 0;
    QTimer m_clock;
};
