/*
 * Keeps a copy of the board's part and rebuilds the pair pages from that copy, so a rebuild needs
 * no new fetch.
 */
#include "loteria_state.h"

using namespace pizarra;

LoteriaState::LoteriaState(QObject* parent)
    : BoardState(BoardKind::Loteria, parent), m_panels(new LoteriaPageModel(this)) {}

void LoteriaState::initState() {
    startTimer();
    tiempPublicidad();
    fetchData();
}

void LoteriaState::storeBoardPart(const Json& part) {
    m_loteria = part;
}

void LoteriaState::nuevoWidget() {
    m_panels->setValues(buildLoteriaPages(m_loteria));
}

qsizetype LoteriaState::boundEntries() const {
    // Anything but an array counts as 0.
    return m_loteria.is_array() ? static_cast<qsizetype>(m_loteria.size()) : 0;
}
