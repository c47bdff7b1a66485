# cpp-httplib for the mingw build: the whole single-header library from Debian's cpp-httplib
# source package, which scripts/windows-qt.sh puts beside the Windows Qt (the header of
# libcpp-httplib-dev only declares what Debian's Linux library holds). Without OpenSSL, which
# Debian has no mingw build of: on Windows the demo results service speaks plain HTTP only.
set(_httplib_include ${PIZARRA_WINDOWS_QT}/include/cpp-httplib)
if(NOT EXISTS ${_httplib_include}/httplib.h)
  message(FATAL_ERROR "${_httplib_include}/httplib.h is missing: run scripts/windows-qt.sh")
endif()
if(NOT TARGET httplib::httplib)
  add_library(httplib::httplib INTERFACE IMPORTED)
  set_target_properties(httplib::httplib PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES "${_httplib_include}"
                        INTERFACE_LINK_LIBRARIES "ws2_32")
endif()
unset(_httplib_include)
