#pragma once

#include "control_place.h"
#include "control_protocol.h"

#include <QString>

#include <optional>

namespace pizarra::ctl {

// One request to the running board and its answer.
struct Exchange {
    enum class Reach {
        Answered, // answer is set
        NoBoard,  // nothing listens: no board runs
        Broken,   // connected, but no readable answer came (error says why)
    };
    Reach reach = Reach::NoBoard;
    control::Answer answer;
    QString error;
};

// Connects to the board at place and sends request. waitMs bounds the whole exchange; a sign-in
// or a refresh takes as long as the service does.
Exchange askBoard(const control::ControlPlace& place, const control::Request& request, int waitMs);

} // namespace pizarra::ctl
