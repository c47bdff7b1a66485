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

protected:
    void initState() override;
    void nuevoWidget() override;

private:
    AnimalitosPanelModel* m_panels;
};
