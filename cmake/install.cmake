# Install rules, the exported CMake package, the pkg-config file and the
# Debian packages, all from the same rules. Two components: `runtime` (the
# program, its data, the manual page) and `dev` (the library vemo, its
# headers, CMake package and pkg-config file), one Debian package each.
include(CMakePackageConfigHelpers)

set(VEMO_LIBRARY_SUMMARY "Base library for an online coach of the 2D soccer simulation")
set(VEMO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vemo)
set(VEMO_RUNTIME_PACKAGE dorvel-coach)
set(VEMO_DEV_PACKAGE dorvel-coach-dev)

# The program with its sample configuration, built-in logo, the example of a
# team's start script and the manual page (compressed, without a name or time
# stamp in the gzip header, so that the same source gives the same file).
install(TARGETS dorvel_coach RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${CMAKE_SOURCE_DIR}/dorvel_coach.conf ${CMAKE_SOURCE_DIR}/team_logo.xpm
  DESTINATION ${CMAKE_INSTALL_DATADIR}/dorvel_coach COMPONENT runtime)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/examples/start.sh
  DESTINATION ${CMAKE_INSTALL_DATADIR}/dorvel_coach COMPONENT runtime)
configure_file(${CMAKE_SOURCE_DIR}/man/dorvel_coach.1.in ${CMAKE_BINARY_DIR}/dorvel_coach.1 @ONLY)
find_program(VEMO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dorvel_coach.1.gz
  COMMAND ${VEMO_GZIP} -9nkf ${CMAKE_BINARY_DIR}/dorvel_coach.1
  DEPENDS ${CMAKE_BINARY_DIR}/dorvel_coach.1 VERBATIM)
add_custom_target(manual_page ALL DEPENDS ${CMAKE_BINARY_DIR}/dorvel_coach.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/dorvel_coach.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT runtime)

# Debian's own strip also drops the compilers' stamps (.comment sections,
# which the C runtime's start files bring too); cpack's plain strip keeps
# them, so the program and the library lose them as they are built.
foreach(target dorvel_coach vemo)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}> VERBATIM)
endforeach()

# The library, its headers (include/vemo/<layer>/) and how to find it.
install(TARGETS vemo EXPORT vemoTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/vemo/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vemo
  COMPONENT dev FILES_MATCHING PATTERN "*.h" PATTERN "*.def")
install(EXPORT vemoTargets NAMESPACE vemo:: DESTINATION ${VEMO_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/vemoConfig.cmake.in
  ${CMAKE_BINARY_DIR}/vemoConfig.cmake INSTALL_DESTINATION ${VEMO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/vemoConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/vemoConfig.cmake ${CMAKE_BINARY_DIR}/vemoConfigVersion.cmake
  DESTINATION ${VEMO_CMAKE_DIR} COMPONENT dev)

# The pkg-config file finds the prefix from where it lies, so that the tree
# works wherever it is installed (cmake --install --prefix, the package).
file(RELATIVE_PATH VEMO_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" VEMO_PC_TO_PREFIX ${VEMO_PC_TO_PREFIX})
configure_file(${CMAKE_SOURCE_DIR}/cmake/vemo.pc.in ${CMAKE_BINARY_DIR}/vemo.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vemo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# Each package's documentation folder: the copyright and licence, and the
# changelog, which names the maintainer and so exists only in a build that
# has one (a plain install leaves it out).
set(VEMO_PACKAGE_MAINTAINER "" CACHE STRING
  "Maintainer line of the Debian packages, \"Name <address>\" (cpack needs it)")
if(VEMO_PACKAGE_MAINTAINER)
  if(NOT VEMO_PACKAGE_MAINTAINER MATCHES "^[^<>]*[^<> ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(FATAL_ERROR "VEMO_PACKAGE_MAINTAINER is \"${VEMO_PACKAGE_MAINTAINER}\", "
      "not a maintainer line \"Name <address>\"")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/cmake/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND ${VEMO_GZIP} -9nkf ${CMAKE_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/changelog VERBATIM)
  add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
endif()
foreach(component runtime dev)
  string(TOUPPER ${component} COMPONENT)
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${VEMO_${COMPONENT}_PACKAGE})
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/copyright DESTINATION ${doc_dir} COMPONENT ${component})
  if(VEMO_PACKAGE_MAINTAINER)
    install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir}
      COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
endforeach()

# cpack -G DEB: dorvel-coach, its run-time dependencies read from the
# program by dpkg-shlibdeps, and dorvel-coach-dev, which needs only zlib's
# headers (the library's link interface). A build without a maintainer
# configures, but cpack stops at once and says what is missing.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VEMO_RUNTIME_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VEMO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VEMO_PACKAGE_MAINTAINER})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_maintainer.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE ${VEMO_RUNTIME_PACKAGE})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${VEMO_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION science)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "online coach for the 2D soccer simulation
dorvel_coach registers as a team's online coach with the soccer simulation
server, identifies the heterogeneous player type of every substituted
opponent, gives its own field players the fastest types before kick-off,
tells its players the opponents' types and uploads its team graphic.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${VEMO_DEV_PACKAGE})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS zlib1g-dev)
set(CPACK_COMPONENT_DEV_DESCRIPTION "library for online coaches of the 2D soccer simulation
vemo is the static library dorvel_coach is built on: the connection to the
soccer simulation server, its parameters, the world model, the player type
analysis, the condition estimate and the logs of an online coach. This
package holds the library with its headers, CMake package and pkg-config
file.")
include(CPack)
