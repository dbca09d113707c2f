# Installation and packages: on Linux the programs with their desktop integration and a
# Debian package; on Windows a ZIP of the three programs, a README and the license per
# architecture.
# Every version number comes from project(VERSION).

set(KALVON_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(KALVON_PROGRAMS kalvon-cli kalvon-open)
if(TARGET kalvon)
  list(PREPEND KALVON_PROGRAMS kalvon)
endif()

set(CPACK_PACKAGE_NAME kalvon-viduv)
set(CPACK_PACKAGE_VENDOR "Kalvon Viduv")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "give a set of files new timestamps")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)

if(WIN32)
  # The icon and version resource of kalvon-cli.exe; the other programs name their own.
  target_sources(kalvon-cli PRIVATE ${KALVON_PACKAGING_DIR}/windows/kalvon-cli.rc)

  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(KALVON_WINDOWS_ARCH win64)
  else()
    set(KALVON_WINDOWS_ARCH win32)
  endif()
  configure_file(${KALVON_PACKAGING_DIR}/windows/README.txt.in ${CMAKE_BINARY_DIR}/packaging/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  # The license under a name and with line ends that Notepad opens.
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt
                 @ONLY NEWLINE_STYLE CRLF)

  install(TARGETS ${KALVON_PROGRAMS} RUNTIME DESTINATION .)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/README.txt ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt
          DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME kalvon-viduv-${PROJECT_VERSION}-${KALVON_WINDOWS_ARCH})
  include(CPack)
  return()
endif()

include(GNUInstallDirs)

set(KALVON_PACKAGE_MAINTAINER "Kalvon Viduv developers <developers@kalvon-viduv.org>"
    CACHE STRING "Maintainer named in the Debian package")

# Manual pages and the changelog go in compressed, as Debian wants them (gzip -9n: no name
# or time stamp inside, so the same sources give the same bytes).
set(KALVON_COMPRESSED)
function(kalvon_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${source} ${output}
    DEPENDS ${source} VERBATIM)
  set(KALVON_COMPRESSED ${KALVON_COMPRESSED} ${output} PARENT_SCOPE)
endfunction()

foreach(page kalvon kalvon-cli kalvon-open)
  configure_file(${KALVON_PACKAGING_DIR}/man/${page}.1.in ${CMAKE_BINARY_DIR}/packaging/${page}.1 @ONLY)
  kalvon_gzip(${CMAKE_BINARY_DIR}/packaging/${page}.1 ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz)
endforeach()
configure_file(${KALVON_PACKAGING_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
kalvon_gzip(${CMAKE_BINARY_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(kalvon_packaging_files ALL DEPENDS ${KALVON_COMPRESSED})

install(TARGETS ${KALVON_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KALVON_PACKAGING_DIR}/linux/kalvon-viduv.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KALVON_PACKAGING_DIR}/icons/kalvon-viduv.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# File managers that read actions system-wide: Dolphin's service menus, Nemo's actions.
install(FILES ${KALVON_PACKAGING_DIR}/linux/kalvon-viduv-dolphin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME kalvon-viduv.desktop)
install(FILES ${KALVON_PACKAGING_DIR}/linux/kalvon-viduv.nemo_action
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
install(FILES ${KALVON_PACKAGING_DIR}/linux/kalvon-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kalvon-cli)
foreach(page kalvon kalvon-cli kalvon-open)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${KALVON_PACKAGING_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalvon-viduv)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME kalvon-viduv)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KALVON_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary above is the synopsis; this the extended description.
set(CPACK_PACKAGE_DESCRIPTION "Kalvon Viduv lists a set of files with their current last-write times and
the dates they are about to receive, computed from six date components
(years, months, days, hours, minutes, seconds), each with a start value and
an increment, or drawn at random. Start writes the new dates into the chosen
timestamps.

The package holds the window (kalvon, Qt 6), kalvon-cli for scripts and
machines without a display, and kalvon-open, which starts the window from
file managers that pass the selected files as arguments, with a desktop
entry, a Dolphin service menu and a Nemo action.")
include(CPack)
