# cmake -DFONTES=source -P verificar_readme.cmake
#
# The README is the student's page: it stays within 20 KiB (internals and
# each program's details belong in docs/), shows the two commands it
# promises exactly as they must be typed, and links only to files that
# exist (a section moved to docs/ must not leave a dead link behind).

cmake_minimum_required(VERSION 3.25)

set(falhas "")
function(falha texto)
  set(lista ${falhas})
  list(APPEND lista "${texto}")
  set(falhas "${lista}" PARENT_SCOPE)
endfunction()

set(readme "${FONTES}/README.md")
set(limite 20480)
file(SIZE "${readme}" tamanho)
if(tamanho GREATER limite)
  falha("README.md has ${tamanho} bytes, more than ${limite}: move details to docs/ and link to them")
endif()

file(READ "${readme}" texto)
foreach(comando
    "cmake --preset release && cmake --build --preset release && ./build/horarios examples/primeiro-ano.txt | iconv -f latin1 -t utf-8"
    "cmake --workflow --preset release")
  string(FIND "\n${texto}" "\n${comando}\n" onde)
  if(onde LESS 0)
    falha("README.md no longer shows, on a line of its own: ${comando}")
  endif()
endforeach()

# Links and pictures: [text](target) and ![text](target); a web address or
# a heading of the README itself is not a file.
# (A loop over the text, not a CMake list: the brackets would group it.)
set(resto "${texto}")
while(resto MATCHES "\\]\\(([^)# ]*)[^) ]*\\)(.*)$")
  set(alvo "${CMAKE_MATCH_1}")
  set(resto "${CMAKE_MATCH_2}")
  if(NOT alvo STREQUAL "" AND NOT alvo MATCHES "^[a-z]+:" AND NOT EXISTS "${FONTES}/${alvo}")
    falha("README.md links to ${alvo}, which does not exist")
  endif()
endwhile()

if(falhas)
  list(JOIN falhas "\n" texto)
  message(FATAL_ERROR "${texto}")
endif()
