/*
 * Keeps a row count and reports each change of it as rows inserted or removed at the end.
 */
#include "index_rows.h"

#include <algorithm>

void IndexRows::setCount(int count) {
    count = std::max(0, count);
    if (count == m_count)
        return;
    if (count > m_count) {
        // The range is inclusive: growing from 3 to 5 announces rows 3 to 4, before m_count
        // changes.
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else {
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    emit countChanged();
}

int IndexRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

QVariant IndexRows::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return index.row();
}
