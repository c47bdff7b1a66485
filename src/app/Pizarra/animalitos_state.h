/*
 * Declares the board state that keeps one JSON copy and derives its panel rows from it. The model
 * object stays the same for the state's lifetime, so views keep their binding while its values are
 * replaced.
 */
#pragma once

#include "animalitos_panel_model.h"
#include "board_state.h"

// The Animalitos board's state: its copy of "animalitos" and its panels.
class AnimalitosState : public BoardState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AnimalitosState(QObject* parent = nullptr);

    QAbstractItemModel* panelModel() const override { return m_panels; }
    int panelCount() const override { return m_panels->rowCount(); }
    const pizarra::Json& animalitos() const { return m_animalitos; }

protected:
    void initState() override;
    void storeBoardPart(const pizarra::Json& part) override;
    void nuevoWidget() override;
    qsizetype boundEntries() const override;

private:
    pizarra::Json m_animalitos = pizarra::Json::object();
    // Made with this state as its QObject parent, which deletes it.
    AnimalitosPanelModel* m_panels;
};
