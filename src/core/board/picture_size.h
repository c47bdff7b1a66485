#pragma once

#include <QSize>
#include <QSizeF>

namespace pizarra {

// The size to decode a picture at so that it is drawn in a box, proportions kept, as sharp as the
// screen shows it: the box-fitted size in device pixels, never larger than the picture itself.
// An empty result means "decode at the natural size" (an unknown picture or an empty box).
// A picture drawn small costs what is drawn, not what the file holds; one larger than its file
// would cost more and show nothing more.
QSize pictureDecodeSize(QSize natural, QSizeF box, qreal devicePixelRatio);

} // namespace pizarra
