#include "picture_sizes.h"

#include "picture_size.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QQmlFile>

namespace {

// Far more than the pictures shipped.
constexpr qsizetype kMostKept = 2048;

} // namespace

QSize PictureSizes::decodeSize(const QUrl& source, qreal width, qreal height) const {
    if (source.isEmpty())
        return {};
    return pizarra::pictureDecodeSize(fileSize(source), QSizeF(width, height),
                                      QGuiApplication::instance() ? qApp->devicePixelRatio() : 1.0);
}

QSize PictureSizes::fileSize(const QUrl& source) const {
    const auto known = m_natural.constFind(source);
    if (known != m_natural.cend())
        return *known;
    // Only files and resources: anything else is left to the image's own loading.
    const QString path = QQmlFile::urlToLocalFileOrQrc(source);
    const QSize size = path.isEmpty() ? QSize() : QImageReader(path).size();
    // Names come from the service's documents: a stream of unknown ones must not grow this.
    if (m_natural.size() >= kMostKept)
        m_natural.clear();
    m_natural.insert(source, size);
    return size;
}
