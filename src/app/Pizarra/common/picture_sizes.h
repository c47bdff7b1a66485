#pragma once

#include <QHash>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The sizes the shipped pictures are decoded at: each one as large as its box shows it, so a
// 400-pixel header drawn 220 pixels wide holds a third of the memory. Natural sizes are read from
// the files' headers once and kept (a few dozen shipped pictures).
class PictureSizes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // For an Image's sourceSize: the size to decode source at for a box width x height, on the
    // densest screen there is, or an empty size for the picture's own (unknown picture, empty box).
    // Asked here rather than of each item's screen: a board holds dozens of pictures.
    Q_INVOKABLE QSize decodeSize(const QUrl& source, qreal width, qreal height) const;

    // The picture's own size, or an empty size while it cannot be read.
    Q_INVOKABLE QSizeF naturalSize(const QUrl& source) const { return QSizeF(fileSize(source)); }

private:
    QSize fileSize(const QUrl& source) const;

    mutable QHash<QUrl, QSize> m_natural;
};
