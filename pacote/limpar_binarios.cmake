# Run by CPack on the staged files before it builds the package
# (CPACK_PRE_BUILD_SCRIPTS): drops from every program the sections that a
# stripped binary still carries and nothing reads, the compiler's .comment
# and the .note section, as dh_strip does for Debian's own packages.
cmake_minimum_required(VERSION 3.25)

if(NOT CPACK_HORARIOS_STRIP)
  message(STATUS "no strip program: the .comment and .note sections stay")
  return()
endif()
file(GLOB_RECURSE ficheiros "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(ficheiro IN LISTS ficheiros)
  file(READ "${ficheiro}" magia LIMIT 4 HEX)
  if(magia STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_HORARIOS_STRIP}" --remove-section=.comment --remove-section=.note "${ficheiro}"
      RESULT_VARIABLE estado)
    if(NOT estado EQUAL 0)
      message(FATAL_ERROR "${CPACK_HORARIOS_STRIP} failed on ${ficheiro}: ${estado}")
    endif()
  endif()
endforeach()
