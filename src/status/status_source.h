#pragma once

#include "status_pages.h"
#include "status_report.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

class AppRoot;
class QQuickWindow;

namespace pizarra {

// What the status endpoint reads, handed over from the GUI thread. The GUI thread publishes a
// snapshot whenever what it holds changes (a fetch ends, another screen shows); the endpoint's
// threads read the last one under a lock and never touch a GUI object. Nothing here polls.
class StatusSource : public QObject, public StatusPages {
    Q_OBJECT
public:
    // Made on the GUI thread; root and window outlive it. displayName: which shop and screen
    // this is, as the operator named it.
    StatusSource(AppRoot& root, QQuickWindow& window, QString displayName);
    ~StatusSource() override;

    // Any thread: the last published state, with the frame count, the clock and the process's
    // own figures read now.
    StatusSnapshot snapshot() const;
    // Any thread: the snapshot as Prometheus text, and as JSON.
    QByteArray metrics() const override;
    QByteArray statusJson() const override;
    // Any thread but the GUI thread: the window as it shows now, as PNG bytes, drawn by the GUI
    // thread. Empty when the window cannot be grabbed, after cancelGrabs(), or when the GUI thread
    // does not answer within a few seconds (it may be stopping).
    QByteArray grabPng() override;
    // Any thread: wakes every waiting grab and refuses later ones. Called before the endpoint's
    // threads are joined, so that none of them waits on a GUI thread that waits on them.
    void cancelGrabs() override;

private:
    void publish();
    QByteArray grabOnGuiThread() const;

    AppRoot& m_root;
    const QString m_displayName;
    QPointer<QQuickWindow> m_window;
    std::atomic<quint64> m_frames{0};

    mutable std::mutex m_mutex;
    StatusSnapshot m_published;

    std::mutex m_grabMutex;
    std::condition_variable m_grabDone;
    bool m_grabsCancelled = false;
};

} // namespace pizarra
