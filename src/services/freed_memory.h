#pragma once

namespace pizarra {

// Hands memory that the process has freed back to the system where the C library allows it
// (glibc keeps freed blocks of other threads' arenas otherwise). A no-op elsewhere.
void returnFreedMemory();

} // namespace pizarra
