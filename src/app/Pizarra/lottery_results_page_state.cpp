/*
 * Runs a repeating timer that asks the view to slide to a page worked out from the last reported
 * position. The tick leaves m_position alone: it changes only through setPosition.
 */
#include "lottery_results_page_state.h"

#include "periods.h"

void LotteryResultsPageState::setPosition(double position) {
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged();
}

void LotteryResultsPageState::componentComplete() {
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(pizarra::Periods::current().alternationMs);
    connect(m_timer.get(), &QTimer::timeout, this, &LotteryResultsPageState::alternationTick);
    m_timer->start();
}

void LotteryResultsPageState::alternationTick() {
    emit animateToPage(alternationTarget(m_position));
}
