#pragma once

namespace pizarra {

// Every period and animation duration of the product lives here. Tests scale them down;
// the product never does.
struct Periods {
    int refreshMs = 30'000;         // board refresh tick
    int advertisingMs = 10'000;     // banner rotation tick
    int alternationMs = 120'000;    // both-boards alternation tick
    int animationMs = 5'000;        // strip paging and board alternation
    int fetchDeadlineMs = 25'000;   // a results fetch never outlives the next refresh tick
    int accountDeadlineMs = 30'000; // sign-in and sign-out requests

    // The process-wide values.
    static Periods& current();
    // Divides every period by factor (> 0); only tests call this.
    static void scaleDown(double factor);
};

} // namespace pizarra
