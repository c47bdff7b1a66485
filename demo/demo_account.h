#pragma once

namespace pizarra::demo {

// Demo credentials; printed at start and written in the README.
inline constexpr auto kDemoUser = "demo";
inline constexpr auto kDemoPassword = "pizarra2026";
inline constexpr auto kDemoUserId = "demo-0001";

// A demo day in about 20 minutes: results fill in while someone watches.
inline constexpr double kDemoClockSpeed = 72.0;

} // namespace pizarra::demo
