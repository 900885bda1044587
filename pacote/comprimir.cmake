# cmake -DENTRADA=file -DSAIDA=file.gz -DGZIP=gzip [-DVERSAO=x.y.z] -P comprimir.cmake
#
# Writes ENTRADA compressed as Debian wants its documentation: gzip -9n, so
# no file name or time stamp goes in and the bytes depend on the text alone.
# With VERSAO, ENTRADA is a manual page whose .TH line names the package as
# "horarios X.Y.Z": that version is replaced by VERSAO, so every installed
# page carries the one version of the project. The output is written beside
# its target and renamed, so an interrupted build leaves no half file behind.

cmake_minimum_required(VERSION 3.25)

foreach(variavel ENTRADA SAIDA GZIP)
  if(NOT DEFINED ${variavel})
    message(FATAL_ERROR "comprimir.cmake: ${variavel} is not set")
  endif()
endforeach()

file(READ "${ENTRADA}" texto)
if(DEFINED VERSAO)
  string(REGEX MATCH "(^|\n)\\.TH [^\n]*" linha "${texto}")
  if(NOT linha MATCHES "\"horarios [^\" ]*\"")
    message(FATAL_ERROR "${ENTRADA}: the .TH line does not name the package as \"horarios X.Y.Z\"")
  endif()
  string(REGEX REPLACE "\"horarios [^\" ]*\"" "\"horarios ${VERSAO}\"" nova "${linha}")
  string(REPLACE "${linha}" "${nova}" texto "${texto}")
endif()

get_filename_component(pasta "${SAIDA}" DIRECTORY)
file(MAKE_DIRECTORY "${pasta}")
set(texto_tmp "${SAIDA}.texto.tmp")
set(gz_tmp "${SAIDA}.tmp")
file(WRITE "${texto_tmp}" "${texto}")
execute_process(COMMAND "${GZIP}" -9n -c "${texto_tmp}"
  OUTPUT_FILE "${gz_tmp}" RESULT_VARIABLE estado)
file(REMOVE "${texto_tmp}")
if(NOT estado EQUAL 0)
  file(REMOVE "${gz_tmp}")
  message(FATAL_ERROR "gzip failed on ${ENTRADA}: ${estado}")
endif()
file(RENAME "${gz_tmp}" "${SAIDA}")
