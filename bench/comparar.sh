#!/usr/bin/env bash
# Runs the literal walk and the fast engine of the release build on the same
# generated catalogues, prints both wall times, their ratio and the fast run's
# peak memory, and checks that both runs give identical standard output,
# report file and exit status. See bench/README.md.
set -u -o pipefail
export LC_ALL=C

aqui="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$aqui/../build"
limite=20
nucleos=2
repeticoes=5
semente=1
trabalho=""
manter=0
so=""

uso() {
  cat <<'EOF'
usage: bench/comparar.sh [options]
  --build DIR        release build directory (default: build/ beside bench/)
  --limite S         wall-time cap in seconds for every single run (default 20)
  --nucleos N        pin both engines to N processors and give the fast one
                     N search threads (default 2; 0 = no pinning, one per
                     processor the process may run on)
  --repeticoes R     runs under 1 s are repeated up to R times, runs under 5 s
                     up to 3 times; the best time is kept (default 5)
  --semente S        generator seed (default 1)
  --so A,B,...       only these catalogues (realista livre7 livre8 livre10
                     colisoes iguais7 iguais8 iguais10 avisos)
  --trabalho DIR     where the catalogues and outputs go (default: a new
                     temporary directory, removed at the end)
  --manter           keep the working directory
EOF
  exit 2
}

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --limite) limite="$2"; shift 2 ;;
    --nucleos) nucleos="$2"; shift 2 ;;
    --repeticoes) repeticoes="$2"; shift 2 ;;
    --semente) semente="$2"; shift 2 ;;
    --so) so="$2"; shift 2 ;;
    --trabalho) trabalho="$2"; shift 2 ;;
    --manter) manter=1; shift ;;
    -h|--help) uso ;;
    *) echo "unknown option: $1" >&2; uso ;;
  esac
done

horarios="$build/horarios"
gerar="$build/bench/gerar_catalogo"
medir="$build/bench/medir_execucao"
piso="$build/bench/escrever_linhas"
for p in "$horarios" "$gerar" "$medir" "$piso"; do
  if [ ! -x "$p" ]; then
    echo "missing $p: build first (cmake --preset release && cmake --build --preset release)" >&2
    exit 2
  fi
done

if [ -z "$trabalho" ]; then
  trabalho="$(mktemp -d "${TMPDIR:-/tmp}/horarios-bancada.XXXXXX")"
  [ "$manter" = 1 ] || trap 'rm -rf "$trabalho"' EXIT
else
  mkdir -p "$trabalho"
fi

# Floating-point helpers (bash has none).
calc() { awk "BEGIN { printf \"%s\", $1 }"; }
menor() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# medir_motor ENGINE CATALOGUE PREFIX -> sets m_tempo m_rss m_estado m_parado
# and leaves PREFIX.out (stdout) and PREFIX.rel (report); any byte the program
# writes on standard error is counted in erros_motor (it must write none).
medir_motor() {
  local motor="$1" cat="$2" pre="$3" linha
  local cpus=()
  [ "$nucleos" -gt 0 ] && cpus=(--cpus "$nucleos")
  rm -f "$pre.rel"
  if [ "$motor" = literal ]; then
    linha="$(HORARIOS_MOTOR=literal "$medir" --limite "$limite" "${cpus[@]}" --saida "$pre.out" \
      --erro "$pre.err" -- "$horarios" "$cat" "$pre.rel")"
  else
    linha="$(env -u HORARIOS_MOTOR HORARIOS_TRABALHADORES="$nucleos" "$medir" --limite "$limite" "${cpus[@]}" \
      --saida "$pre.out" --erro "$pre.err" -- "$horarios" "$cat" "$pre.rel")"
  fi
  read -r m_tempo m_rss m_estado m_parado <<<"$linha"
  [ -e "$pre.rel" ] || : >"$pre.rel"
  if [ -s "$pre.err" ]; then
    [ -n "$erro_amostra" ] || erro_amostra="$motor engine: $(head -c 200 "$pre.err" | head -n 1)"
    case " $erros_motor " in *" $motor "*) ;; *) erros_motor="$erros_motor $motor" ;; esac
  fi
}

