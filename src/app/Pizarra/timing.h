/*
 * Hands four values of pizarra::Periods to QML through a singleton that keeps no copy of them.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "periods.h"

// The product's periods and animation durations, as QML reads them.
class Timing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int refreshMs READ refreshMs CONSTANT)
    Q_PROPERTY(int advertisingMs READ advertisingMs CONSTANT)
    Q_PROPERTY(int alternationMs READ alternationMs CONSTANT)
    Q_PROPERTY(int animationMs READ animationMs CONSTANT)
public:
    using QObject::QObject;
    // The properties are CONSTANT, so a QML binding is not told when Periods::current() changes:
    // the periods must be settled before QML first reads them.
    int refreshMs() const { return pizarra::Periods::current().refreshMs; }
    int advertisingMs() const { return pizarra::Periods::current().advertisingMs; }
    int alternationMs() const { return pizarra::Periods::current().alternationMs; }
    int animationMs() const { return pizarra::Periods::current().animationMs; }
};
