/*
 * Marks the frame about to be synchronized once the shown board has panels, then waits for the log
 * to report that frame as swapped. check() sets the mark, and the frameShown handler emits
 * firstFrame and resultsShownAt at most once each.
 */
#include "results_watch.h"

#include "board_session.h"
#include "board_state.h"
#include "frame_log.h"

#include <QQuickWindow>

ResultsWatch::ResultsWatch(const BoardSession& session, FrameLog& log, QObject* parent)
    : QObject(parent), m_session(session), m_log(log) {
    // Emitted on the GUI thread for every frame, before its scene is synchronized.
    connect(session.window(), &QQuickWindow::afterAnimating, this, &ResultsWatch::check);
    connect(&log, &FrameLog::frameShown, this, [this](qint64 swapNs, bool marked) {
        if (!m_framed) {
            m_framed = true;
            emit firstFrame(swapNs);
        }
        if (marked && !m_resultsShown) {
            m_resultsShown = true;
            emit resultsShownAt(swapNs);
        }
    });
}

void ResultsWatch::check() {
    if (m_marked)
        return;
    // A board destroyed before the mark turns this QPointer null, so the next check finds and
    // connects its successor.
    if (!m_board) {
        m_board = m_session.shownBoard();
        if (!m_board)
            return;
        connect(m_board, &BoardState::built, this, &ResultsWatch::check);
    }
    if (m_board->panelCount() > 0) {
        m_marked = true;
        m_log.setMark(true);
    }
}
