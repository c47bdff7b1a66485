# The program's optional modules: parts that bring heavy libraries, loaded by pizarra only when
# asked for (src/launch/program_module.h). Built beside the programs, so that a build tree runs as
# it is; installed in a folder of their own under the library folder (beside the programs on
# Windows). The programs find that folder from their own, by the relative path
# PIZARRA_MODULE_DIR_FROM_PROGRAM. On Debian it is the architecture's library folder, as for any
# package's private libraries: not a folder the dynamic linker searches.
include(GNUInstallDirs)
if(WIN32)
  set(PIZARRA_MODULE_INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
elseif(CMAKE_LIBRARY_ARCHITECTURE)
  set(PIZARRA_MODULE_INSTALL_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/pizarra)
else()
  set(PIZARRA_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pizarra)
endif()
file(RELATIVE_PATH PIZARRA_MODULE_DIR_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR}
     /${PIZARRA_MODULE_INSTALL_DIR})
if(PIZARRA_MODULE_DIR_FROM_PROGRAM STREQUAL "")
  set(PIZARRA_MODULE_DIR_FROM_PROGRAM .)
endif()

# target: a MODULE library; fileBase: its file's name without the platform's suffix.
function(pizarra_program_module target fileBase)
  set_target_properties(${target} PROPERTIES
      PREFIX "" OUTPUT_NAME ${fileBase}
      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Only its entry is exported: the static libraries inside it stay its own, whatever the
  # program that loads it has of the same code.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${PIZARRA_MODULE_INSTALL_DIR})
endfunction()
