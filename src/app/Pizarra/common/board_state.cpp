#include "board_state.h"

#include "app_root.h"
#include "log_categories.h"
#include "paging.h"
#include "results_feed.h"

#include <chrono>

using namespace pizarra;

BoardState::BoardState(BoardKind kind, QObject* parent) : QObject(parent), m_kind(kind) {}

// Dispose: the timers stop with their owners; the feed drops any answer still in flight. The
// board's advertising list stays with the advert cache until the next board of its kind replaces
// it: in the both-boards view that board comes back two minutes later.
BoardState::~BoardState() = default;

int BoardState::panelsAbreast() const {
    return kPanelsAbreast;
}

int BoardState::lastReachablePage() const {
    return pizarra::lastReachablePage(panelCount());
}

void BoardState::classBegin() {
    m_root = AppRoot::of(this);
    if (!m_root) {
        qCCritical(lcBoard) << "a board made outside the application's engine shows nothing";
        return;
    }
    m_feed = std::make_unique<ResultsFeed>(m_root->http(), m_root->baseUrl(), m_kind,
                                           m_root->periods().fetchDeadlineMs);
    connect(m_feed.get(), &ResultsFeed::partsReceived, this, &BoardState::onParts);
    connect(m_feed.get(), &ResultsFeed::fetchSettled, this, &BoardState::onFetchSettled);
    // Asked for from afar (the control interface's refresh): the same fetch as a refresh tick's.
    connect(m_root, &AppRoot::fetchNowRequested, this, &BoardState::fetchData);
}

void BoardState::componentComplete() {
    if (!m_root)
        return;
    initState();
    build();
}

void BoardState::setValues(pizarra::BoardValues values) {
    if (values == m_values.values)
        return;
    m_values.values = std::move(values);
    emit valuesChanged();
}

void BoardState::startTimer() {
    Q_ASSERT(!m_timer); // written once per board
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("refreshTimer"));
    m_timer->setInterval(m_root->periods().refreshMs);
    connect(m_timer, &QTimer::timeout, this, &BoardState::refreshTick);
    m_timer->start();
}

void BoardState::tiempPublicidad() {
    Q_ASSERT(!m_timer2);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("advertisingTimer"));
    m_timer2->setInterval(m_root->periods().advertisingMs);
    connect(m_timer2, &QTimer::timeout, this, &BoardState::advertisingTick);
    m_timer2->start();
}

void BoardState::fetchData() {
    m_feed->fetchData();
}

void BoardState::rebuildPanels() {
    if (m_panelsBuilt)
        return;
    nuevoWidget();
    m_panelsBuilt = true;
}

void BoardState::build() {
    rebuildPanels();
    m_bannerUrl = pizarra::bannerUrl(m_publicidad, m_currentAd);
    emit built();
    // A rebuild drops delegates, texts and pictures; weeks of them must not pile up as heap.
    m_root->freedMemory().afterBurst();
}

void BoardState::refreshTick() {
    fetchData();
    rebuildPanels();
    // N counts the entries of the copy (lottery names, or "loteria" elements), not the panels.
    const int next = nextPage(m_currentPage, static_cast<qsizetype>(m_boardPart.size()));
    if (next != m_currentPage) {
        m_currentPage = next;
        emit currentPageChanged();
    }
    emit animateToPage(m_currentPage);
}

void BoardState::advertisingTick() {
    m_currentAd = nextAd(m_currentAd, static_cast<qsizetype>(m_publicidad.size()));
    build();
}

void BoardState::pageReached(int index) {
    if (index != m_currentPage) {
        m_currentPage = index;
        emit currentPageChanged();
    }
    build();
}

void BoardState::logOut() {
    if (m_root)
        m_root->logOut();
}

void BoardState::onParts(const DocumentParts& parts) {
    // The feed has logged any refusal; what was accepted is applied here.
    if (parts.publicidad) {
        m_publicidad = *parts.publicidad;
        m_root->adverts().setListOf(m_kind, pizarra::bannerUrls(m_publicidad));
    }
    if (!parts.boardPart)
        return; // publicidad alone does not rebuild: the next advertising tick shows it
    if (*parts.boardPart != m_boardPart) {
        m_boardPart = *parts.boardPart;
        m_panelsBuilt = false;
    }
    build();
}

void BoardState::onFetchSettled(const FetchReport& report) {
    if (!m_firstFetchEnded) {
        // Said from the event loop: the board has taken the answer's parts by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_firstFetchEnded)
                    return;
                m_firstFetchEnded = true;
                emit firstFetchEndedChanged();
            },
            Qt::QueuedConnection);
    }
    m_root->recordFetch(m_kind, report);
    if (report.outcome != FetchOutcome::Fresh || m_root->staleMarkMs() <= 0)
        return;
    m_lastFresh = QDateTime::fromMSecsSinceEpoch(report.finishedAtMs);
    if (!m_staleTimer) {
        m_staleTimer = new QTimer(this);
        m_staleTimer->setSingleShot(true);
        // A coarse timer may fire a little early, and then the mark would wait for the next
        // fresh answer.
        m_staleTimer->setTimerType(Qt::PreciseTimer);
        connect(m_staleTimer, &QTimer::timeout, this, &BoardState::updateStaleMark);
    }
    m_staleTimer->start(std::chrono::milliseconds(m_root->staleMarkMs()));
    updateStaleMark();
}

void BoardState::updateStaleMark() {
    const QString text =
        staleMarkText(m_lastFresh, QDateTime::currentDateTime(), m_root->staleMarkMs());
    if (text == m_staleMark)
        return;
    m_staleMark = text;
    emit staleMarkChanged();
}
