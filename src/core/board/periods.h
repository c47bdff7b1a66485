#pragma once

namespace pizarra {

// Every period and animation duration of the product. The product runs on these values; tests
// build their board with scaledDown() copies.
struct Periods {
    int refreshMs = 30'000;         // board refresh tick
    int advertisingMs = 10'000;     // banner rotation tick
    int alternationMs = 120'000;    // both-boards alternation tick
    int animationMs = 5'000;        // strip paging and board alternation
    int fetchDeadlineMs = 25'000;   // a results fetch never outlives the next refresh tick
    int accountDeadlineMs = 30'000; // sign-in and sign-out requests
    // The both-boards view waits at most this long for the incoming board's first answer before
    // sliding it in: a slow service cannot hold the alternation.
    int arrivalWaitMs = 1'000;
    // An advertising image that could not be had is not asked for again before this; each
    // further failure waits twice as long (a list of 30 adverts comes round every 5 minutes).
    int advertRetryMs = 600'000;

    // Every period divided by divisor (> 0; anything else leaves them as they are), at least 1 ms.
    Periods scaledDown(double divisor) const;
};

} // namespace pizarra
