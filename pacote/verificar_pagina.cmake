# cmake -DFONTE=man/x.N -DPAGINA=build/.../x.N.gz -DVERSAO=x.y.z -DGZIP=gzip
#       [-DMAN=man] [-DMANDOC=mandoc] -P verificar_pagina.cmake
#
# Checks one manual page, so that every page of man/ (those added later
# too) has the same form; docs/paginas-de-manual.md tells a page's author
# what that form is. In short, a page starts
#
#   .\" -*- coding: UTF-8 -*-
#   .TH NAME N YYYY-MM-DD "horarios X.Y.Z" "Manual do horarios"
#   .nh
#   .nr HY 0
#   .ad l
#   .cflags 0 -\(hy
#
# (NAME the file's name in capitals; the header in Portuguese, never man's
# "General Commands Manual"; no hyphenation, a hyphenated word never broken
# at its hyphen, ragged right), has the headings its section needs, NOME
# first, and no mandoc warning. The built page must be compressed without
# name or time stamp and name this version; rendered by man(1) as the
# system shows it (man-db and groff) at 60, 80 and 120 columns it gives no
# warning, ends no line with a word cut at a hyphen, and shows the
# Portuguese header (from 80 columns) and footer.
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

cmake_path(GET FONTE STEM nome)
string(TOUPPER "${nome}" nome_th)
string(REGEX MATCH "(^|\n)\\.TH [^\n]*" th "${texto}")
string(STRIP "${th}" th)
set(titulo_manual "Manual do horarios")
if(NOT th MATCHES "^\\.TH ${nome_th} ${seccao} [0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] \"horarios [^\" ]+\" \"${titulo_manual}\"$")
  falha("the .TH line must be: .TH ${nome_th} ${seccao} YYYY-MM-DD \"horarios X.Y.Z\" \"${titulo_manual}\" (it is: ${th})")
endif()
if(NOT texto MATCHES "^\\.\\\\\" -\\*- coding: UTF-8 -\\*-\n")
  falha("the first line must be: .\\\" -*- coding: UTF-8 -*- (man-db reads the page's encoding from it)")
endif()

# Before the first heading: hyphenation off for good (groff's man macros
# turn it back on to HY after each example and synopsis), ragged right, and
# no line break at a hyphen. The requests, each alone on its line.
string(FIND "${texto}" "\n.SH " primeiro_sh)
if(primeiro_sh LESS 0)
  set(primeiro_sh 0)
endif()
string(SUBSTRING "${texto}" 0 ${primeiro_sh} preambulo)
foreach(pedido ".nh" ".nr HY 0" ".ad l" ".cflags 0 -\\(hy")
  string(FIND "\n${preambulo}\n" "\n${pedido}\n" onde)
  if(onde LESS 0)
    falha("the request ${pedido} must stand on its own line before the first .SH")
  endif()
endforeach()
if(texto MATCHES "\n\\.[ \t]*hy([ \t][^\n]*)?\n")
  falha("a .hy request turns hyphenation back on")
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
  foreach(largura 60 80 120)
    # As lintian renders a page (at 120 columns): groff's warnings on.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=${largura}
        "${MAN}" --warnings -E UTF-8 -l -Tutf8 -Z "${PAGINA}"
      OUTPUT_QUIET ERROR_VARIABLE avisos RESULT_VARIABLE estado)
    if(NOT estado EQUAL 0 OR NOT avisos STREQUAL "")
      falha("man --warnings -l at ${largura} columns (status ${estado}):\n${avisos}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=${largura} MANPAGER=cat PAGER=cat
        "${MAN}" -l "${PAGINA}"
      OUTPUT_VARIABLE mostrada ERROR_VARIABLE avisos RESULT_VARIABLE estado)
    if(NOT estado EQUAL 0 OR NOT avisos STREQUAL "")
      falha("man -l at ${largura} columns (status ${estado}):\n${avisos}")
      continue()
    endif()
    # (At 60 columns a long name's header overlaps its title.)
    if(largura GREATER_EQUAL 80 AND
        NOT mostrada MATCHES "^${nome_th}\\(${seccao}\\) +${titulo_manual} +${nome_th}\\(${seccao}\\)\n")
      string(REGEX MATCH "^[^\n]*" cabeca "${mostrada}")
      falha("man -l at ${largura} columns does not show the header ${nome_th}(${seccao}) ${titulo_manual} (it shows: ${cabeca})")
    endif()
    if(NOT mostrada MATCHES "\nhorarios ${VERSAO} +[0-9-]+ +${nome_th}\\(${seccao}\\)\n*$")
      falha("man -l at ${largura} columns does not show horarios ${VERSAO}, the date and ${nome_th}(${seccao}) at the foot of the page")
    endif()
    # A word cut at a line's end, by hyphenation or at a hyphen it holds.
    string(REPLACE ";" "\\;" linhas "${mostrada}")
    string(REGEX MATCHALL "[^\n]*[^ \n-]-\n" cortadas "${linhas}")
    foreach(linha IN LISTS cortadas)
      string(STRIP "${linha}" linha)
      falha("man -l at ${largura} columns cuts a word at the end of: ${linha}")
    endforeach()
    if(largura EQUAL 80)
      foreach(titulo IN LISTS precisos)
        if(NOT mostrada MATCHES "\n${titulo}\n")
          falha("man -l does not show the heading ${titulo}")
        endif()
      endforeach()
    endif()
  endforeach()
endif()

if(falhas)
  list(JOIN falhas "\n" texto)
  message(FATAL_ERROR "${FONTE}:\n${texto}")
endif()
