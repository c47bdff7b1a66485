#pragma once

#include <QAbstractListModel>

#include <vector>

// A list model over plain values. Replacing the list with an equal one touches nothing, and with a
// list of the same length refreshes only the rows that differ, so views keep their delegates (and
// what they loaded) across the board's frequent rebuilds.
template <typename T> class ValueListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<T>& values() const { return m_values; }

    void setValues(std::vector<T> values) {
        if (values == m_values)
            return;
        if (values.size() != m_values.size()) {
            beginResetModel();
            m_values = std::move(values);
            endResetModel();
            return;
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] == m_values[i])
                continue;
            m_values[i] = std::move(values[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_values.size());
    }

protected:
    const T* valueAt(const QModelIndex& index) const {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return nullptr;
        return &m_values[static_cast<std::size_t>(index.row())];
    }

private:
    std::vector<T> m_values;
};
