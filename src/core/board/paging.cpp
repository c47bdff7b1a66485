#include "paging.h"

namespace pizarra {

int nextPage(int currentPage, qsizetype entries) {
    if (qsizetype(currentPage) < entries - 1)
        return currentPage + 2;
    return 0;
}

int lastReachablePage(qsizetype panels) {
    const qsizetype last = panels - kPanelsAbreast;
    return last > 0 ? int(last) : 0;
}

qint64 nextAd(qint64 currentAd, qsizetype length) {
    if (length <= 0)
        return 0;
    // Reduce first so that currentAd + 1 cannot overflow, then keep the remainder non-negative.
    qint64 next = currentAd % length + 1;
    next %= length;
    return next < 0 ? next + length : next;
}

} // namespace pizarra
