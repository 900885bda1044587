#!/usr/bin/env bash
# Builds the fuzz targets and runs them.
#
#   fuzz/run.sh SECONDS     fuzz every target for SECONDS each
#   fuzz/run.sh --replay    run every target once on its regression inputs and seeds
#
# Options (before or after SECONDS):
#   --parallel        run the targets at the same time instead of one by one
#   --workers N       N fuzzing processes per target (libFuzzer -fork=N)
#   --jobs N          N sequential jobs per target over N workers (-jobs/-workers)
#   --targets "a b"   only these targets (leitor, execucao, motores, filtrar, verificar,
#                     importar, grelha, calendario, explicar)
#   --build DIR       build directory (default: the fuzz preset's)
#   --no-build        use the targets already built in the build directory
# Environment: FUZZ_EXTRA_SEEDS, folders whose files are added to the seeds;
# HORARIOS_FUZZ_COMBINACOES, the largest product of turma counts searched.
# A target's own seeds, besides the shared ones, are the files in
# fuzz/sementes/TARGET/ (importar: CSV sheets, with the end-to-end cases' ones),
# and its dictionary entries, besides fuzz/catalogo.dict, those of fuzz/TARGET.dict.
#
# Everything a run makes goes to fuzz/corpus-run/ (ignored by git): the growing
# corpus of each target, logs, and artifacts (crash-*, timeout-*, leak-*).
# A crash found is kept by copying it into fuzz/regressions/TARGET/, which
# --replay and every later run go through first. The exit status is 1 when any
# target found a failure.
set -euo pipefail

aqui="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
raiz="$(cd "$aqui/.." && pwd)"
segundos=""
replay=0
paralelo=0
workers=0
jobs=0
alvos="leitor execucao motores filtrar verificar importar grelha calendario explicar"
build=""
construir=1

while [ $# -gt 0 ]; do
  case "$1" in
    --replay) replay=1 ;;
    --parallel) paralelo=1 ;;
    --workers) workers="$2"; shift ;;
    --jobs) jobs="$2"; shift ;;
    --targets) alvos="$2"; shift ;;
    --build) build="$2"; shift ;;
    --no-build) construir=0 ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *)
      if [[ "$1" =~ ^[0-9]+$ ]]; then segundos="$1"; else echo "run.sh: unknown argument $1" >&2; exit 2; fi ;;
  esac
  shift
done
if [ "$replay" = 0 ] && [ -z "$segundos" ]; then
  echo "usage: fuzz/run.sh SECONDS [--parallel] [--workers N] [--jobs N] | --replay" >&2
  exit 2
fi

cd "$raiz"
if [ -z "$build" ]; then build="$raiz/build-fuzz"; fi
case "$build" in /*) ;; *) build="$raiz/$build" ;; esac
if [ "$construir" = 1 ]; then
  cmake --preset fuzz -B "$build" > /dev/null
  cmake --build "$build" -j4 --target fuzz_leitor fuzz_execucao fuzz_motores fuzz_filtrar fuzz_verificar \
    fuzz_importar fuzz_grelha fuzz_calendario fuzz_explicar
fi

trabalho="$aqui/corpus-run"
mkdir -p "$trabalho/sementes" "$trabalho/logs"

# Replay: each target once on every regression input (its own and the shared
# ones) and on the hand-written seeds. Plain files; no CTest involved.
repetir() {
  local falhou=0 alvo entradas
  for alvo in $alvos; do
    entradas=()
    for d in "$aqui/regressions/$alvo" "$aqui/regressions/comum" "$aqui/sementes"; do
      if [ -d "$d" ]; then
        while IFS= read -r -d '' f; do entradas+=("$f"); done < <(find "$d" -type f -print0 | sort -z)
      fi
    done
    if [ ${#entradas[@]} -eq 0 ]; then echo "replay $alvo: no inputs"; continue; fi
    if "$build/fuzz/fuzz_$alvo" "${entradas[@]}" > "$trabalho/logs/replay-$alvo.log" 2>&1; then
      echo "replay $alvo: ${#entradas[@]} inputs pass"
    else
      echo "replay $alvo: FAILED (see $trabalho/logs/replay-$alvo.log)"
      grep -m3 -E "invariant broken|ERROR|runtime error" "$trabalho/logs/replay-$alvo.log" || true
      falhou=1
    fi
  done
  return $falhou
}

if [ "$replay" = 1 ]; then
  repetir
  exit $?
fi
repetir || { echo "regression inputs fail: fix them before fuzzing"; exit 1; }

# Seeds: the catalogues of the tests and examples, the hand-written seeds, the
# regression inputs and any extra folders given.
rm -rf "$trabalho/sementes"
mkdir -p "$trabalho/sementes"
semear() {
  local f="$1" destino="${2:-$trabalho/sementes}" h
  [ -f "$f" ] || return 0
  h="$(sha1sum "$f" | cut -c1-16)"
  cp "$f" "$destino/$h"
}
shopt -s nullglob
for f in "$raiz"/tests/e2e/cases/*/cat.txt "$raiz"/examples/*.txt "$aqui"/sementes/* "$aqui"/regressions/*/*; do
  semear "$f"
