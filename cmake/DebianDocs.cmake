# What Debian asks of every package beside its programs: the machine-readable copyright file,
# the changelog (both in /usr/share/doc/pizarra) and a manual page for each program. All are
# made in the build tree from one source each:
#   copyright        packaging/debian/copyright.in, with the font licence text taken from
#                    assets/LICENSES;
#   changelog.gz     packaging/debian/changelog.in, for the project's version, dated when the
#                    tree is configured ($SOURCE_DATE_EPOCH when set). The package's version is
#                    the project's, with no Debian revision: a native package, whose changelog
#                    Debian names changelog.gz rather than changelog.Debian.gz;
#   <program>.1.gz   the program's own --help, by help2man, with the sections it cannot know
#                    (EXIT STATUS, FILES, ENVIRONMENT) from packaging/man/<program>.h2m.
set(pizarra_debian ${PROJECT_BINARY_DIR}/debian)
find_program(PIZARRA_GZIP gzip REQUIRED)

# The licence of the fonts as the text of a DEP-5 "License:" paragraph: every line indented by
# one space, an empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/assets/LICENSES/OFL-nunito.txt pizarra_ofl)
string(FIND "${pizarra_ofl}" "-----" pizarra_ofl_start)
string(SUBSTRING "${pizarra_ofl}" ${pizarra_ofl_start} -1 pizarra_ofl)
string(STRIP "${pizarra_ofl}" pizarra_ofl)
string(REGEX REPLACE "[ \t]+\n" "\n" pizarra_ofl "${pizarra_ofl}")
string(REPLACE "\n" "\n " pizarra_ofl " ${pizarra_ofl}")
string(REPLACE "\n \n" "\n .\n" pizarra_ofl "${pizarra_ofl}")
string(REPLACE "\n \n" "\n .\n" pizarra_ofl "${pizarra_ofl}") # a second blank line in a row
set(PIZARRA_OFL_TEXT "${pizarra_ofl}")
configure_file(${PIZARRA_PACKAGING_DIR}/debian/copyright.in ${pizarra_debian}/copyright @ONLY)

string(TIMESTAMP PIZARRA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PIZARRA_PACKAGING_DIR}/debian/changelog.in ${pizarra_debian}/changelog.in @ONLY)
add_custom_command(
  OUTPUT ${pizarra_debian}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${pizarra_debian}/changelog.in
          ${pizarra_debian}/changelog
  COMMAND ${PIZARRA_GZIP} -9nf ${pizarra_debian}/changelog
  DEPENDS ${pizarra_debian}/changelog.in
  VERBATIM)
set(pizarra_docs ${pizarra_debian}/changelog.gz)

find_program(PIZARRA_HELP2MAN help2man)
if(PIZARRA_HELP2MAN)
  set(pizarra_pages)
  foreach(entry "pizarra|unattended lottery results board for a shop screen"
                "pizarra-demo-service|demo results service for the Pizarra board"
                "pizarra-ctl|operate this account's Pizarra board from a terminal or over SSH")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    set(page ${pizarra_debian}/${program}.1)
    # A cross build's program runs here only under its emulator: help2man gets a script of the
    # program's name that starts it there.
    set(run $<TARGET_FILE:${program}>)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
      set(run ${pizarra_debian}/emulated/${program})
      file(GENERATE OUTPUT ${run}
           CONTENT "#!/bin/sh\nexec ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}> \"$@\"\n"
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                            WORLD_READ WORLD_EXECUTE)
    endif()
    # The programs only print their help here; a sanitizer build must not fail on what a
    # program that exits from its option parser still holds.
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
              ${PIZARRA_HELP2MAN} --no-info --version-string=${PROJECT_VERSION}
              --name=${summary} --include=${PIZARRA_PACKAGING_DIR}/man/${program}.h2m
              --output=${page} ${run}
      COMMAND ${PIZARRA_GZIP} -9nf ${page}
      DEPENDS ${program} ${PIZARRA_PACKAGING_DIR}/man/${program}.h2m
      VERBATIM)
    list(APPEND pizarra_pages ${page}.gz)
  endforeach()
  list(APPEND pizarra_docs ${pizarra_pages})
  install(FILES ${pizarra_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: the package will have no manual pages "
                  "(scripts/install-deps.sh installs it)")
endif()
add_custom_target(pizarra_debian_docs ALL DEPENDS ${pizarra_docs})

install(FILES ${pizarra_debian}/copyright ${pizarra_debian}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pizarra)
