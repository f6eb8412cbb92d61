# The Debian package, made by CPack from the install rules (Install.cmake) with the prefix /usr: `make deb`.
# Its run-time dependencies are worked out by dpkg-shlibdeps from the libraries the program and its module
# link; the documentation Debian asks for is added to the staged tree by DebStaging.cmake.

# The version is the program's own, from the title --version prints ("VONQ Tracker v1.230d" gives 1.230d),
# so the package and the program cannot disagree. The Debian revision counts packagings of one version.
file(STRINGS "${CMAKE_SOURCE_DIR}/main/CommandLine.h" title_line REGEX "kProgramTitle\\[\\] = \"")
if(NOT title_line MATCHES "\"[^\"]* v([0-9][0-9A-Za-z.+~]*)\"")
  message(FATAL_ERROR "No version found in kProgramTitle of main/CommandLine.h")
endif()
set(TRACKER_VERSION "${CMAKE_MATCH_1}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vonq-tracker)
set(CPACK_PACKAGE_VERSION "${TRACKER_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vonq-tracker_<version>-<revision>_<architecture>.deb
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "VONQ Tracker maintainers <maintainers@users.noreply.c-seed-2a3355b1.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music tracker with a four-channel chip-style synthesizer")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${CMAKE_SOURCE_DIR}/packaging/description.txt")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/packaging/DebStaging.cmake")
# Read by DebStaging.cmake, which runs inside CPack.
set(CPACK_TRACKER_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(CPACK_TRACKER_STRIP "${CMAKE_STRIP}")
set(CPACK_TRACKER_DOC_DIR "share/doc/vonq-tracker")

include(CPack)
