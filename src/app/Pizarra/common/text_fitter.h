#pragma once

#include "text_fit.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// How a board text is drawn once fitted to its box: its pixel size, the lines it may take, and
// whether it is cut with an ellipsis.
class FittedTextValue {
    Q_GADGET
    QML_VALUE_TYPE(fittedText)
    Q_PROPERTY(int pixels MEMBER pixels)
    Q_PROPERTY(int lines MEMBER lines)
    Q_PROPERTY(bool wraps MEMBER wraps)
    Q_PROPERTY(bool elided MEMBER elided)
    Q_PROPERTY(QFont font MEMBER font)
public:
    int pixels = 1;
    int lines = 1;
    bool wraps = false; // laid out wrapping between words, as it was measured
    bool elided = false;
    // The face at that size and spacing: one binding for a text instead of one per attribute
    // (a board holds hundreds of texts).
    QFont font;

    // The engine compares a new value with the one a property holds: a fit that came out the
    // same tells no text to lay itself out again.
    bool operator==(const FittedTextValue&) const = default;
};

// Fits board texts to their boxes with the fonts they are drawn in (measured the way Qt Quick's
// Text lays them out), so a view binds one size per text or per column. Holds only what it has
// measured: a size only changes when a text, a font or a box does.
class TextFitter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int legibleFloor READ legibleFloor CONSTANT)
public:
    using QObject::QObject;

    static int legibleFloor() { return pizarra::kLegibleFloorPixels; }

    // One text in a box width x height (height 0: no limit) of at most maxLines lines, from the
    // size specified (fractional sizes are drawn at the whole pixel below).
    Q_INVOKABLE FittedTextValue fit(const QString& text, const QString& family, bool bold,
                                    qreal specified, qreal width, qreal height, int maxLines) const;
    // Texts side by side in boxes of one size, all at one size: the largest at which all fit.
    Q_INVOKABLE FittedTextValue fitColumn(const QStringList& texts, const QString& family,
                                          bool bold, qreal specified, qreal width, qreal height,
                                          int maxLines) const;
    // A heading (a lottery's name) in its box: like fit, but never with its letters closer, which
    // would close its word gaps up; shrunk, then wrapped, then cut.
    Q_INVOKABLE FittedTextValue fitHeading(const QString& text, const QString& family, bool bold,
                                           qreal specified, qreal width, qreal height,
                                           int maxLines) const;
    // Texts of one kind across a board, texts[i] in a box widths[i] wide (lines of two cells and
    // of three), all at one size: the largest at which each fits its own box.
    Q_INVOKABLE FittedTextValue fitCells(const QStringList& texts, const QList<qreal>& widths,
                                         const QString& family, bool bold, qreal specified,
                                         qreal height, int maxLines) const;
    // The height of one line of text at pixels, as Text lays it out.
    Q_INVOKABLE qreal lineHeight(const QString& family, bool bold, int pixels) const;

private:
    struct MeasureKey {
        QString text;
        QString family;
        bool bold = false;
        int pixels = 0;
        double spacingEm = 0;
        double wrapWidth = -1; // -1: laid out on one line
        bool operator==(const MeasureKey&) const = default;
        friend size_t qHash(const MeasureKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.text, key.family, key.bold, key.pixels, key.spacingEm,
                              key.wrapWidth);
        }
    };
    static constexpr qsizetype kMeasuredMax = 4096;

    pizarra::TextExtent measure(const QString& text, const QString& family, bool bold,
                                const pizarra::TextBox& box, double spacingEm, int pixels) const;
    pizarra::LayOutAt layOutWith(const QString& text, const QString& family, bool bold,
                                 const pizarra::TextBox& box, double spacingEm) const;
    pizarra::TextLayouts layoutsOf(const QString& text, const QString& family, bool bold,
                                   const pizarra::TextBox& box) const;

    mutable QHash<MeasureKey, pizarra::TextExtent> m_measured;
};
