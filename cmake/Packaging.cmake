# Installation and the Debian package (CPack), from an already built tree:
#   cmake --build build && (cd build && cpack)   # or: cmake --build build --target package
# Writes build/pizarra_<version>_<arch>.deb. Its dependencies are computed from the binaries
# (dpkg-shlibdeps, from dpkg-dev), plus the QML modules the screens import at run time, which no
# binary links against.
include(GNUInstallDirs)

set(PIZARRA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS pizarra pizarra-demo-service pizarra-ctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return() # the rest is the Debian package; elsewhere windeployqt gathers what pizarra needs
endif()
install(PROGRAMS ${PIZARRA_PACKAGING_DIR}/pizarra-launch
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pizarra)
install(FILES ${PIZARRA_PACKAGING_DIR}/pizarra.service ${PIZARRA_PACKAGING_DIR}/pizarra-session.target
        DESTINATION lib/systemd/user)
install(FILES ${PIZARRA_PACKAGING_DIR}/pizarra.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# Not in /etc/xdg/autostart: that would start a board in every user's session, beside the unit.
# The README says how to enable it for the one account that runs the board.
install(FILES ${PIZARRA_PACKAGING_DIR}/autostart/pizarra.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/pizarra/autostart)
install(FILES ${PIZARRA_PACKAGING_DIR}/pizarra.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/256x256/apps)
# The licences of the shipped pictures and fonts (the project itself states no licence), taken
# from the generated list of asset files.
include(${PROJECT_SOURCE_DIR}/assets/asset_files.cmake)
set(pizarra_licences ${PIZARRA_ASSET_FILES})
list(FILTER pizarra_licences INCLUDE REGEX "^LICENSES/")
list(TRANSFORM pizarra_licences PREPEND ${PROJECT_SOURCE_DIR}/assets/)
install(FILES ${pizarra_licences} ${PROJECT_SOURCE_DIR}/README.md
              ${PIZARRA_PACKAGING_DIR}/service.env.example
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pizarra)
# For whoever watches a fleet: the alert rules with their tests, a central Prometheus, a shop's
# agent, targets, an Alertmanager and the overview console.
install(FILES ${PIZARRA_PACKAGING_DIR}/prometheus/pizarra-alerts.yml
              ${PIZARRA_PACKAGING_DIR}/prometheus/pizarra-alerts.test.yml
              ${PIZARRA_PACKAGING_DIR}/prometheus/prometheus.yml
              ${PIZARRA_PACKAGING_DIR}/prometheus/prometheus-agent.yml
              ${PIZARRA_PACKAGING_DIR}/prometheus/targets.example.yml
              ${PIZARRA_PACKAGING_DIR}/prometheus/alertmanager.yml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pizarra/prometheus)
install(FILES ${PIZARRA_PACKAGING_DIR}/prometheus/consoles/pizarra.html
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pizarra/prometheus/consoles)

set(PIZARRA_PACKAGE_MAINTAINER "Pizarra developers <pizarra@example.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
include(${CMAKE_CURRENT_LIST_DIR}/DebianDocs.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pizarra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pizarra")
set(CPACK_PACKAGE_CONTACT "${PIZARRA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Unattended lottery results board for a shop screen")
set(CPACK_PACKAGE_DESCRIPTION "Shows the latest draw results of Venezuelan lotteries, unattended\n\
and full screen, fetched from a results service every 30 seconds.\n\
Includes a demo results service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, \
qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, \
qml6-module-qtquick-layouts, qml6-module-qtquick-window, fonts-noto-color-emoji, fonts-symbola, \
ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PIZARRA_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Advertising images in formats beyond PNG, JPEG and GIF (WebP, TIFF); PyXDG, without which
# openbox's session runs no autostart entry (the board's among them) and says so only in
# ~/.xsession-errors.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, python3-xdg")
# A cross build (cmake/toolchain-linux-arm64.cmake) is packaged for the architecture it builds for:
# Debian's name for it, and dpkg-shlibdeps told so, which then reads the binaries with that
# architecture's objdump and finds their libraries among that architecture's packages.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE pizarra_deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET RESULT_VARIABLE pizarra_deb_arch_status)
  if(NOT pizarra_deb_arch_status EQUAL 0 OR pizarra_deb_arch STREQUAL "")
    message(FATAL_ERROR "no Debian architecture for ${CMAKE_LIBRARY_ARCHITECTURE} (dpkg-dev)")
  endif()
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${pizarra_deb_arch})
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackHostArch.cmake)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "set(ENV{DEB_HOST_ARCH} ${pizarra_deb_arch})\n")
endif()
include(CPack)
