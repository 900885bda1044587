# cmake -DARVORE=build -DFONTES=source -DPREFIXO=scratch -DVERSAO=x.y.z -DCONFIG=Release
#       -DBINDIR=bin -DMANDIR=share/man -DDOCDIR=share/doc/horarios -P verificar_instalacao.cmake
#
# Installs the build tree into a scratch prefix, as a user would with
# cmake --install build --prefix ~/.local, and checks what lands there: the
# programs, a compressed manual page for each and every page of man/, the
# documentation (every file the README links to, so its picture shows in
# the installed copy) and every file of examples/, unchanged; no library or
# header of ours, nothing meant for the Debian package alone; horarios run on
# the installed example gives what the built one gives on the source's; the
# installed spreadsheet imports into a catalogue with the same timetables as
# the installed catalogue; each companion program answers --version with this
# version, and --help.

cmake_minimum_required(VERSION 3.25)

set(falhas "")
function(falha texto)
  set(lista ${falhas})
  list(APPEND lista "${texto}")
  set(falhas "${lista}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${PREFIXO}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${ARVORE}" --prefix "${PREFIXO}" --config "${CONFIG}"
  OUTPUT_VARIABLE saida ERROR_VARIABLE saida RESULT_VARIABLE estado)
if(NOT estado EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${estado}):\n${saida}")
endif()

file(STRINGS "${ARVORE}/ferramentas.txt" ferramentas)
set(esperados
  ${BINDIR}/horarios
  ${DOCDIR}/README.md
  ${DOCDIR}/copyright
  ${DOCDIR}/changelog.gz
  ${DOCDIR}/examples/primeiro-ano.txt
  ${DOCDIR}/examples/primeiro-ano.csv
  ${MANDIR}/man1/horarios.1.gz
  ${MANDIR}/man5/horarios.5.gz)
foreach(programa IN LISTS ferramentas)
  list(APPEND esperados ${BINDIR}/${programa} ${MANDIR}/man1/${programa}.1.gz)
endforeach()
file(GLOB paginas "${FONTES}/man/*.[1-9]")
foreach(pagina IN LISTS paginas)
  cmake_path(GET pagina FILENAME nome)
  cmake_path(GET pagina EXTENSION LAST_ONLY extensao)
  string(SUBSTRING "${extensao}" 1 -1 seccao)
  list(APPEND esperados ${MANDIR}/man${seccao}/${nome}.gz)
endforeach()
# Each file of examples/ and of docs/ as it is in the source.
set(copias "")
file(GLOB exemplos RELATIVE "${FONTES}" "${FONTES}/examples/*")
file(GLOB documentos RELATIVE "${FONTES}" "${FONTES}/docs/*.md" "${FONTES}/docs/*.png")
foreach(ficheiro IN LISTS exemplos documentos)
  list(APPEND esperados ${DOCDIR}/${ficheiro})
  list(APPEND copias ${ficheiro})
endforeach()
# Every file the README links to or shows, relative to the README (links to
# a web address or to a heading of the README itself aside).
# (A loop over the text, not a CMake list: the brackets would group it.)
file(READ "${FONTES}/README.md" resto)
while(resto MATCHES "\\]\\(([^)# ]*)[^) ]*\\)(.*)$")
  set(alvo "${CMAKE_MATCH_1}")
  set(resto "${CMAKE_MATCH_2}")
  if(NOT alvo STREQUAL "" AND NOT alvo MATCHES "^[a-z]+:")
    list(APPEND esperados ${DOCDIR}/${alvo})
  endif()
endwhile()
list(REMOVE_DUPLICATES esperados)
foreach(ficheiro IN LISTS esperados)
  if(NOT EXISTS "${PREFIXO}/${ficheiro}")
    falha("not installed: ${ficheiro}")
  endif()
endforeach()

file(GLOB_RECURSE instalados RELATIVE "${PREFIXO}" "${PREFIXO}/*")
foreach(ficheiro IN LISTS instalados)
  if(ficheiro MATCHES "\\.(so(\\.[0-9.]+)?|a|h)$")
    falha("a library or header of ours is installed: ${ficheiro}")
  endif()
  if(ficheiro MATCHES "/lintian/")
    falha("the lintian override belongs to the Debian package alone: ${ficheiro}")
  endif()
endforeach()

