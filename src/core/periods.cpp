/*
 * Holds one set of timings for the whole process and can shrink it by a factor. Scaling starts
 * from the built-in defaults each time, so repeated calls do not compound.
 */
#include "periods.h"

namespace pizarra {

Periods& Periods::current() {
    static Periods periods;
    return periods;
}

void Periods::scaleDown(double factor) {
    if (factor <= 0)
        return;
    Periods& p = current();
    const Periods defaults;
    // No period falls below 1 ms: with a factor of 10000, 5000 ms gives 0.5 and becomes 1, while
    // 25000 gives 2.5 and is cut to 2.
    auto scaled = [factor](int ms) { return ms / factor < 1 ? 1 : static_cast<int>(ms / factor); };
    p.refreshMs = scaled(defaults.refreshMs);
    p.advertisingMs = scaled(defaults.advertisingMs);
    p.alternationMs = scaled(defaults.alternationMs);
    p.animationMs = scaled(defaults.animationMs);
    p.fetchDeadlineMs = scaled(defaults.fetchDeadlineMs);
    p.accountDeadlineMs = scaled(defaults.accountDeadlineMs);
}

} // namespace pizarra
