#pragma once

#include "animalitos_panels.h"
#include "loteria_pages.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What a result line delegate of an ordinary Animalitos panel shows.
class ResultLineValue {
    Q_GADGET
    QML_VALUE_TYPE(resultLine)
    Q_PROPERTY(QString hora MEMBER hora)
    Q_PROPERTY(QString numero MEMBER numero)
    Q_PROPERTY(QString nombre MEMBER nombre)
    Q_PROPERTY(QString imagen MEMBER imagen)
    Q_PROPERTY(bool smallName MEMBER smallName)
public:
    QString hora;   // time text as shown
    QString numero; // drawn number, or "-"
    QString nombre; // animal name, or ""
    QString imagen; // picture URL
    bool smallName = false;
};

// One draw of the "Carrusel Millonario" panel: three results split into letters and digits.
class CarouselLineValue {
    Q_GADGET
    QML_VALUE_TYPE(carouselLine)
    Q_PROPERTY(QString hora MEMBER hora)
    Q_PROPERTY(QStringList letras MEMBER letras)
    Q_PROPERTY(QStringList digitos MEMBER digitos)
public:
    QString hora;
    QStringList letras;  // three entries
    QStringList digitos; // three entries
};

// One lottery panel of a Loteria pair page.
class LoteriaPanelValue {
    Q_GADGET
    QML_VALUE_TYPE(loteriaPanel)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString logo MEMBER logo)
    Q_PROPERTY(double titleDivisor MEMBER titleDivisor)
    Q_PROPERTY(double logoWidthDivisor MEMBER logoWidthDivisor)
    Q_PROPERTY(bool singleColumn MEMBER singleColumn)
    Q_PROPERTY(QStringList headers MEMBER headers)
    Q_PROPERTY(QVariantList lines MEMBER lines)
public:
    QString name;
    QString logo; // logo URL
    double titleDivisor = 50;
    double logoWidthDivisor = 30;
    bool singleColumn = false;
    QStringList headers;
    QVariantList lines; // each a list of 2 or 3 cell texts
};

// The values above from what core builds.
QList<ResultLineValue> resultLineValues(const pizarra::AnimalitosPanel& panel);
QList<CarouselLineValue> carouselLineValues(const pizarra::AnimalitosPanel& panel);
LoteriaPanelValue loteriaPanelValue(const pizarra::LoteriaPanel& panel);
