#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// A list of count rows that only says which rows came or went, at the end. A view over it keeps
// the delegates it has when the count changes (one line more builds one line), where a plain
// number as a model builds every delegate again. Delegates read their values by index.
class IndexRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return m_count; }
    void setCount(int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

signals:
    void countChanged();

private:
    int m_count = 0;
};
