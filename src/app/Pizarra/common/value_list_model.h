#pragma once

#include <QAbstractListModel>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// A list model over plain values. Replacing the list refreshes only the rows that differ and adds
// or removes rows at the end, never resets: views keep their delegates (and what they loaded) and
// their position across the board's frequent rebuilds.
template <typename T> class ValueListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::vector<T>& values() const { return m_values; }

    // True when the list changed.
    bool setValues(std::vector<T> values) {
        if (values == m_values)
            return false;
        const std::size_t kept = std::min(values.size(), m_values.size());
        for (std::size_t i = 0; i < kept; ++i) {
            if (values[i] == m_values[i])
                continue;
            m_values[i] = std::move(values[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
        if (values.size() < m_values.size()) {
            beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(m_values.size()) - 1);
            m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(kept), m_values.end());
            endRemoveRows();
        } else if (values.size() > m_values.size()) {
            beginInsertRows({}, static_cast<int>(kept), static_cast<int>(values.size()) - 1);
            m_values.insert(
                m_values.end(),
                std::make_move_iterator(values.begin() + static_cast<std::ptrdiff_t>(kept)),
                std::make_move_iterator(values.end()));
            endInsertRows();
        }
        return true;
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
