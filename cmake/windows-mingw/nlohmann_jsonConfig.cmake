# nlohmann-json for the mingw build: Debian's header-only library (nlohmann-json3-dev) through a
# folder in the build tree that links to its headers alone, so that /usr/include, with Linux's C
# library headers, stays off mingw's include path.
set(_nlohmann_include ${CMAKE_BINARY_DIR}/debian-headers)
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  message(FATAL_ERROR "/usr/include/nlohmann is missing: install nlohmann-json3-dev "
                      "(scripts/windows-qt.sh does)")
endif()
if(NOT EXISTS ${_nlohmann_include}/nlohmann)
  file(MAKE_DIRECTORY ${_nlohmann_include})
  file(CREATE_LINK /usr/include/nlohmann ${_nlohmann_include}/nlohmann SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES "${_nlohmann_include}")
endif()
unset(_nlohmann_include)
