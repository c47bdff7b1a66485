/*
 * Binds the shared board cycle to the "animalitos" part: a stored part reaches the panels only
 * when nuevoWidget() next runs.
 */
#include "animalitos_state.h"

using namespace pizarra;

AnimalitosState::AnimalitosState(QObject* parent)
    : BoardState(BoardKind::Animalitos, parent), m_panels(new AnimalitosPanelModel(this)) {}

void AnimalitosState::initState() {
    startTimer();
    fetchData();
    tiempPublicidad();
}

void AnimalitosState::storeBoardPart(const Json& part) {
    m_animalitos = part;
}

void AnimalitosState::nuevoWidget() {
    m_panels->setValues(buildAnimalitosPanels(m_animalitos));
}

qsizetype AnimalitosState::boundEntries() const {
    // Counts the object's top-level entries, not panels; anything but an object counts as 0.
    return m_animalitos.is_object() ? static_cast<qsizetype>(m_animalitos.size()) : 0;
}
