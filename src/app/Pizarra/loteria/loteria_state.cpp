#include "loteria_state.h"

#include "value_kinds.h"

using namespace pizarra;

LoteriaState::LoteriaState(QObject* parent)
    : BoardState(BoardKind::Loteria, parent), m_panels(new LoteriaPageModel(this)) {}

void LoteriaState::initState() {
    startTimer();
    tiempPublicidad();
    fetchData();
}

void LoteriaState::nuevoWidget() {
    // The values are gathered again only when the panels changed: a build while the strip
    // slides changes nothing.
    if (m_panels->setValues(buildLoteriaPages(boardPart())))
        setValues(loteriaValues(m_panels->values()));
}
