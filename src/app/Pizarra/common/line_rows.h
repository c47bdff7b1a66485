#pragma once

#include "panel_values.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

// The lines of a panel as a model whose rows say what changed: a line that differs from the one
// it replaces is one changed row, lines that came or went are rows inserted or removed at the
// end, and a line that stayed the same tells its delegate nothing. A view over it keeps its
// delegates when new results arrive; each delegate gets its line as the "draw" role.
template <typename Line> class LineRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const QList<Line>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_lines.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != kDrawRole ||
            !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        return QVariant::fromValue(m_lines[index.row()]);
    }

    QHash<int, QByteArray> roleNames() const override { return {{kDrawRole, "draw"}}; }

    static constexpr int kDrawRole = Qt::UserRole;

protected:
    // True when anything changed.
    bool assign(const QList<Line>& lines) {
        const qsizetype kept = std::min(m_lines.size(), lines.size());
        bool changed = false;
        // Runs of changed lines, each told as one range.
        for (qsizetype row = 0; row < kept;) {
            if (m_lines[row] == lines[row]) {
                ++row;
                continue;
            }
            const qsizetype first = row;
            while (row < kept && !(m_lines[row] == lines[row])) {
                m_lines[row] = lines[row];
                ++row;
            }
            emit dataChanged(index(int(first)), index(int(row - 1)), {kDrawRole});
            changed = true;
        }
        if (lines.size() > m_lines.size()) {
            beginInsertRows({}, int(m_lines.size()), int(lines.size() - 1));
            m_lines.append(lines.sliced(m_lines.size()));
            endInsertRows();
            changed = true;
        } else if (lines.size() < m_lines.size()) {
            beginRemoveRows({}, int(lines.size()), int(m_lines.size() - 1));
            m_lines.resize(lines.size());
            endRemoveRows();
            changed = true;
        }
        return changed;
    }

private:
    QList<Line> m_lines;
};

// The lines of an ordinary Animalitos panel.
class ResultLineRows : public LineRows<ResultLineValue> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<ResultLineValue> lines READ lines WRITE setLines NOTIFY linesChanged)
public:
    using LineRows::LineRows;
    void setLines(const QList<ResultLineValue>& lines) {
        if (assign(lines))
            emit linesChanged();
    }

signals:
    void linesChanged();
};

// The lines of the carousel panel.
class CarouselLineRows : public LineRows<CarouselLineValue> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<CarouselLineValue> lines READ lines WRITE setLines NOTIFY linesChanged)
public:
    using LineRows::LineRows;
    void setLines(const QList<CarouselLineValue>& lines) {
        if (assign(lines))
            emit linesChanged();
    }

signals:
    void linesChanged();
};
