# Run by cpack before it makes the Debian package (CPACK_PRE_BUILD_SCRIPTS). The
# package's dependencies on the libraries its programs link are found by
# dpkg-shlibdeps, on the programs that `file` tells apart; without dpkg-shlibdeps,
# cpack would only remark on it and make a package that depends on none of them,
# which installs and then cannot start. So the package is not made.
cmake_minimum_required(VERSION 3.25)  # a program found must be one that can run (CMP0109), as cpack's own search
set(tools dpkg-shlibdeps file)
set(packages dpkg-dev file)
set(missing)
foreach(tool IN ZIP_LISTS tools packages)
  find_program(path_of_${tool_0} ${tool_0})
  if(NOT path_of_${tool_0})
    list(APPEND missing "${tool_0} (package ${tool_1})")
  endif()
endforeach()
if(missing)
  list(JOIN missing " and " missing)
  message(FATAL_ERROR "cpack: the package's library dependencies cannot be found without ${missing}; "
                      "install what is missing (scripts/install-deps) and make the package again")
endif()
