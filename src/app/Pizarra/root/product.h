#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What QML shows of the product itself: its version and the shipped images every screen shares,
// from the same constants the C++ side uses.
class Product : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString logo READ logo CONSTANT)
public:
    using QObject::QObject;

    static QString version();
    static QString logo();
};
