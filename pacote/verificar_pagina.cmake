# cmake -DFONTE=man/x.N -DPAGINA=build/.../x.N.gz -DVERSAO=x.y.z -DGZIP=gzip
#       [-DMAN=man] [-DMANDOC=mandoc] -P verificar_pagina.cmake
#
# Checks one manual page: its .TH line (dated YYYY-MM-DD), the headings its
# section needs, no mandoc warning in the source, and the built page
# compressed without name or time stamp, naming this version and rendered by
# man(1) as the system shows it (man-db and groff), without a warning.

cmake_minimum_required(VERSION 3.25)

set(falhas "")
function(falha texto)
  set(lista ${falhas})
  list(APPEND lista "${texto}")
  set(falhas "${lista}" PARENT_SCOPE)
endfunction()

file(READ "${FONTE}" texto)
cmake_path(GET FONTE EXTENSION LAST_ONLY extensao)
string(SUBSTRING "${extensao}" 1 -1 seccao)

string(REGEX MATCH "(^|\n)\\.TH [^\n]*" th "${texto}")
string(STRIP "${th}" th)
if(NOT th MATCHES "^\\.TH [^ ]+ ${seccao} [0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] \"horarios [^\" ]+\"( |$)")
  falha("the .TH line must be: .TH NAME ${seccao} YYYY-MM-DD \"horarios X.Y.Z\" [\"title\"] (it is: ${th})")
endif()

# The headings, as .SH lines, quotes dropped.
set(titulos "")
string(REGEX MATCHALL "(^|\n)\\.SH [^\n]*" linhas "${texto}")
foreach(linha IN LISTS linhas)
  string(REGEX REPLACE "^\n?\\.SH +" "" titulo "${linha}")
  string(REPLACE "\"" "" titulo "${titulo}")
  string(STRIP "${titulo}" titulo)
  list(APPEND titulos "${titulo}")
endforeach()
if(seccao STREQUAL "1")
  set(precisos "NOME" "SINOPSE" "DESCRIÇÃO" "OPÇÕES" "ESTADO DE SAÍDA" "EXEMPLOS" "VER TAMBÉM")
else()
  # A file format has no options and no exit status.
  set(precisos "NOME" "SINOPSE" "DESCRIÇÃO" "EXEMPLOS" "VER TAMBÉM")
endif()
list(JOIN titulos ", " lista_titulos)
foreach(titulo IN LISTS precisos)
  if(NOT titulo IN_LIST titulos)
    falha("no heading ${titulo} (the headings are: ${lista_titulos})")
  endif()
endforeach()
# whatis and apropos read the name from the first section.
if(titulos)
  list(GET titulos 0 primeiro)
  if(NOT primeiro STREQUAL "NOME")
    falha("the first heading must be NOME")
  endif()
endif()

if(MANDOC)
  execute_process(COMMAND "${MANDOC}" -Tlint -W warning "${FONTE}"
    OUTPUT_VARIABLE saida ERROR_VARIABLE saida RESULT_VARIABLE estado)
  if(NOT estado EQUAL 0 OR NOT saida STREQUAL "")
    falha("mandoc -Tlint -W warning (status ${estado}):\n${saida}")
  endif()
endif()

# gzip -9n: no name (FLG 0), no time stamp (MTIME 0), best compression (XFL 2).
file(READ "${PAGINA}" cabecalho LIMIT 9 HEX)
if(NOT cabecalho STREQUAL "1f8b08000000000002")
  falha("${PAGINA} is not compressed with gzip -9n (header ${cabecalho})")
endif()
execute_process(COMMAND "${GZIP}" -dc "${PAGINA}" OUTPUT_VARIABLE instalada RESULT_VARIABLE estado)
if(NOT estado EQUAL 0)
  falha("gzip -dc ${PAGINA} failed: ${estado}")
elseif(NOT instalada MATCHES "(^|\n)\\.TH [^\n]*\"horarios ${VERSAO}\"")
  falha("the built page does not name horarios ${VERSAO} in its .TH line")
endif()

if(MAN)
  # As lintian renders a page: groff's warnings on, 80 columns.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
      "${MAN}" --warnings -E UTF-8 -l -Tutf8 -Z "${PAGINA}"
    OUTPUT_QUIET ERROR_VARIABLE avisos RESULT_VARIABLE estado)
  if(NOT estado EQUAL 0 OR NOT avisos STREQUAL "")
    falha("man --warnings -l (status ${estado}):\n${avisos}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat
      "${MAN}" -l "${PAGINA}"
    OUTPUT_VARIABLE mostrada ERROR_VARIABLE avisos RESULT_VARIABLE estado)
  if(NOT estado EQUAL 0 OR NOT avisos STREQUAL "")
    falha("man -l (status ${estado}):\n${avisos}")
  endif()
  foreach(titulo IN LISTS precisos)
    if(NOT mostrada MATCHES "\n${titulo}\n")
      falha("man -l does not show the heading ${titulo}")
    endif()
  endforeach()
  if(NOT mostrada MATCHES "\nhorarios ${VERSAO} +[0-9-]+ +[^\n]*\n*$")
    falha("man -l does not show horarios ${VERSAO} at the foot of the page")
  endif()
endif()

if(falhas)
  list(JOIN falhas "\n" texto)
  message(FATAL_ERROR "${FONTE}:\n${texto}")
endif()
