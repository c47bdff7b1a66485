#include "loteria_state.h"

using namespace pizarra;

LoteriaState::LoteriaState(QObject* parent)
    : BoardState(BoardKind::Loteria, parent), m_panels(new LoteriaPageModel(this)) {}

void LoteriaState::initState() {
    startTimer();
    tiempPublicidad();
    fetchData();
}

void LoteriaState::nuevoWidget() {
    m_panels->setValues(buildLoteriaPages(boardPart()));
}
