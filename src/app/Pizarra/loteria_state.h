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
    // Counts model rows, each a page of one or two panels, so it can be lower than the number of
    // panels.
    int panelCount() const override { return m_panels->rowCount(); }
    const pizarra::Json& loteria() const { return m_loteria; }

protected:
    void initState() override;
    void storeBoardPart(const pizarra::Json& part) override;
    void nuevoWidget() override;
    qsizetype boundEntries() const override;

private:
    // Starts as an empty array, so it counts 0 entries before the first part is stored.
    pizarra::Json m_loteria = pizarra::Json::array();
    LoteriaPageModel* m_panels;
};
