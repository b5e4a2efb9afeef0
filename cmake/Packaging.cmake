# The Debian package, made from the build tree by "cpack -G DEB": the installed
# files with the package's own copyright and changelog, dependencies found from
# the binaries, stripped binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tonvelle developers")
set(CPACK_PACKAGE_CONTACT "${TONVELLE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "instrument tuner for the desktop")
set(CPACK_PACKAGE_DESCRIPTION [[
Hold an instrument near the microphone and play one note at a time:
Tonvelle shows the sound wave, its spectrum and a ruler of note names
under the pitch, to the cent, with its frequency, in French or English.
The package also holds tonvelle-analyse, which runs the same analysis on
recordings and on the live input from the command line.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALLED_DIRECTORIES "${TONVELLE_DEBIAN_DOCUMENTS};${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(TONVELLE_WEB_ADDRESS)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TONVELLE_WEB_ADDRESS}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageTools.cmake)
# The drawings are made in this font; the sound comes from the desktop's server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")

# The package's time stamps (the files' times in it, its members') come from
# SOURCE_DATE_EPOCH, so that two packages of one commit are the same byte for
# byte. Unless the packager gives one, it is the time of the last commit, or,
# from a source tree without git, that of the changelog's last change.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE TONVELLE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE not_from_git ERROR_QUIET)
if(not_from_git OR NOT TONVELLE_SOURCE_DATE_EPOCH)
  file(TIMESTAMP ${PROJECT_SOURCE_DIR}/data/debian/changelog.in TONVELLE_SOURCE_DATE_EPOCH "%s" UTC)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackageTime.cmake.in ${CMAKE_BINARY_DIR}/PackageTime.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageTime.cmake)

include(CPack)
