#pragma once

#include "board_state.h"
#include "loteria_page_model.h"

// The Loteria board's state: its copy of "loteria" and its pair pages.
class LoteriaState : public BoardState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit LoteriaState(QObject* parent = nullptr);

    QAbstractItemModel* panelModel() const override { return m_panels; }
    int panelCount() const override { return m_panels->rowCount(); }

protected:
    void initState() override;
    void nuevoWidget() override;

private:
    LoteriaPageModel* m_panels;
};
