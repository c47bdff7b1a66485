#include "animalitos_state.h"

using namespace pizarra;

AnimalitosState::AnimalitosState(QObject* parent)
    : BoardState(BoardKind::Animalitos, parent), m_panels(new AnimalitosPanelModel(this)) {}

void AnimalitosState::initState() {
    startTimer();
    fetchData();
    tiempPublicidad();
}

void AnimalitosState::nuevoWidget() {
    m_panels->setValues(buildAnimalitosPanels(boardPart()));
}
