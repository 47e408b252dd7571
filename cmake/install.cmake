# Install rules, the exported CMake package, the pkg-config file and the
# Debian package, all from the same rules.
include(CMakePackageConfigHelpers)

set(VEMO_LIBRARY_SUMMARY "Base library for an online coach of the 2D soccer simulation")
set(VEMO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vemo)

# The program with its sample configuration, built-in logo and manual page.
install(TARGETS dorvel_coach RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dorvel_coach.conf ${CMAKE_SOURCE_DIR}/team_logo.xpm
  DESTINATION ${CMAKE_INSTALL_DATADIR}/dorvel_coach)
configure_file(${CMAKE_SOURCE_DIR}/man/dorvel_coach.1.in ${CMAKE_BINARY_DIR}/dorvel_coach.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dorvel_coach.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The library, its headers (include/vemo/<layer>/) and how to find it.
install(TARGETS vemo EXPORT vemoTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/vemo/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vemo
  FILES_MATCHING PATTERN "*.h" PATTERN "*.def")
install(EXPORT vemoTargets NAMESPACE vemo:: DESTINATION ${VEMO_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/vemoConfig.cmake.in
  ${CMAKE_BINARY_DIR}/vemoConfig.cmake INSTALL_DESTINATION ${VEMO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/vemoConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/vemoConfig.cmake ${CMAKE_BINARY_DIR}/vemoConfigVersion.cmake
  DESTINATION ${VEMO_CMAKE_DIR})

# The pkg-config file finds the prefix from where it lies, so that the tree
# works wherever it is installed (cmake --install --prefix, the package).
file(RELATIVE_PATH VEMO_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" VEMO_PC_TO_PREFIX ${VEMO_PC_TO_PREFIX})
configure_file(${CMAKE_SOURCE_DIR}/cmake/vemo.pc.in ${CMAKE_BINARY_DIR}/vemo.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vemo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# cpack -G DEB: one package with everything above; its run-time dependencies
# are read from the program by dpkg-shlibdeps.
set(VEMO_PACKAGE_MAINTAINER "dorvel coach maintainers <dorvel-coach@example.org>"
  CACHE STRING "Maintainer line of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvel-coach)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VEMO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VEMO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "online coach for the 2D soccer simulation")
set(CPACK_PACKAGE_DESCRIPTION
  "dorvel_coach registers as a team's online coach with the soccer simulation\n\
server, identifies the heterogeneous player type of every substituted\n\
opponent, gives its own field players the fastest types before kick-off,\n\
tells its players the opponents' types and uploads its team graphic.\n\
The package also holds the static library vemo it is built on, with its\n\
headers, CMake package and pkg-config file.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
