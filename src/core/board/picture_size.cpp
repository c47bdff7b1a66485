#include "picture_size.h"

#include <algorithm>
#include <cmath>

namespace pizarra {

QSize pictureDecodeSize(QSize natural, QSizeF box, qreal devicePixelRatio) {
    if (natural.isEmpty() || !(box.width() > 0) || !(box.height() > 0) || !(devicePixelRatio > 0))
        return {};
    const qreal scale = std::min({box.width() * devicePixelRatio / natural.width(),
                                  box.height() * devicePixelRatio / natural.height(), qreal(1)});
    if (scale >= 1)
        return {};
    // Rounded up: a pixel short of the box would be stretched back by the renderer.
    const int width = std::max(1, int(std::ceil(natural.width() * scale - 1e-6)));
    const int height = std::max(1, int(std::ceil(natural.height() * scale - 1e-6)));
    return {width, height};
}

} // namespace pizarra