done
for d in ${FUZZ_EXTRA_SEEDS:-}; do
  for f in "$d"/*; do semear "$f"; done
done
echo "seeds: $(ls "$trabalho/sementes" | wc -l) files"
for alvo in $alvos; do
  rm -rf "$trabalho/sementes-$alvo"
  proprias=("$aqui/sementes/$alvo"/*)
  if [ "$alvo" = importar ]; then proprias+=("$raiz"/tests/e2e/cases/importar-*/tabela.csv); fi
  [ ${#proprias[@]} -gt 0 ] || continue
  mkdir -p "$trabalho/sementes-$alvo"
  for f in "${proprias[@]}"; do semear "$f" "$trabalho/sementes-$alvo"; done
  echo "seeds of $alvo: $(ls "$trabalho/sementes-$alvo" | wc -l) more files"
done

fuzzar() {
  local alvo="$1" corpus="$trabalho/corpus-$1" artefactos="$trabalho/artifacts/$1" opcoes=() proprias=()
  local dicionario="$aqui/catalogo.dict"
  mkdir -p "$corpus" "$artefactos"
  # A target's own dictionary (fuzz/TARGET.dict) comes on top of the shared one.
  if [ -f "$aqui/$alvo.dict" ]; then
    dicionario="$trabalho/$alvo.dict"
    cat "$aqui/catalogo.dict" "$aqui/$alvo.dict" > "$dicionario"
  fi
  opcoes=(-max_total_time="$segundos" -timeout=20 -rss_limit_mb=2048 -max_len=8192
          -dict="$dicionario" -artifact_prefix="$artefactos/")
  if [ "$workers" -gt 0 ]; then opcoes+=(-fork="$workers"); fi
  if [ "$jobs" -gt 0 ]; then opcoes+=(-jobs="$jobs" -workers="$jobs"); fi
  if [ -d "$trabalho/sementes-$alvo" ]; then proprias=("$trabalho/sementes-$alvo"); fi
  ( cd "$artefactos" && "$build/fuzz/fuzz_$alvo" "${opcoes[@]}" "$corpus" "$trabalho/sementes" "${proprias[@]}" ) \
    > "$trabalho/logs/$alvo.log" 2>&1
}

pids=()
estado=0
for alvo in $alvos; do
  echo "fuzzing $alvo for ${segundos}s (log: $trabalho/logs/$alvo.log)"
  if [ "$paralelo" = 1 ]; then
    fuzzar "$alvo" & pids+=($!)
  else
    fuzzar "$alvo" || estado=1
  fi
done
for p in "${pids[@]}"; do wait "$p" || estado=1; done

for alvo in $alvos; do
  log="$trabalho/logs/$alvo.log"
  # The last progress line: "#executions ... cov: edges ft: features corp: inputs ...".
  linha="$(grep -E '^#[0-9]+:?[[:space:]].*cov: ' "$log" | tail -1 || true)"
  echo "$alvo: ${linha:-no progress line}"
  for a in "$trabalho/artifacts/$alvo"/crash-* "$trabalho/artifacts/$alvo"/timeout-* \
           "$trabalho/artifacts/$alvo"/leak-* "$trabalho/artifacts/$alvo"/oom-*; do
    echo "  FOUND: $a (copy it into fuzz/regressions/$alvo/ once understood)"
    estado=1
  done
done
exit $estado
