#include "board_state.h"

#include "account_service.h"
#include "navigator.h"
#include "paging.h"
#include "periods.h"
#include "results_feed.h"
#include "routing.h"
#include "service_config.h"

using namespace pizarra;

BoardState::BoardState(BoardKind kind, QObject* parent)
    : QObject(parent), m_feed(std::make_unique<ResultsFeed>(ServiceConfig::baseUrl(), kind)),
      m_account(std::make_unique<AccountService>(ServiceConfig::baseUrl())) {
    connect(m_feed.get(), &ResultsFeed::partsReceived, this, &BoardState::onParts);
    connect(m_account.get(), &AccountService::loggedOut, this,
            [] { Navigator::instance()->push(screenName(Screen::InicioSesion)); });
    // A failed log-out is logged by the service; the board simply stays, ready for another press.
}

// Dispose: the timers stop with their owners; the feed drops any answer still in flight.
BoardState::~BoardState() = default;

void BoardState::componentComplete() {
    initState();
    build();
}

void BoardState::startTimer() {
    Q_ASSERT(!m_timer); // written once per board
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(Periods::current().refreshMs);
    connect(m_timer.get(), &QTimer::timeout, this, &BoardState::refreshTick);
    m_timer->start();
}

void BoardState::tiempPublicidad() {
    Q_ASSERT(!m_timer2);
    m_timer2 = std::make_unique<QTimer>();
    m_timer2->setInterval(Periods::current().advertisingMs);
    connect(m_timer2.get(), &QTimer::timeout, this, &BoardState::advertisingTick);
    m_timer2->start();
}

void BoardState::fetchData() {
    m_feed->fetchData();
}

void BoardState::build() {
    nuevoWidget();
    m_bannerUrl = pizarra::bannerUrl(m_publicidad, m_currentAd);
    emit built();
}

void BoardState::refreshTick() {
    fetchData();
    nuevoWidget();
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
    m_account->logOut();
}

void BoardState::onParts(const DocumentParts& parts) {
    // The feed has logged any refusal; what was accepted is applied here.
    if (parts.publicidad)
        m_publicidad = *parts.publicidad;
    if (!parts.boardPart)
        return; // publicidad alone does not rebuild: the next advertising tick shows it
    m_boardPart = *parts.boardPart;
    build();
}
