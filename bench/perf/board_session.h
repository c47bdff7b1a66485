#pragma once

#include "app_root.h"
#include "demo_service.h"
#include "periods.h"
#include "renderer_choice.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>
#include <optional>

class QQmlApplicationEngine;
class BoardState;
class ChildProbe;

// A board shown the way `pizarra --demo` shows it (the same engine set-up, Main.qml, start-up
// gate and in-process demo service), on a display signed in to the given board, with settings
// in a temporary folder and periods the benchmark chooses.
class BoardSession {
public:
    struct Options {
        QString board = QStringLiteral("main"); // the stored board identifier ("main", "doble")
        QSize size{1920, 1080};
        // Every period divided by this; the demo day runs at least this much faster too.
        double speedup = 1.0;
        // Replaces the (sped-up) periods whole, for measurements that drive the ticks by hand.
        std::optional<pizarra::Periods> periods;
        // As pizarra's --renderer; auto chooses with the probe from prepareProcess.
        pizarra::RendererRequest renderer = pizarra::RendererRequest::Auto;
        ChildProbe* rendererProbe = nullptr;
    };

    // What pizarra's main does before the application object exists (no display: offscreen),
    // with the OpenGL probe it starts then (nothing offscreen); give it to Options.
    static std::unique_ptr<ChildProbe> prepareProcess(int argc, char** argv);

    explicit BoardSession(Options options);
    ~BoardSession();

    // Starts the service and loads the window; false (with a message on stderr) on failure.
    bool start();

    // Fires the timer named timerName ("refreshTimer", "alternationTimer") of owner now, as if
    // its period had passed: the benchmarks drive the board's own ticks.
    static void fire(QObject* owner, const char* timerName);

    QQuickWindow* window() const { return m_window; }
    pizarra::demo::DemoService& service() { return *m_service; }
    // The board state with panels on screen: the one of the Animalitos board when there are two.
    BoardState* shownBoard() const;
    // The objects of type T that items on screen hold (QML objects declared inside an item,
    // list delegates included, which findChildren does not reach).
    template <typename T> QList<T*> findInScene() const {
        QList<T*> found;
        if (m_window)
            collect(m_window->contentItem(), [&found](QObject* o) {
                if (auto* t = qobject_cast<T*>(o))
                    found.append(t);
            });
        return found;
    }

private:
    static bool offscreen();
    static void collect(QQuickItem* item, const std::function<void(QObject*)>& take);

    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<pizarra::demo::DemoService> m_service;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
};
