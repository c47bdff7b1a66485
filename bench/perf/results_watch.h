#pragma once

#include "board_state.h"

#include <QObject>
#include <QPointer>

class BoardSession;
class FrameLog;

// Watches a board session from its first frame to the first frame that shows results: the first
// frame synchronized after the shown board holds panels (its delegates are polished in that same
// frame, before the scene is synchronized).
class ResultsWatch : public QObject {
    Q_OBJECT
public:
    ResultsWatch(const BoardSession& session, FrameLog& log, QObject* parent = nullptr);

    BoardState* board() const { return m_board; }
    bool resultsShown() const { return m_resultsShown; }

signals:
    void firstFrame(qint64 swapNs);
    void resultsShownAt(qint64 swapNs);

private:
    void check();

    const BoardSession& m_session;
    FrameLog& m_log;
    QPointer<BoardState> m_board;
    bool m_framed = false;
    bool m_marked = false;
    bool m_resultsShown = false;
};
