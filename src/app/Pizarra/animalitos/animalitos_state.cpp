#include "animalitos_state.h"

#include "value_kinds.h"

using namespace pizarra;

AnimalitosState::AnimalitosState(QObject* parent)
    : BoardState(BoardKind::Animalitos, parent), m_panels(new AnimalitosPanelModel(this)) {}

void AnimalitosState::initState() {
    startTimer();
    fetchData();
    tiempPublicidad();
}

void AnimalitosState::nuevoWidget() {
    // The values are gathered again only when the panels changed: a build while the strip
    // slides changes nothing.
    if (m_panels->setValues(buildAnimalitosPanels(boardPart())))
        setValues(animalitosValues(m_panels->values()));
}
