/*
 * Makes a copy of the periods shortened by one common divisor.
 */
#include "periods.h"

namespace pizarra {

Periods Periods::scaledDown(double divisor) const {
    // Written as a negation so that NaN, like zero and negative divisors, returns the periods
    // unchanged.
    if (!(divisor > 0))
        return *this;
    auto scaled = [divisor](int ms) {
        // Fractions are cut off, but no result falls below 1 ms: 1500 / 1000 and 250 / 1000 both
        // give 1.
        return ms / divisor < 1 ? 1 : static_cast<int>(ms / divisor);
    };
    Periods p;
    p.refreshMs = scaled(refreshMs);
    p.advertisingMs = scaled(advertisingMs);
    p.alternationMs = scaled(alternationMs);
    p.animationMs = scaled(animationMs);
    p.fetchDeadlineMs = scaled(fetchDeadlineMs);
    p.accountDeadlineMs = scaled(accountDeadlineMs);
    p.arrivalWaitMs = scaled(arrivalWaitMs);
    p.advertRetryMs = scaled(advertRetryMs);
    return p;
}

} // namespace pizarra
