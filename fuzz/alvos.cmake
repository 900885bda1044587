# The fuzz targets, named once for the fuzz build and for the test run that
# replays their regression inputs: each NAME is fuzz/NAME_fuzz.cpp; those in
# HORARIOS_ALVOS_FUZZ_FERRAMENTAS check a companion program's code as well.
set(HORARIOS_ALVOS_FUZZ leitor execucao motores filtrar verificar importar grelha calendario explicar)
set(HORARIOS_ALVOS_FUZZ_FERRAMENTAS filtrar verificar importar grelha calendario explicar)
