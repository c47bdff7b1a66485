#pragma once

#include "freshness.h"
#include "json.h"
#include "panel_values.h"
#include "results_document.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QAbstractItemModel;

class AppRoot;
namespace pizarra {
class ResultsFeed;
} // namespace pizarra

// The cycle that both boards run: a fetch at creation and on every refresh tick, the strip moving
// on two pages per refresh tick, the banner rotating on every advertising tick. "Building" the
// board re-derives its panels and banner from the copy it holds. Destroying the state is dispose.
class BoardState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A board state is made by its board: AnimalitosState or LoteriaState")
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QAbstractItemModel* panels READ panelModel CONSTANT)
    Q_PROPERTY(int panelCount READ panelCount NOTIFY built)
    // The strip's arithmetic: pages abreast, and the last page it can stand on.
    Q_PROPERTY(int panelsAbreast READ panelsAbreast CONSTANT)
    Q_PROPERTY(int lastReachablePage READ lastReachablePage NOTIFY built)
    Q_PROPERTY(QString bannerUrl READ bannerUrl NOTIFY built)
    Q_PROPERTY(qint64 currentAd READ currentAd NOTIFY built)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    // The optional data-age line of the header ("Actualizado 09:31"); empty while the results
    // shown are fresh enough, and always when the mark is off.
    Q_PROPERTY(QString staleMark READ staleMark NOTIFY staleMarkChanged)
    // Every value the panels show, by kind: the view sizes each kind once for the whole board.
    // Told only when the values change, not at every build.
    Q_PROPERTY(BoardValuesValue values READ values NOTIFY valuesChanged)
    // The first fetch has ended, answered or not: the board shows what it will show for now.
    Q_PROPERTY(bool firstFetchEnded READ firstFetchEnded NOTIFY firstFetchEndedChanged)
public:
    ~BoardState() override;

    virtual QAbstractItemModel* panelModel() const = 0;
    virtual int panelCount() const = 0;
    QString bannerUrl() const { return m_bannerUrl; }
    qint64 currentAd() const { return m_currentAd; }
    int currentPage() const { return m_currentPage; }
    QString staleMark() const { return m_staleMark; }
    bool firstFetchEnded() const { return m_firstFetchEnded; }
    BoardValuesValue values() const { return m_values; }
    int panelsAbreast() const;
    int lastReachablePage() const;

    // The strip reached page index (by animation or by a drag).
    Q_INVOKABLE void pageReached(int index);
    // A build of the board (the view calls it when the window size changes).
    Q_INVOKABLE void build();
    // The log-out sequence; on success the sign-in screen is pushed over this board.
    Q_INVOKABLE void logOut();

    void classBegin() override;
    void componentComplete() override;

signals:
    void built();
    void currentPageChanged();
    void staleMarkChanged();
    void firstFetchEndedChanged();
    void valuesChanged();
    // The strip should animate to page over the paging duration.
    void animateToPage(int page);

protected:
    explicit BoardState(pizarra::BoardKind kind, QObject* parent = nullptr);

    virtual void initState() = 0;
    // Rebuilds the panels from boardPart().
    virtual void nuevoWidget() = 0;

    // The board's copy of its part of the document: "animalitos" (an object) or "loteria" (an
    // array), replaced whole by every stored fetch.
    const pizarra::Json& boardPart() const { return m_boardPart; }

    // The values of the panels just built.
    void setValues(pizarra::BoardValues values);

    void startTimer();
    void tiempPublicidad();
    void fetchData();

private:
    // The panels built again from boardPart(), only when it changed since they last were: the
    // ticks, the pages reached and the advertising turns all ask, and most find nothing new.
    void rebuildPanels();
    void refreshTick();
    void advertisingTick();
    void onParts(const pizarra::DocumentParts& parts);
    void onFetchSettled(const pizarra::FetchReport& report);
    void updateStaleMark();

    pizarra::BoardKind m_kind;
    QPointer<AppRoot> m_root; // the root can go first when the engine deletes its boards late
    pizarra::Json m_boardPart;
    pizarra::Json m_publicidad = pizarra::Json::array();
    qint64 m_currentAd = 0;
    int m_currentPage = 0;
    bool m_firstFetchEnded = false;
    bool m_panelsBuilt = false; // from the boardPart() held now
    QString m_bannerUrl;
    BoardValuesValue m_values;
    QTimer* m_timer = nullptr;  // refresh, "refreshTimer"
    QTimer* m_timer2 = nullptr; // advertising, "advertisingTimer"
    std::unique_ptr<pizarra::ResultsFeed> m_feed;
    // The data-age mark: when this board last got fresh results, and a timer for the moment
    // they grow old (made only when the mark is on; it fires once per fresh answer at most).
    std::optional<QDateTime> m_lastFresh;
    QTimer* m_staleTimer = nullptr;
    QString m_staleMark;
};
