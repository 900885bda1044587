#!/usr/bin/env bash
# horarios-preferir as a whole process on the benchmark catalogues of 10^8
# and 10^10 combinations: the first 10 timetables by two or three criteria
# (the lists of bench/preferir_bench.cpp, and one of two), wall time (best of
# R runs) and peak memory, beside horarios's own run on the same catalogue.
# Every run is pinned to the same processors (--nucleos N: the first N this
# shell may use, default 2, as CI has; --cpus A,B: those).
#
#   bench/preferir.sh [--build DIR] [--repeticoes R] [--nucleos N | --cpus A,B] [--semente S]
set -u -o pipefail
export LC_ALL=C.UTF-8

aqui="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$aqui/../build"
repeticoes=5
nucleos=2
lista_cpus=""
semente=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --repeticoes) repeticoes="$2"; shift 2 ;;
    --nucleos) nucleos="$2"; shift 2 ;;
    --cpus) lista_cpus="$2"; shift 2 ;;
    --semente) semente="$2"; shift 2 ;;
    *) echo "usage: bench/preferir.sh [--build DIR] [--repeticoes R] [--nucleos N | --cpus A,B] [--semente S]" >&2; exit 2 ;;
  esac
done

gerar="$build/bench/gerar_catalogo"
medir="$build/bench/medir_execucao"
for p in "$build/horarios" "$build/horarios-preferir" "$gerar" "$medir"; do
  if [ ! -x "$p" ]; then
    echo "missing $p: build first (cmake --preset release && cmake --build --preset release)" >&2
    exit 2
  fi
done
fixacao=()
if [ -n "$lista_cpus" ]; then
  fixacao=(--cpus-lista "$lista_cpus")
elif [ "$nucleos" -gt 0 ]; then
  fixacao=(--cpus "$nucleos")
fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# melhor OUT -- PROGRAM ARGS: the best wall time of R runs and its peak RSS
# (KiB); a run that does not end with status 0 fails the script.
melhor() {
  local saida="$1"; shift 2
  local t_melhor="" rss=0
  for _ in $(seq "$repeticoes"); do
    read -r t r estado _ < <("$medir" "${fixacao[@]}" --saida "$saida" --erro "$dir/erro" -- "$@")
    if [ "$estado" != 0 ]; then
      echo "FAILED: $* ended with status $estado" >&2
      cat "$dir/erro" >&2
      exit 1
    fi
    if [ -z "$t_melhor" ] || awk -v a="$t" -v b="$t_melhor" 'BEGIN{exit !(a<b)}'; then t_melhor="$t"; rss="$r"; fi
  done
  echo "$t_melhor $rss"
}

listas=(
  "dois|--preferir|dias-livres 6|--preferir|buracos"
  "estudante|--preferir|dias-livres 6|--preferir|entrada 9:00|--preferir|buracos"
  "almoco|--preferir|almoco 12:00-14:00 60|--preferir|buracos|--preferir|saida 19:00"
  "outra|--preferir|buracos|--preferir|seguidas 3:00|--preferir|evitar 2-6 8:00-9:00"
)

printf '%-13s %10s' catalogue horarios
for l in "${listas[@]}"; do printf ' %10s %7s' "${l%%|*}" ratio; done
printf ' %9s %11s\n' "max RSS" "considered"
piores=0
for c in livre8 livre10 vagas10 espalhadas10 variado8 variado10 mesmodia10 empates10 colisoes iguais8 iguais10; do
  tipo="${c%%[0-9]*}"
  tamanho="${c#"$tipo"}"
  "$gerar" "$tipo" "$semente" $tamanho -o "$dir/$c.txt" || exit 1
  read -r th _ < <(melhor "$dir/h.out" -- "$build/horarios" "$dir/$c.txt" "$dir/rel.txt")
  printf '%-13s %8.3f s' "$c" "$th"
  rss_max=0
  for l in "${listas[@]}"; do
    IFS='|' read -r -a partes <<<"$l"
    read -r tp rp < <(melhor "$dir/p.out" -- "$build/horarios-preferir" "${partes[@]:1}" "$dir/$c.txt")
    printf ' %8.3f s %6.2fx' "$tp" "$(awk -v a="$tp" -v b="$th" 'BEGIN{print (b > 0 ? a/b : 0)}')"
    if [ "$rp" -gt "$rss_max" ]; then rss_max="$rp"; fi
    if awk -v a="$tp" 'BEGIN{exit !(a >= 1)}'; then piores=$((piores + 1)); fi
  done
  printf ' %5.1f MiB %11s\n' "$(awk -v k="$rss_max" 'BEGIN{print k/1024}')" \
    "$(sed -n 's/^Horários considerados: //p' "$dir/p.out" | tr -d ' ')"
done
echo
if [ "$piores" -eq 0 ]; then
  echo "target met: every run under a second"
else
  echo "target MISSED: $piores runs took a second or more"
fi
