#pragma once

#include "animalitos_state.h"
#include "app_root.h"
#include "demo_service.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

class BoardState;

// A 200 answer of the demo service with this body, after delayMs.
pizarra::demo::ScriptedAnswer answerWith(const QByteArray& body, int delayMs = 0);

// A running application for view tests: real settings in a temporary folder, the demo service on
// loopback, periods scaled down, the real Main.qml rendered offscreen.
class AppHarness {
public:
    // periodsDivisor scales every period down (refresh 30 s / divisor, ...).
    explicit AppHarness(double periodsDivisor = 100.0);
    // staleMarkMs: the data-age mark's delay (0: off, as by default).
    explicit AppHarness(const pizarra::Periods& periods, qint64 staleMarkMs = 0);
    // No tick fires by itself (the test fires the timers) and paging animations are short.
    static std::unique_ptr<AppHarness> withTicksByHand();
    ~AppHarness();

    // Fires the timer named timerName ("refreshTimer", "advertisingTimer", "alternationTimer")
    // of owner now, as if its period had passed.
    static void fire(QObject* owner, const char* timerName);

    pizarra::demo::DemoService& service() { return *m_service; }
    // The composition root of the running application (one per launch).
    AppRoot* root() const { return m_root.get(); }
    // The requests the service has seen with this method and target (as sent), oldest first.
    QList<pizarra::demo::SeenRequest> requestsTo(const QByteArray& method,
                                                 const QByteArray& target) const;
    QString settingsFile() const;

    // Writes raw values into the device settings before a launch.
    void store(const QString& key, const QVariant& value);
    QVariant stored(const QString& key);

    // Loads Main.qml as a new launch; false when it does not load.
    bool launch(QSize size = QSize(1280, 720));
    void closeWindow();

    QQuickWindow* window() const { return m_window; }
    // The engine of the current launch; null before the first.
    QQmlEngine* engine() const { return m_engine.get(); }
    QObject* stack() const;
    QString topScreen() const;
    QQuickItem* topItem() const;
    int depth() const;

    // Waits until the start-up gate has settled on a screen.
    bool waitForStack(int timeoutMs = 5000);
    // Signs the display in to the Animalitos board (display "pantalla/7"), launches at size and
    // returns the board's state once the stack has its first screen; null if it did not come.
    AnimalitosState* launchAnimalitos(QSize size = QSize(1280, 720));

    static QQuickItem* find(QObject* root, const QString& objectName);
    // The delegate of a list view at index, waiting for the view to lay it out; null if it never
    // does.
    static QQuickItem* delegateAt(QQuickItem* view, int index);
    // Waits for one whole frame (polish, sync, render), then runs every pending deletion: an item
    // that the work before dropped is gone after it. False when no frame came.
    bool settleFrame();
    // Every visual descendant of root (root included) with that name, in tree order.
    static QList<QQuickItem*> findAll(QQuickItem* root, const QString& objectName);
    // No picture at or below item is still loading or fading in.
    static bool picturesSettled(QQuickItem* item);
    // The states of the boards drawn at or below item.
    static QList<BoardState*> boardsUnder(QQuickItem* item);
    // Holds a page view at contentX, as a hand holding a drag would. The view's pending layout
    // runs first: a list view that lays itself out while nothing holds it snaps to a whole page,
    // so a view moved before its first layout went back to page 0 on the next frame.
    static void holdViewAt(QQuickItem* view, qreal contentX);
    // The dialogs a screen shows (its "dialogs" list), and the item a popup draws in.
    static QList<QObject*> dialogsOf(QQuickItem* screen);
    static QQuickItem* popupItemOf(QObject* popup);
    // On the sign-in screen: fills in user and password (replacing what the fields held), presses
    // the button and waits for the dialog that opens (the error dialog or the board chooser);
    // null when none opens.
    static QObject* signInAndWaitForDialog(QQuickItem* screen, const QString& user,
                                           const QString& password);
    static void click(QQuickItem* item);
    static void typeInto(QQuickItem* field, const QString& text);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<pizarra::demo::DemoService> m_service;
    pizarra::Periods m_periods;
    qint64 m_staleMarkMs = 0;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;
    QString m_scope;
};
