#!/usr/bin/env bash
# horarios-grelha on generated catalogues: the page for 1000 timetables (and
# the text grids) against horarios's own run on the same catalogue, with wall
# time (best of R runs), peak memory and output size. See bench/README.md.
set -u -o pipefail
export LC_ALL=C.UTF-8

aqui="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$aqui/../build"
repeticoes=5
nucleos=2
semente=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --repeticoes) repeticoes="$2"; shift 2 ;;
    --nucleos) nucleos="$2"; shift 2 ;;
    --semente) semente="$2"; shift 2 ;;
    *) echo "usage: bench/grelha.sh [--build DIR] [--repeticoes R] [--nucleos N] [--semente S]" >&2; exit 2 ;;
  esac
done

gerar="$build/bench/gerar_catalogo"
medir="$build/bench/medir_execucao"
for p in "$build/horarios" "$build/horarios-grelha" "$gerar" "$medir"; do
  if [ ! -x "$p" ]; then
    echo "missing $p: build first (cmake --preset release && cmake --build --preset release)" >&2
    exit 2
  fi
done
cpus=()
if [ "$nucleos" -gt 0 ]; then cpus=(--cpus "$nucleos"); fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# melhor OUT -- PROGRAM ARGS: the best wall time of R runs, its peak RSS (KiB)
melhor() {
  local saida="$1"; shift 2
  local t_melhor="" rss=0
  for _ in $(seq "$repeticoes"); do
    read -r t r estado _ < <("$medir" "${cpus[@]}" --saida "$saida" -- "$@")
    if [ "$estado" != 0 ]; then echo "FAILED: $* ended with status $estado" >&2; exit 1; fi
    if [ -z "$t_melhor" ] || awk -v a="$t" -v b="$t_melhor" 'BEGIN{exit !(a<b)}'; then t_melhor="$t"; rss="$r"; fi
  done
  echo "$t_melhor $rss"
}

printf '%-10s %12s %10s %12s %10s %10s %12s %10s\n' catalogue horarios "" "grelha page" size RSS "grelha text" size
for c in realista livre10 colisoes iguais10; do
  case "$c" in
    livre10) args=(livre 10) ;;
    iguais10) args=(iguais 10) ;;
    *) args=("$c") ;;
  esac
  "$gerar" "${args[0]}" "$semente" "${args[@]:1}" -o "$dir/$c.txt" || exit 1
  read -r th _ < <(melhor "$dir/rel.out" -- "$build/horarios" "$dir/$c.txt" "$dir/rel.txt")
  read -r tp rp < <(melhor "$dir/p.out" -- "$build/horarios-grelha" --primeiros 1000 "$dir/$c.txt" -o "$dir/p.html")
  read -r tt _ < <(melhor "$dir/t.out" -- "$build/horarios-grelha" --primeiros 1000 --texto "$dir/$c.txt")
  printf '%-10s %10.3f s %10s %10.3f s %7.2f MB %6.1f MiB %10.3f s %7.2f MB\n' "$c" "$th" "" "$tp" \
    "$(awk -v b="$(stat -c %s "$dir/p.html")" 'BEGIN{print b/1e6}')" "$(awk -v k="$rp" 'BEGIN{print k/1024}')" \
    "$tt" "$(awk -v b="$(stat -c %s "$dir/t.out")" 'BEGIN{print b/1e6}')"
done
