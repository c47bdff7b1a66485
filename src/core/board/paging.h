#pragma once

#include <QtGlobal>

namespace pizarra {

inline constexpr int kPanelsAbreast = 5;

// Refresh tick: +2 while currentPage < n - 1, else back to 0.
int nextPage(int currentPage, qsizetype entries);

// The last page the strip can stand on: panels - 5, or 0.
int lastReachablePage(qsizetype panels);

// Advertising tick: (current + 1) mod length, or 0 when there is no advertising.
qint64 nextAd(qint64 currentAd, qsizetype length);

} // namespace pizarra
