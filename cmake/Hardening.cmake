# The hardening flags Debian builds its packages with (dpkg-buildflags with hardening=+all):
# fortified libc calls (they need the optimiser, so only the optimised builds get them), a
# stack protector, format checks, a read-only relocation table bound at start-up, and
# position-independent executables. Linux with GCC or Clang; left out of sanitizer builds, whose
# checks fortification gets in the way of.
option(PIZARRA_HARDENING "Build Release and RelWithDebInfo with Debian's hardening flags" ON)
if(NOT PIZARRA_HARDENING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
   OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(pizarra_optimised "$<CONFIG:Release,RelWithDebInfo>")
add_compile_options(
  "$<${pizarra_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>"
  "$<${pizarra_optimised}:-fstack-protector-strong;-Wformat;-Werror=format-security>")
add_link_options("$<${pizarra_optimised}:LINKER:-z,relro;LINKER:-z,now>")
unset(pizarra_optimised)