foreach(ficheiro IN LISTS copias)
  if(EXISTS "${PREFIXO}/${DOCDIR}/${ficheiro}")
    file(SHA256 "${FONTES}/${ficheiro}" original)
    file(SHA256 "${PREFIXO}/${DOCDIR}/${ficheiro}" copia)
    if(NOT copia STREQUAL original)
      falha("the installed ${DOCDIR}/${ficheiro} differs from ${ficheiro}")
    endif()
  endif()
endforeach()

# horarios, installed, on the installed example; the built one on the
# source's example; the same bytes on the console and in the report.
set(trabalho "${PREFIXO}.execucao")
file(REMOVE_RECURSE "${trabalho}")
file(MAKE_DIRECTORY "${trabalho}")
foreach(lado instalado construido)
  if(lado STREQUAL "instalado")
    set(programa "${PREFIXO}/${BINDIR}/horarios")
    set(catalogo "${PREFIXO}/${DOCDIR}/examples/primeiro-ano.txt")
  else()
    set(programa "${ARVORE}/horarios")
    set(catalogo "${FONTES}/examples/primeiro-ano.txt")
  endif()
  execute_process(COMMAND "${programa}" "${catalogo}" "${trabalho}/relatorio-${lado}.txt"
    WORKING_DIRECTORY "${trabalho}"
    OUTPUT_FILE "${trabalho}/consola-${lado}.txt" ERROR_VARIABLE erros RESULT_VARIABLE estado)
  if(NOT estado EQUAL 0 OR NOT erros STREQUAL "")
    falha("${programa} on the example: status ${estado}, standard error: ${erros}")
  endif()
endforeach()
foreach(saida consola relatorio)
  file(SHA256 "${trabalho}/${saida}-instalado.txt" a)
  file(SHA256 "${trabalho}/${saida}-construido.txt" b)
  if(NOT a STREQUAL b)
    falha("the installed horarios writes another ${saida} than the built one")
  endif()
endforeach()
file(SIZE "${trabalho}/relatorio-instalado.txt" tamanho)
if(tamanho EQUAL 0)
  falha("the installed horarios wrote an empty report")
endif()

# The spreadsheet is the same catalogue: imported, horarios finds the same
# timetables in it, with the same echo and warnings.
if("horarios-importar" IN_LIST ferramentas)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 "${PREFIXO}/${BINDIR}/horarios-importar"
      -o "${trabalho}/importado.txt" "${PREFIXO}/${DOCDIR}/examples/primeiro-ano.csv"
    ERROR_VARIABLE erros RESULT_VARIABLE estado)
  if(NOT estado EQUAL 0 OR NOT erros STREQUAL "")
    falha("horarios-importar on the installed primeiro-ano.csv: status ${estado}, standard error: ${erros}")
  else()
    execute_process(COMMAND "${PREFIXO}/${BINDIR}/horarios" "${trabalho}/importado.txt" "${trabalho}/relatorio-importado.txt"
      WORKING_DIRECTORY "${trabalho}" OUTPUT_FILE "${trabalho}/consola-importado.txt" RESULT_VARIABLE estado)
    foreach(saida consola relatorio)
      file(SHA256 "${trabalho}/${saida}-instalado.txt" a)
      file(SHA256 "${trabalho}/${saida}-importado.txt" b)
      if(NOT a STREQUAL b)
        falha("horarios writes another ${saida} for the imported primeiro-ano.csv than for primeiro-ano.txt")
      endif()
    endforeach()
  endif()
endif()

foreach(programa IN LISTS ferramentas)
  set(caminho "${PREFIXO}/${BINDIR}/${programa}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 "${caminho}" --version
    OUTPUT_VARIABLE versao RESULT_VARIABLE estado)
  string(REGEX REPLACE "\n.*" "" versao "${versao}")
  if(NOT estado EQUAL 0 OR NOT versao STREQUAL "${programa} (horarios) ${VERSAO}")
    falha("${programa} --version: status ${estado}, first line \"${versao}\", not \"${programa} (horarios) ${VERSAO}\"")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 "${caminho}" --help
    OUTPUT_VARIABLE ajuda RESULT_VARIABLE estado)
  if(NOT estado EQUAL 0 OR ajuda STREQUAL "")
    falha("${programa} --help: status ${estado}, nothing on standard output")
  endif()
endforeach()

if(falhas)
  list(JOIN falhas "\n" texto)
  message(FATAL_ERROR "${texto}")
endif()
file(REMOVE_RECURSE "${trabalho}")
