# Read by cpack before it builds a package: a package must name a maintainer.
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  message(FATAL_ERROR "the Debian packages need a maintainer: configure the build with "
    "-DVEMO_PACKAGE_MAINTAINER=\"Name <address>\"")
endif()
