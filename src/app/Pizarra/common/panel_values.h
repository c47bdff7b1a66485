#pragma once

#include "animalitos_panels.h"
#include "loteria_pages.h"
#include "value_kinds.h"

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

    // Compared by the engine when a line is given again: a line that stayed the same tells none
    // of its texts or its picture to change.
    bool operator==(const ResultLineValue&) const = default;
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

    bool operator==(const CarouselLineValue&) const = default; // as for ResultLineValue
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
    // The kind of each cell of its lines (ValueKind: time, number, word).
    Q_PROPERTY(QList<int> columnKinds MEMBER columnKinds)
public:
    QString name;
    QString logo; // logo URL
    double titleDivisor = 50;
    double logoWidthDivisor = 30;
    bool singleColumn = false;
    QStringList headers;
    QVariantList lines; // each a list of 2 or 3 cell texts
    QList<int> columnKinds;

    bool operator==(const LoteriaPanelValue&) const = default; // as for ResultLineValue
};

// Every value a board shows, by kind, for one size per kind across the board's panels: each text
// with the number of cells of its line.
class BoardValuesValue {
    Q_GADGET
    QML_VALUE_TYPE(boardValues)
    Q_PROPERTY(QStringList timeTexts READ timeTexts)
    Q_PROPERTY(QList<int> timeCells READ timeCells)
    Q_PROPERTY(QStringList numberTexts READ numberTexts)
    Q_PROPERTY(QList<int> numberCells READ numberCells)
    Q_PROPERTY(QStringList wordTexts READ wordTexts)
    Q_PROPERTY(QList<int> wordCells READ wordCells)
    Q_PROPERTY(bool smallWords READ smallWords)
public:
    pizarra::BoardValues values;

    QStringList timeTexts() const { return of(pizarra::ValueKind::Time).texts; }
    QList<int> timeCells() const { return of(pizarra::ValueKind::Time).cells; }
    QStringList numberTexts() const { return of(pizarra::ValueKind::Number).texts; }
    QList<int> numberCells() const { return of(pizarra::ValueKind::Number).cells; }
    QStringList wordTexts() const { return of(pizarra::ValueKind::Word).texts; }
    QList<int> wordCells() const { return of(pizarra::ValueKind::Word).cells; }
    bool smallWords() const { return values.smallWords; }

    bool operator==(const BoardValuesValue&) const = default; // as for ResultLineValue

private:
    const pizarra::KindTexts& of(pizarra::ValueKind kind) const {
        return values.kinds[static_cast<std::size_t>(kind)];
    }
};

// The values above from what core builds.
QList<ResultLineValue> resultLineValues(const pizarra::AnimalitosPanel& panel);
QList<CarouselLineValue> carouselLineValues(const pizarra::AnimalitosPanel& panel);
LoteriaPanelValue loteriaPanelValue(const pizarra::LoteriaPanel& panel);
