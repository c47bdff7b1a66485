/*
 * Runs the timer that moves the view between its two pages. The view writes its position here, and
 * each tick turns the latest one into a page request; the position itself changes only when the
 * view reports back.
 */
#include "lottery_results_page_state.h"

#include "app_root.h"
#include "log_categories.h"

void LotteryResultsPageState::setPosition(double position) {
    if (position == m_position)
        return;
    m_position = position;
    emit positionChanged();
}

void LotteryResultsPageState::componentComplete() {
    const AppRoot* root = AppRoot::of(this);
    // Without a root there are no periods, so no timer starts.
    if (!root) {
        qCCritical(lcBoard) << "a both-boards view made outside the application's engine stays";
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("alternationTimer"));
    m_timer->setInterval(root->periods().alternationMs);
    connect(m_timer, &QTimer::timeout, this, &LotteryResultsPageState::alternationTick);
    m_timer->start();
}

void LotteryResultsPageState::alternationTick() {
    emit animateToPage(alternationTarget(m_position));
}