# repetir RUNS SECONDS: whether to run once more. Runs under 1 s are repeated
# up to --repeticoes times, runs under 5 s up to 3 times; the best time counts.
repetir() {
  { [ "$1" -lt "$repeticoes" ] && menor "$2" 1; } || { [ "$1" -lt 3 ] && [ "$1" -lt "$repeticoes" ] && menor "$2" 5; }
}

# iguais_saidas A B: same stdout bytes, same report bytes (exit statuses are
# compared by the caller).
iguais_saidas() { cmp -s "$1.out" "$2.out" && cmp -s "$1.rel" "$2.rel"; }

declare -A taxa_comb taxa_tempo taxa_nome   # per family: the literal run the rates come from
erros_motor=""
erro_amostra=""
declare -A res_lit res_rap res_razao res_comb res_piso_io
notas=()
falhas=0
pior_rss=0

linha_tabela() { printf '%-10s %12s %20s %14s %10s %11s %10s  %s\n' "$@"; }

correr() {
  local nome="$1" familia="$2"
  shift 2
  local gen=("$@")
  erros_motor=""
  erro_amostra=""
  if [ -n "$so" ] && [[ ",$so," != *",$nome,"* ]]; then return; fi
  local dir="$trabalho/$nome"
  mkdir -p "$dir"
  local cat="$dir/catalogo.txt"
  "$gerar" "${gen[0]}" "$semente" "${gen[@]:1}" -o "$cat" || { echo "generator failed for $nome" >&2; exit 2; }
  local comb
  comb="$("$gerar" "${gen[0]}" "$semente" "${gen[@]:1}" --contar)"

  # Literal walk: run it when it can finish within the cap, else extrapolate
  # from this family's rate (combinations per second).
  local lit_txt lit_s="" lit_medido=0 lit_estado=""
  local previsto=""
  if [ -n "$familia" ] && [ -n "${taxa_comb[$familia]:-}" ]; then
    previsto="$(calc "$comb * ${taxa_tempo[$familia]} / ${taxa_comb[$familia]}")"
  fi
  if [ -z "$previsto" ] || ! menor "$limite" "$previsto"; then
    medir_motor literal "$cat" "$dir/literal"
    if [ "$m_parado" = 0 ]; then
      lit_s="$m_tempo"
      lit_medido=1
      lit_estado="$m_estado"
      # Short runs are repeated for the time alone, as the fast ones are.
      local n=1
      while repetir "$n" "$m_tempo"; do
        medir_motor literal "$cat" "$dir/literal_bis"
        n=$((n + 1))
        [ "$m_parado" = 0 ] && menor "$m_tempo" "$lit_s" && lit_s="$m_tempo"
      done
      lit_txt="$(calc "$lit_s" | awk '{ printf "%.3f", $1 }')"
      if [ -n "$familia" ] && [ "$comb" -gt 0 ]; then
        taxa_comb[$familia]="$comb"
        taxa_tempo[$familia]="$lit_s"
        taxa_nome[$familia]="$nome"
        previsto=""
      fi
    fi
  fi
  if [ "$lit_medido" = 0 ] && [ -n "$familia" ] && [ -z "${taxa_comb[$familia]:-}" ]; then
    # No rate yet (a slow machine or a small cap): take it from smaller catalogues of the kind.
    local menor_t
    for menor_t in 6 5 4; do
      "$gerar" "$familia" "$semente" "$menor_t" -o "$dir/taxa.txt" || break
      medir_motor literal "$dir/taxa.txt" "$dir/taxa"
      if [ "$m_parado" = 0 ]; then
        taxa_comb[$familia]="$("$gerar" "$familia" "$semente" "$menor_t" --contar)"
        taxa_tempo[$familia]="$m_tempo"
        taxa_nome[$familia]="$familia $menor_t"
        break
      fi
    done
  fi
  if [ "$lit_medido" = 0 ]; then
    if [ -n "$familia" ] && [ -n "${taxa_comb[$familia]:-}" ]; then
      lit_s="$(calc "$comb * ${taxa_tempo[$familia]} / ${taxa_comb[$familia]}")"
      lit_txt="~$(awk -v v="$lit_s" 'BEGIN { printf "%.1f", v }') (est.)"
      notas+=("$nome: literal time extrapolated from ${taxa_nome[$familia]}: ${taxa_comb[$familia]} combinations in $(awk -v v="${taxa_tempo[$familia]}" 'BEGIN { printf "%.2f", v }') s = $(awk -v c="${taxa_comb[$familia]}" -v t="${taxa_tempo[$familia]}" 'BEGIN { printf "%.3g", c / t }') combinations/s; $comb combinations here")
    else
      lit_txt=">$limite (cap)"
      notas+=("$nome: literal walk stopped at the ${limite} s cap; no smaller catalogue of its kind to extrapolate from")
    fi
  fi

  # Fast engine, repeated while short; every run's output is checked.
  local melhor="" rss=0 corridas=0 rap_parado=0 saidas="identical" referencia=""
  if [ "$lit_medido" = 1 ]; then referencia="$dir/literal"; fi
  local ref_estado="$lit_estado"
  while :; do
    medir_motor rapida "$cat" "$dir/rapida"
    corridas=$((corridas + 1))
    [ "$m_rss" -gt "$rss" ] && rss="$m_rss"
    if [ "$m_parado" = 1 ]; then rap_parado=1; break; fi
    if [ -z "$melhor" ] || menor "$m_tempo" "$melhor"; then melhor="$m_tempo"; fi
    if [ -z "$referencia" ]; then
      mv "$dir/rapida.out" "$dir/primeira.out"
      mv "$dir/rapida.rel" "$dir/primeira.rel"
      referencia="$dir/primeira"
      ref_estado="$m_estado"
    elif ! iguais_saidas "$referencia" "$dir/rapida" || [ "$m_estado" != "$ref_estado" ]; then
      saidas="DIFFERENT"
      local manter_dir="$dir/diferenca.$corridas"
      mkdir -p "$manter_dir" && cp "$dir/rapida.out" "$dir/rapida.rel" "$manter_dir/"
    fi
    repetir "$corridas" "$m_tempo" || break
  done
  [ "$rss" -gt "$pior_rss" ] && pior_rss="$rss"

  local rap_txt razao
  if [ "$rap_parado" = 1 ] && [ -z "$melhor" ]; then
    rap_txt=">$limite (cap)"
    razao="?"
    saidas="not compared: fast run stopped at the cap"
  else
    rap_txt="$(awk -v v="$melhor" 'BEGIN { printf "%.4f", v }')"
    if [ "$lit_medido" = 1 ]; then
      razao="$(awk -v a="$lit_s" -v b="$melhor" 'BEGIN { printf "%.1fx", a / b }')"
    elif [ -n "$lit_s" ]; then
      razao="~$(awk -v a="$lit_s" -v b="$melhor" 'BEGIN { printf "%.0fx", a / b }')"
    else
      razao=">$(awk -v a="$limite" -v b="$melhor" 'BEGIN { printf "%.0fx", a / b }')"
    fi
    if [ "$saidas" = identical ]; then
      if [ "$lit_medido" = 1 ]; then
        saidas="identical ($corridas fast run(s) vs literal)"
      else
        saidas="not compared with literal; $corridas fast run(s) agree"
      fi
    else
      falhas=$((falhas + 1))
      saidas="DIFFERENT (kept in $dir)"
      manter=1
      trap - EXIT
    fi
  fi
  if [ -n "$erros_motor" ]; then
    case "$saidas" in DIFFERENT*) ;; *) falhas=$((falhas + 1)) ;; esac
    saidas="$saidas; STDERR NOT EMPTY:$erros_motor"
    notas+=("$nome: the program wrote on standard error (it must not); first line from the $erro_amostra")
  fi
  # The I/O floor: the same console lines written one write(2) each and the
  # same report in 256-byte writes, to files in the same directory.
  local piso_txt="-"
  if [ -n "$melhor" ]; then
    local p_total="" p_consola="" p_linhas=0 p_c p_r
    for _ in 1 2 3; do
      "$piso" "$referencia.out" "$referencia.rel" "$dir/piso.rel" >"$dir/piso.out" 2>"$dir/piso.tempo" || break
      read -r p_c p_r p_linhas <"$dir/piso.tempo"
      if [ -z "$p_total" ] || menor "$(calc "$p_c + $p_r")" "$p_total"; then p_total="$(calc "$p_c + $p_r")"; fi
      if [ -z "$p_consola" ] || menor "$p_c" "$p_consola"; then p_consola="$p_c"; fi
    done
    if [ -n "$p_total" ]; then
      piso_txt="$(awk -v v="$p_total" 'BEGIN { printf "%.4f", v }')"
      res_piso_io[$nome]="$p_total"
      if [ "$nome" = avisos ]; then
        res_piso="$p_consola"
        notas+=("avisos: $p_linhas console lines ($(grep -c '^Aviso: Incoer.ncia no hor' "$referencia.out") turma-incoherence warnings); the same lines written one write(2) each take $(awk -v v="$p_consola" 'BEGIN { printf "%.4f", v }') s (best of 3); fast run / that floor = $(awk -v a="$melhor" -v b="$p_consola" 'BEGIN { printf "%.2f", a / b }')")
      fi
    fi
  fi
  local rss_txt
  rss_txt="$(awk -v k="$rss" 'BEGIN { printf "%.1f MiB", k / 1024 }')"
  linha_tabela "$nome" "$comb" "$lit_txt" "$rap_txt" "$piso_txt" "$razao" "$rss_txt" "$saidas"

  res_lit[$nome]="$lit_s"; res_rap[$nome]="${melhor:-}"; res_razao[$nome]="$razao"
  res_comb[$nome]="$comb"

  # Outputs can be large (the warnings run writes ~100 MB); keep them only on a mismatch.
  case "$saidas" in DIFFERENT*) ;; *) rm -f "$dir"/*.out "$dir"/*.rel ;; esac
}

res_piso=""
cpu="$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null)"
echo "literal walk vs fast engine: $horarios"
echo "machine: ${cpu:-?}, $(nproc) processors; pinned to: $([ "$nucleos" -gt 0 ] && echo "$nucleos" || echo "none"); fast engine threads: $([ "$nucleos" -gt 0 ] && echo "$nucleos" || echo "one per processor")"
echo "I/O floor: the run's console lines written one write(2) each plus its report in 256-byte writes"
echo "seed $semente; cap ${limite} s per run; wall times in seconds of the whole process, best of up to $repeticoes runs under 1 s, of 3 under 5 s"
echo
linha_tabela catalogue combinations "literal s" "fast s" "I/O floor" ratio "fast RSS" outputs
correr realista "" realista
correr livre7 livre livre 7
correr livre8 livre livre 8
correr livre10 livre livre 10
correr colisoes "" colisoes
correr iguais7 iguais iguais 7
correr iguais8 iguais iguais 8
correr iguais10 iguais iguais 10
correr avisos "" avisos 6

if [ ${#notas[@]} -gt 0 ]; then
  echo
  echo "notes:"
  for n in "${notas[@]}"; do echo "  $n"; done
fi

# Targets of the fast engine.
meta() {  # description, measured text, met (1/0/"")
  local estado="n/a"
  [ "$3" = 1 ] && estado="met"
  [ "$3" = 0 ] && estado="MISSED"
  printf '  %-44s %-22s %s\n' "$1" "$2" "$estado"
}
ok_menor() { [ -n "$1" ] && { menor "$1" "$2" && echo 1 || echo 0; }; }
razao_num() {  # literal/fast, or empty
  local l="${res_lit[$1]:-}" r="${res_rap[$1]:-}"
  [ -n "$l" ] && [ -n "$r" ] && awk -v a="$l" -v b="$r" 'BEGIN { printf "%.6g", a / b }'
}
echo
echo "targets:"
if [ -n "${res_comb[livre10]:-}" ]; then
  v="${res_rap[livre10]:-}"
  meta "livre10 whole run under 0.1 s" "$( [ -n "$v" ] && awk -v v="$v" 'BEGIN { printf "%.4f s", v }' || echo ">$limite s (cap)")" "$( [ -n "$v" ] && ok_menor "$v" 0.1 || echo 0)"
fi
for par in "livre8 5000" "colisoes 20" "iguais8 20"; do
  read -r n alvo <<<"$par"
  [ -n "${res_comb[$n]:-}" ] || continue
  r="$(razao_num "$n")"
  if [ -n "$r" ]; then
    meta "$n at least ${alvo}x over the literal walk" "${res_razao[$n]}" "$(menor "$r" "$alvo" && echo 0 || echo 1)"
  elif [ -n "${res_rap[$n]:-}" ]; then
    # Only a lower bound (the literal walk hit the cap): met if the bound is.
    meta "$n at least ${alvo}x over the literal walk" "${res_razao[$n]}" \
      "$(menor "$(calc "$limite / ${res_rap[$n]}")" "$alvo" && echo "" || echo 1)"
  else
    meta "$n at least ${alvo}x over the literal walk" "${res_razao[$n]}" 0
  fi
  if [ -n "${res_lit[$n]:-}" ] && [ -n "${res_piso_io[$n]:-}" ]; then
    echo "    (its I/O floor alone, $(awk -v v="${res_piso_io[$n]}" 'BEGIN { printf "%.4f", v }') s, caps the whole-run ratio at $(awk -v a="${res_lit[$n]}" -v b="${res_piso_io[$n]}" 'BEGIN { printf "%.0f", a / b }')x)"
  fi
done
if [ -n "${res_comb[iguais10]:-}" ]; then
  v="${res_rap[iguais10]:-}"
  meta "iguais10 (10^10 equal indices) under 1 s" "$( [ -n "$v" ] && awk -v v="$v" 'BEGIN { printf "%.4f s", v }' || echo ">$limite s (cap)")" "$( [ -n "$v" ] && ok_menor "$v" 1 || echo 0)"
fi
if [ -n "${res_comb[avisos]:-}" ]; then
  if [ -n "$res_piso" ] && [ -n "${res_rap[avisos]:-}" ]; then
    r="$(awk -v a="${res_rap[avisos]}" -v b="$res_piso" 'BEGIN { printf "%.2f", a / b }')"
    meta "avisos within 1.25x of the one-write floor" "${r}x" "$(menor 1.25 "$r" && echo 0 || echo 1)"
  else
    meta "avisos within 1.25x of the one-write floor" "not measured" 0
  fi
fi
meta "peak RSS of every fast run under 16 MiB" "$(awk -v k="$pior_rss" 'BEGIN { printf "%.1f MiB", k / 1024 }')" \
  "$(menor "$pior_rss" 16384 && echo 1 || echo 0)"

if [ "$falhas" -gt 0 ]; then
  echo
  echo "FAILED in $falhas catalogue(s): outputs differ or the program wrote on standard error"
  [ "$manter" = 1 ] && echo "outputs kept in $trabalho"
  exit 1
fi
exit 0
