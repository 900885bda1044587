#!/usr/bin/env bash
# Measures the release build of horarios on generated catalogues: the whole
# process with the default worker count and with one worker, against the
# output floor (the time to write the same output and nothing else), with
# the literal walk as the reference for the bytes. See bench/README.md.
set -u -o pipefail
export LC_ALL=C

aqui="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$aqui/../build"
limite=20
nucleos=2
lista_cpus=""
repeticoes=5
semente=1
trabalho=""
manter=0
so=""
literal=1
preferencias=1

# name, generator kind, size ("-" for none), class: "livre" for warning-free
# catalogues at the limits (3x / 5x targets), "avisos" for warning-bound runs
# (1.10x target, also measured to a pipe), "-" for no target.
catalogos=(
  "realista realista - -"
  "livre8 livre 8 livre"
  "livre10 livre 10 livre"
  "vagas10 vagas 10 livre"
  "espalhadas10 espalhadas 10 livre"
  "variado8 variado 8 livre"
  "variado10 variado 10 livre"
  "mesmodia10 mesmodia 10 livre"
  "empates10 empates 10 livre"
  "colisoes colisoes - livre"
  "iguais8 iguais 8 livre"
  "iguais10 iguais 10 livre"
  "sinais10 sinais 10 livre"
  "universidade universidade - avisos"
  "inundacao8x8 inundacao 8x8 avisos"
  "avisos4 avisos 4 avisos"
  "avisos5 avisos 5 avisos"
  "avisos6 avisos 6 avisos"
)

# Catalogues that must also take under a second whole, with both worker counts.
abaixo_de_um_segundo=(sinais10)

# The companions that search as horarios does, without its console (grelha,
# explicar, calendario), on catalogues that once stalled them: name, kind,
# size. Each run must end within a second.
companheiros=(
  "inundacao10x10 inundacao 10x10"
  "sinais10 sinais 10"
)

uso() {
  local nomes=""
  for c in "${catalogos[@]}"; do nomes="$nomes ${c%% *}"; done
  nomes="$nomes; companions:"
  for c in "${companheiros[@]}"; do nomes="$nomes ${c%% *}"; done
  cat <<EOF
usage: bench/comparar.sh [options]
  --build DIR        release build directory (default: build/ beside bench/)
  --limite S         wall-time cap in seconds for every single run (default 20)
  --nucleos N        pin every run to the first N processors this shell may
                     use (default 2; 0 = no pinning)
  --cpus A,B,...     pin every run to these processors instead
  --repeticoes R     runs under 1 s are repeated up to R times, runs under 5 s
                     up to 3 times; the best time is kept (default 5)
  --semente S        generator seed (default 1)
  --so A,B,...       only these catalogues:$nomes
  --sem-preferencias no preference ranking (bench/preferir_bench)
  --sem-literal      no literal walk: outputs are only compared between fast
                     runs (quicker, for trying a change)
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
    --cpus) lista_cpus="$2"; shift 2 ;;
    --repeticoes) repeticoes="$2"; shift 2 ;;
    --semente) semente="$2"; shift 2 ;;
    --so) so="$2"; shift 2 ;;
    --sem-literal) literal=0; shift ;;
    --sem-preferencias) preferencias=0; shift ;;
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

fixacao=()
if [ -n "$lista_cpus" ]; then
  fixacao=(--cpus-lista "$lista_cpus")
elif [ "$nucleos" -gt 0 ]; then
  fixacao=(--cpus "$nucleos")
fi

if ! "$medir" "${fixacao[@]}" -- true >/dev/null; then
  echo "cannot pin to those processors (--cpus / --nucleos)" >&2
  exit 2
fi

# Floating-point helpers (bash has none).
calc() { awk "BEGIN { printf \"%s\", $1 }"; }
menor() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
fmt() { awk -v v="$1" -v f="$2" 'BEGIN { printf f, v }'; }
razao() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }

# medir_motor ENGINE CATALOGUE PREFIX [--tubo] -> sets m_tempo m_rss m_estado
# m_parado m_cpus and leaves PREFIX.out (stdout) and PREFIX.rel (report).
# ENGINE: literal, padrao (the default worker count: neither HORARIOS_LINHAS
# nor HORARIOS_TRABALHADORES set) or um (HORARIOS_LINHAS=1). Bytes written on
# standard error (there must be none) are noted in erros_motor.
# HORARIOS_ESTATISTICAS is never set here: timed runs keep the search's
# statistics off.
medir_motor() {
  local motor="$1" cat="$2" pre="$3" tubo="${4:-}" linha
  local ambiente=(env -u HORARIOS_MOTOR -u HORARIOS_LINHAS -u HORARIOS_TRABALHADORES -u HORARIOS_ESTATISTICAS)
  case "$motor" in
    literal) ambiente+=(HORARIOS_MOTOR=literal) ;;
    um) ambiente+=(HORARIOS_LINHAS=1) ;;
  esac
  rm -f "$pre.rel"
  linha="$("${ambiente[@]}" "$medir" --limite "$limite" "${fixacao[@]}" $tubo --saida "$pre.out" \
    --erro "$pre.err" -- "$horarios" "$cat" "$pre.rel")"
  read -r m_tempo m_rss m_estado m_parado m_cpus <<<"$linha"
  [ -e "$pre.rel" ] || : >"$pre.rel"
  if [ -s "$pre.err" ]; then
    [ -n "$erro_amostra" ] || erro_amostra="$motor run: $(head -c 200 "$pre.err" | head -n 1)"
    case " $erros_motor " in *" $motor "*) ;; *) erros_motor="$erros_motor $motor" ;; esac
  fi
}

# repetir RUNS SECONDS: whether to run once more. Runs under 1 s are repeated
# up to --repeticoes times, runs under 5 s up to 3 times; the best time counts.
repetir() {
  { [ "$1" -lt "$repeticoes" ] && menor "$2" 1; } || { [ "$1" -lt 3 ] && [ "$1" -lt "$repeticoes" ] && menor "$2" 5; }
}

# iguais_saidas A B: same stdout bytes and same report bytes.
iguais_saidas() { cmp -s "$1.out" "$2.out" && cmp -s "$1.rel" "$2.rel"; }

# rapidas ENGINE CATALOGUE DIR TAG [--tubo]: repeated fast runs, each checked
# against $referencia (set to the first run when empty). Sets r_melhor (best
# time, empty when stopped at the cap), r_corridas and r_diferentes.
rapidas() {
  local motor="$1" cat="$2" dir="$3" tag="$4" tubo="${5:-}"
  r_melhor=""; r_corridas=0; r_diferentes=0
  while :; do
    medir_motor "$motor" "$cat" "$dir/$tag" "$tubo"
    r_corridas=$((r_corridas + 1))
    [ "$m_rss" -gt "$pior_rss" ] && pior_rss="$m_rss" && pior_rss_nome="$nome"
    [ "$m_rss" -gt "$rss_cat" ] && rss_cat="$m_rss"
    cpus_vistos="$m_cpus"
    if [ "$m_parado" = 1 ]; then break; fi
    if [ -z "$r_melhor" ] || menor "$m_tempo" "$r_melhor"; then r_melhor="$m_tempo"; fi
    if [ -z "$referencia" ]; then
      mv "$dir/$tag.out" "$dir/primeira.out"
      mv "$dir/$tag.rel" "$dir/primeira.rel"
      referencia="$dir/primeira"
      ref_estado="$m_estado"
    elif ! iguais_saidas "$referencia" "$dir/$tag" || [ "$m_estado" != "$ref_estado" ]; then
      r_diferentes=$((r_diferentes + 1))
      local guardar="$dir/diferenca.$tag.$r_corridas"
      mkdir -p "$guardar" && cp "$dir/$tag.out" "$dir/$tag.rel" "$guardar/"
      echo "$m_estado" >"$guardar/estado"
    fi
    repetir "$r_corridas" "$m_tempo" || break
  done
}

# piso_de REF DIR [--tubo]: best of 3 output floors of REF's output. Sets
# p_total (console + report) and p_linhas.
piso_de() {
  local ref="$1" dir="$2" tubo="${3:-}" p_c p_r linha
  p_total=""; p_linhas=0
  for _ in 1 2 3; do
    if [ -n "$tubo" ]; then
      linha="$("$medir" "${fixacao[@]}" --tubo --saida /dev/null --erro "$dir/piso.tempo" -- \
        "$piso" "$ref.out" "$ref.rel" "$dir/piso.rel")" || break
    else
      "$medir" "${fixacao[@]}" --saida "$dir/piso.out" --erro "$dir/piso.tempo" -- \
        "$piso" "$ref.out" "$ref.rel" "$dir/piso.rel" >/dev/null || break
    fi
    read -r p_c p_r p_linhas <"$dir/piso.tempo" || break
    local t
    t="$(calc "$p_c + $p_r")"
    if [ -z "$p_total" ] || menor "$t" "$p_total"; then p_total="$t"; fi
  done
  rm -f "$dir/piso.out" "$dir/piso.rel"
}

# estatisticas ENGINE CATALOGUE DIR: one untimed run with
# HORARIOS_ESTATISTICAS set; prints the file's counters as "name=value ..."
# (empty when the build writes none). The run's output is checked too.
estatisticas() {
  local motor="$1" cat="$2" dir="$3" f="$dir/estatisticas.$1"
  local ambiente=(env -u HORARIOS_MOTOR -u HORARIOS_LINHAS -u HORARIOS_TRABALHADORES HORARIOS_ESTATISTICAS="$f")
  [ "$motor" = um ] && ambiente+=(HORARIOS_LINHAS=1)
  rm -f "$f"
  "${ambiente[@]}" "$medir" --limite "$limite" "${fixacao[@]}" --saida "$dir/est.out" --erro "$dir/est.err" -- \
    "$horarios" "$cat" "$dir/est.rel" >"$dir/est.linha"
  local parado estado
  read -r _ _ estado parado _ <"$dir/est.linha"
  [ -e "$dir/est.rel" ] || : >"$dir/est.rel"
  if [ "$parado" = 0 ] && [ -n "$referencia" ] && { ! iguais_saidas "$referencia" "$dir/est" || [ "$estado" != "$ref_estado" ]; }; then
    est_diferentes=$((est_diferentes + 1))
    mkdir -p "$dir/diferenca.estatisticas.$motor" && cp "$dir/est.out" "$dir/est.rel" "$dir/diferenca.estatisticas.$motor/"
  fi
  rm -f "$dir/est.out" "$dir/est.rel"
  [ -s "$f" ] || return 0
  awk '/^[a-z_]+ [0-9]+$/ { printf "%s%s=%s", (n++ ? " " : ""), $1, $2 }' "$f"
}

# niveis_de FILE NAME: the level lines of a counters file ("nivel K nos N
# folhas F limites L podas P") as a small table headed by NAME: nodes, bounds
# and pruned subtrees by level, and the leaves (all at the last level);
# nothing when the file has no level lines.
niveis_de() {
  awk -v nome="$2" '
    $1 == "nivel" && NF == 10 && $3 == "nos" && $5 == "folhas" && $7 == "limites" && $9 == "podas" {
      n = $2; nos[n] = $4; lim[n] = $8; pod[n] = $10; folhas += $6
    }
    function linha(rotulo, v, fim,   i) {
      printf "%-14s %-7s", (rotulo == "level" ? nome : ""), rotulo
      for (i = 1; i <= n; i++) printf " %8s", v[i]
      if (fim != "") printf " %9s", fim
      printf "\n"
    }
    END {
      if (n == 0) exit
      for (i = 1; i <= n; i++) nivel[i] = i
      linha("level", nivel, "leaves"); linha("nodes", nos, folhas); linha("bounds", lim, ""); linha("pruned", pod, "")
    }' "$1"
}

declare -A taxa_comb taxa_tempo taxa_nome  # per kind: the literal run the rates come from
declare -A res_classe res_padrao res_um res_piso res_padrao_t res_um_t res_piso_t res_comb
erros_motor=""
erro_amostra=""
notas=()
falhas=0
pior_rss=0
pior_rss_nome=""
cpus_vistos=""
rss_cat=0
linhas_est=()
niveis_est=()
estatisticas_vistas=0

linha_tabela() { printf '%-14s %12s %8s %16s %9s %9s %8s %8s %8s %10s %9s  %s\n' "$@"; }

# taxa_literal KIND: the literal walk's rate on the largest smaller catalogue
# of the kind that it finishes (sizes 6, 5, 4), whose output is also compared
# with a fast run on it. Sets taxa_* for the kind.
taxa_literal() {
  local tipo="$1" dir="$2" t
  [ -n "${taxa_comb[$tipo]:-}" ] && return 0
  for t in 6 5 4; do
    "$gerar" "$tipo" "$semente" "$t" -o "$dir/menor.txt" 2>/dev/null || continue
    medir_motor literal "$dir/menor.txt" "$dir/menor_lit"
    [ "$m_parado" = 0 ] || continue
    local lit_estado="$m_estado"
    taxa_comb[$tipo]="$("$gerar" "$tipo" "$semente" "$t" --contar)"
    taxa_tempo[$tipo]="$m_tempo"
    taxa_nome[$tipo]="$tipo $t"
    # The same kind at the small size: the fast engine against the literal walk.
    medir_motor padrao "$dir/menor.txt" "$dir/menor_rap"
    if [ "$m_parado" = 0 ] && iguais_saidas "$dir/menor_lit" "$dir/menor_rap" && [ "$m_estado" = "$lit_estado" ]; then
      notas+=("$tipo $t (${taxa_comb[$tipo]} combinations): fast output identical to the literal walk's")
    else
      notas+=("$tipo $t: fast output DIFFERENT from the literal walk's (kept in $dir)")
      falhas=$((falhas + 1))
      manter=1
      trap - EXIT
      return 0
    fi
    rm -f "$dir"/menor_*.out "$dir"/menor_*.rel
    return 0
  done
}

correr() {
  local nome="$1" tipo="$2" tamanho="$3" classe="$4"
  if [ -n "$so" ] && [[ ",$so," != *",$nome,"* ]]; then return; fi
  erros_motor=""
  erro_amostra=""
  local dir="$trabalho/$nome"
  mkdir -p "$dir"
  local cat="$dir/catalogo.txt" gen=("$tipo" "$semente")
  [ "$tamanho" = - ] || gen+=("$tamanho")
  "$gerar" "${gen[@]}" -o "$cat" || { echo "generator failed for $nome" >&2; exit 2; }
  local comb
  comb="$("$gerar" "${gen[@]}" --contar)"

  # Literal walk: run it when it can finish within the cap (judged from its
  # rate on a smaller catalogue of the same kind), else extrapolate.
  referencia=""
  ref_estado=""
  local lit_s="" lit_txt="-" previsto=""
  if [ "$literal" = 1 ]; then
    if [ "$tamanho" != - ] && [ "$classe" = livre ] && [ "$tamanho" -gt 6 ]; then
      taxa_literal "$tipo" "$dir"
      [ -n "${taxa_comb[$tipo]:-}" ] && previsto="$(calc "$comb * ${taxa_tempo[$tipo]} / ${taxa_comb[$tipo]}")"
    fi
    # A predicted time near the cap is not worth the wait: extrapolate then.
    if [ -z "$previsto" ] || menor "$previsto" "$(calc "$limite * 0.7")"; then
      medir_motor literal "$cat" "$dir/literal"
      if [ "$m_parado" = 0 ]; then
        lit_s="$m_tempo"
        referencia="$dir/literal"
        ref_estado="$m_estado"
        local n=1
        while repetir "$n" "$m_tempo"; do
          medir_motor literal "$cat" "$dir/literal_bis"
          n=$((n + 1))
          [ "$m_parado" = 0 ] && menor "$m_tempo" "$lit_s" && lit_s="$m_tempo"
        done
        rm -f "$dir"/literal_bis.*
        lit_txt="$(fmt "$lit_s" %.3f)"
      elif [ -n "$previsto" ]; then
        lit_s="$previsto"
        lit_txt="~$(fmt "$lit_s" %.0f) (est.)"
        notas+=("$nome: literal walk stopped at the ${limite} s cap; time extrapolated from ${taxa_nome[$tipo]}: ${taxa_comb[$tipo]} combinations in $(fmt "${taxa_tempo[$tipo]}" %.2f) s; $comb combinations here")
      else
        lit_txt=">$limite (cap)"
        notas+=("$nome: literal walk stopped at the ${limite} s cap")
      fi
    elif [ -n "$previsto" ]; then
      lit_s="$previsto"
      lit_txt="~$(fmt "$lit_s" %.0f) (est.)"
      notas+=("$nome: literal time extrapolated from ${taxa_nome[$tipo]}: ${taxa_comb[$tipo]} combinations in $(fmt "${taxa_tempo[$tipo]}" %.2f) s; $comb combinations here")
    fi
  fi
  local comparado_literal=0
  [ -n "$referencia" ] && comparado_literal=1

  # Fast runs: default workers, then one worker, each checked against the reference.
  local diferentes=0 corridas=0 padrao="" um="" parado_rapido=0
  rss_cat=0
  rapidas padrao "$cat" "$dir" padrao
  padrao="$r_melhor"; corridas=$((corridas + r_corridas)); diferentes=$((diferentes + r_diferentes))
  [ -z "$padrao" ] && parado_rapido=1
  rapidas um "$cat" "$dir" um
  um="$r_melhor"; corridas=$((corridas + r_corridas)); diferentes=$((diferentes + r_diferentes))
  [ -z "$um" ] && parado_rapido=1

  local avisos_n="-"
  [ -n "$referencia" ] && avisos_n="$(grep -ac 'Aviso: Incoer.ncia no hor' "$referencia.out")"

  # The output floor, written where the run wrote: standard output to a file.
  local piso_s="" piso_txt="-"
  if [ -n "$referencia" ]; then
    piso_de "$referencia" "$dir"
    piso_s="$p_total"
    [ -n "$piso_s" ] && piso_txt="$(fmt "$piso_s" %.4f)"
  fi

  # Warning-bound runs again with standard output into a pipe.
  local padrao_t="" um_t="" piso_t=""
  if [ "$classe" = avisos ] && [ -n "$referencia" ]; then
    rapidas padrao "$cat" "$dir" padrao_tubo --tubo
    padrao_t="$r_melhor"; corridas=$((corridas + r_corridas)); diferentes=$((diferentes + r_diferentes))
    rapidas um "$cat" "$dir" um_tubo --tubo
    um_t="$r_melhor"; corridas=$((corridas + r_corridas)); diferentes=$((diferentes + r_diferentes))
    piso_de "$referencia" "$dir" --tubo
    piso_t="$p_total"
  fi

  # The search's own figures, from one untimed run of each worker count.
  est_diferentes=0
  local est_um est_padrao
  est_um="$(estatisticas um "$cat" "$dir")"
  est_padrao="$(estatisticas padrao "$cat" "$dir")"
  diferentes=$((diferentes + est_diferentes))
  if [ -n "$est_um$est_padrao" ]; then
    estatisticas_vistas=1
    linhas_est+=("$(printf '%-14s 1 worker: %s\n%-14s default:  %s' "$nome" "${est_um:-(none)}" "" "${est_padrao:-(none)}")")
  fi
  if [ "$classe" = livre ] && [ -s "$dir/estatisticas.um" ]; then
    local tabela
    tabela="$(niveis_de "$dir/estatisticas.um" "$nome")"
    [ -n "$tabela" ] && niveis_est+=("$tabela")
  fi

  local saidas
  if [ "$parado_rapido" = 1 ]; then
    saidas="fast run stopped at the cap"
    falhas=$((falhas + 1))
  elif [ "$diferentes" -gt 0 ]; then
    saidas="DIFFERENT in $diferentes of $corridas fast runs (kept in $dir)"
    falhas=$((falhas + 1))
    manter=1
    trap - EXIT
  elif [ "$comparado_literal" = 1 ]; then
    saidas="identical to literal ($corridas fast runs)"
  else
    saidas="$corridas fast runs agree (no literal)"
  fi
  if [ -n "$erros_motor" ]; then
    case "$saidas" in DIFFERENT*) ;; *) falhas=$((falhas + 1)) ;; esac
    saidas="$saidas; STDERR NOT EMPTY:$erros_motor"
    notas+=("$nome: the program wrote on standard error (it must not); first line from the $erro_amostra")
  fi

  local rp="-" ru="-" ganho="-"
  [ -n "$padrao" ] && [ -n "$piso_s" ] && rp="$(razao "$padrao" "$piso_s")"
  [ -n "$um" ] && [ -n "$piso_s" ] && ru="$(razao "$um" "$piso_s")"
  if [ -n "$lit_s" ] && [ -n "$padrao" ]; then
    ganho="$(awk -v a="$lit_s" -v b="$padrao" 'BEGIN { printf "%.0fx", a / b }')"
    case "$lit_txt" in "~"*) ganho="~$ganho" ;; esac
  fi
  linha_tabela "$nome" "$comb" "$avisos_n" "$lit_txt" "$( [ -n "$padrao" ] && fmt "$padrao" %.4f || echo ">cap")" \
    "$( [ -n "$um" ] && fmt "$um" %.4f || echo ">cap")" "$piso_txt" "$rp" "$ru" "$ganho" \
    "$(fmt "$(calc "$rss_cat / 1024")" "%.1f MiB")" "$saidas"
  if [ "$classe" = avisos ] && [ -n "$piso_t" ]; then
    linha_tabela "  to a pipe" "" "" "" "$( [ -n "$padrao_t" ] && fmt "$padrao_t" %.4f || echo ">cap")" \
      "$( [ -n "$um_t" ] && fmt "$um_t" %.4f || echo ">cap")" "$(fmt "$piso_t" %.4f)" \
      "$( [ -n "$padrao_t" ] && razao "$padrao_t" "$piso_t" || echo -)" \
      "$( [ -n "$um_t" ] && razao "$um_t" "$piso_t" || echo -)" "" "" ""
  fi

  res_classe[$nome]="$classe"; res_comb[$nome]="$comb"
  res_padrao[$nome]="$padrao"; res_um[$nome]="$um"; res_piso[$nome]="$piso_s"
  res_padrao_t[$nome]="$padrao_t"; res_um_t[$nome]="$um_t"; res_piso_t[$nome]="$piso_t"
  ordem+=("$nome")

  # Outputs can be large (avisos6 writes about 100 MB); keep them only on a mismatch.
  case "$saidas" in DIFFERENT*) ;; *) rm -f "$dir"/*.out "$dir"/*.rel ;; esac
}

ordem=()
cpu="$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null)"
echo "horarios: $horarios"
echo "machine: ${cpu:-?}, $(nproc --all 2>/dev/null || nproc) processors, $(nproc) usable here"
echo "workers: 'default' = the program's own choice (HORARIOS_LINHAS and HORARIOS_TRABALHADORES unset);"
echo "         '1 worker' = HORARIOS_LINHAS=1"
echo "output floor: the run's console lines written one write(2) each plus its report in 256-byte"
echo "         writes, to the same kind of destination (file or pipe); ratios are run / floor"
echo "seed $semente; cap ${limite} s per run; wall times in seconds of the whole process, best of up to"
echo "         $repeticoes runs under 1 s, of 3 under 5 s"
echo
linha_tabela catalogue combinations warnings "literal s" "default s" "1 worker s" "floor s" "default" "1 worker" "literal/" "peak" outputs
linha_tabela "" "" "" "" "" "" "" "/floor" "/floor" "default" "RSS" ""
for c in "${catalogos[@]}"; do
  # shellcheck disable=SC2086
  correr $c
done
echo "pinned to processors: ${cpus_vistos:--} $( [ ${#fixacao[@]} -eq 0 ] && echo "(no pinning)")"

# companheiro NAME KIND SIZE: each companion's best wall time on the
# catalogue, with its status and peak memory; res_comp[NAME/PROGRAM] keeps
# the time (empty when it failed or hit the cap).
declare -A res_comp
ordem_comp=()
companheiro() {
  local nome="$1" tipo="$2" tamanho="$3"
  if [ -n "$so" ] && [[ ",$so," != *",$nome,"* ]]; then return; fi
  local dir="$trabalho/companheiros/$nome"
  mkdir -p "$dir"
  local cat="$dir/catalogo.txt"
  "$gerar" "$tipo" "$semente" "$tamanho" -o "$cat" || { echo "generator failed for $nome" >&2; exit 2; }
  local programa args texto
  for programa in grelha explicar calendario; do
    local exe="$build/horarios-$programa"
    case "$programa" in
      grelha) args=(--primeiros 1000 "$cat" -o "$dir/grelha.html") ;;
      explicar) args=("$cat") ;;
      calendario) args=(--inicio 2027-02-15 --fim 2027-06-30 "$cat" -o "$dir/calendario.ics") ;;
    esac
    local melhor="" rss=0 n=0 t r estado parado
    if [ ! -x "$exe" ]; then
      texto="not built"
    else
      while :; do
        read -r t r estado parado _ < <("$medir" --limite "$limite" "${fixacao[@]}" --saida "$dir/saida" \
          --erro "$dir/erro" -- "$exe" "${args[@]}")
        n=$((n + 1))
        # explicar ends with 1 when no timetable fits: a finding, not a failure.
        if [ "$parado" = 1 ] || { [ "$estado" != 0 ] && { [ "$programa" != explicar ] || [ "$estado" != 1 ]; }; }; then
          melhor=""
          break
        fi
        if [ -z "$melhor" ] || menor "$t" "$melhor"; then melhor="$t"; rss="$r"; fi
        repetir "$n" "$t" || break
      done
      if [ -n "$melhor" ]; then
        texto="$(fmt "$melhor" %.4f) s  $(fmt "$(calc "$rss / 1024")" "%.1f MiB")"
      elif [ "$parado" = 1 ]; then
        texto="stopped at the ${limite} s cap"
      else
        texto="FAILED with status $estado: $(head -c 200 "$dir/erro" | head -n 1)"
        falhas=$((falhas + 1))
      fi
    fi
    res_comp[$nome/$programa]="$melhor"
    printf '%-16s %-12s %s\n' "$nome" "$programa" "$texto"
  done
  ordem_comp+=("$nome")
  rm -f "$dir/grelha.html" "$dir/calendario.ics" "$dir/saida"
}

echo
echo "companions (the search without horarios's console), best wall time of the whole process:"
for c in "${companheiros[@]}"; do
  # shellcheck disable=SC2086
  companheiro $c
done

# The ranking by preferences (the planner's engine) beside horarios's own
# search, in process, pinned the same way: its benchmark prints the table.
preferir="$build/bench/preferir_bench"
if [ "$preferencias" = 1 ] && [ -z "$so" ]; then
  echo
  if [ -x "$preferir" ]; then
    echo "preference ranking (bench/preferir_bench, in process; ms, and the ratio to horarios's own search):"
    cpus_pref=()
    [ ${#fixacao[@]} -gt 0 ] && cpus_pref=(taskset -c "${cpus_vistos:-0,1}")
    if ! "${cpus_pref[@]}" "$preferir" --benchmark_color=false >"$trabalho/preferir.txt" 2>&1; then
      echo "  preferir_bench FAILED (kept in $trabalho/preferir.txt)"
      falhas=$((falhas + 1))
      manter=1
      trap - EXIT
    else
      sed -n '/^ms (ratio to horarios/,$p' "$trabalho/preferir.txt" | tail -n +2 | sed 's/^/  /'
    fi
  else
    echo "preference ranking: $preferir not built (Google Benchmark missing)"
  fi
fi

if [ ${#notas[@]} -gt 0 ]; then
  echo
  echo "notes:"
  for n in "${notas[@]}"; do echo "  $n"; done
fi

echo
echo "search statistics (HORARIOS_ESTATISTICAS, one untimed run per worker count):"
if [ "$estatisticas_vistas" = 1 ]; then
  for l in "${linhas_est[@]}"; do echo "$l"; done
  if [ ${#niveis_est[@]} -gt 0 ]; then
    echo "by level, warning-free rows, 1 worker: nodes formed, bounds computed and subtrees pruned at each"
    echo "level (the partial choices of that many disciplines, the first look's included); leaves at the last:"
    for l in "${niveis_est[@]}"; do echo "$l"; done
  fi
else
  echo "  none: this build of horarios writes no statistics file"
fi

# The targets, each "met" or "MISSED".
cumpridas=0
falhadas=0
veredito() {  # run floor limit -> v_txt "2.01x met" / "2.01x MISSED" / "- MISSED", counted
  if [ -z "$1" ] || [ -z "$2" ]; then
    falhadas=$((falhadas + 1)); v_txt="- MISSED"; return
  fi
  if awk -v a="$1" -v b="$2" -v l="$3" 'BEGIN { exit !(a / b <= l) }'; then
    cumpridas=$((cumpridas + 1)); v_txt="$(razao "$1" "$2") met"
  else
    falhadas=$((falhadas + 1)); v_txt="$(razao "$1" "$2") MISSED"
  fi
}
echo
echo "targets:"
cabeca_livre=0
cabeca_avisos=0
for nome in "${ordem[@]}"; do
  case "${res_classe[$nome]}" in
    livre)
      if [ "$cabeca_livre" = 0 ]; then
        echo "  warning-free, the default workers within 3x the floor and one worker within 5x:"
        cabeca_livre=1
      fi
      veredito "${res_padrao[$nome]}" "${res_piso[$nome]}" 3; v1="$v_txt"
      veredito "${res_um[$nome]}" "${res_piso[$nome]}" 5; v2="$v_txt"
      printf '    %-14s default %-14s 1 worker %s\n' "$nome" "$v1" "$v2"
      ;;
  esac
done
for nome in "${ordem[@]}"; do
  case "${res_classe[$nome]}" in
    avisos)
      if [ "$cabeca_avisos" = 0 ]; then
        echo "  warning-bound, within 1.10x the floor to a file and to a pipe, both worker counts:"
        cabeca_avisos=1
      fi
      veredito "${res_padrao[$nome]}" "${res_piso[$nome]}" 1.10; v1="$v_txt"
      veredito "${res_padrao_t[$nome]}" "${res_piso_t[$nome]}" 1.10; v2="$v_txt"
      veredito "${res_um[$nome]}" "${res_piso[$nome]}" 1.10; v3="$v_txt"
      veredito "${res_um_t[$nome]}" "${res_piso_t[$nome]}" 1.10; v4="$v_txt"
      printf '    %-14s default: file %-14s pipe %-14s 1 worker: file %-14s pipe %s\n' "$nome" "$v1" "$v2" "$v3" "$v4"
      ;;
  esac
done
echo "  the default workers never more than 5% slower than one worker (default / 1 worker, to a file):"
linha=""
n_linha=0
for nome in "${ordem[@]}"; do
  a="${res_padrao[$nome]}"; b="${res_um[$nome]}"
  if [ -n "$a" ] && [ -n "$b" ] && awk -v a="$a" -v b="$b" 'BEGIN { exit !(a <= b * 1.05) }'; then
    v="$(razao "$a" "$b") met"; cumpridas=$((cumpridas + 1))
  else
    v="$( [ -n "$a" ] && [ -n "$b" ] && razao "$a" "$b" || echo -) MISSED"; falhadas=$((falhadas + 1))
  fi
  linha="$linha$(printf '%-14s %-13s' "$nome" "$v")"
  n_linha=$((n_linha + 1))
  if [ $((n_linha % 3)) = 0 ]; then echo "    $linha"; linha=""; fi
done
[ -n "$linha" ] && echo "    $linha"
for nome in "${abaixo_de_um_segundo[@]}"; do
  [ -n "${res_classe[$nome]:-}" ] || continue
  linha=""
  for t in "${res_padrao[$nome]}" "${res_um[$nome]}"; do
    if [ -n "$t" ] && menor "$t" 1; then
      v="$(fmt "$t" %.3f) s met"; cumpridas=$((cumpridas + 1))
    else
      v="$( [ -n "$t" ] && fmt "$t" %.3f || echo -) s MISSED"; falhadas=$((falhadas + 1))
    fi
    linha="$linha $(printf '%-16s' "$v")"
  done
  printf '  %-14s under 1 s, default and 1 worker:%s\n' "$nome" "$linha"
done
for nome in "${ordem_comp[@]}"; do
  linha=""
  for programa in grelha explicar calendario; do
    t="${res_comp[$nome/$programa]}"
    if [ -n "$t" ] && menor "$t" 1; then
      v="$(fmt "$t" %.3f) s met"; cumpridas=$((cumpridas + 1))
    else
      v="$( [ -n "$t" ] && fmt "$t" %.3f || echo -) s MISSED"; falhadas=$((falhadas + 1))
    fi
    linha="$linha $(printf '%-11s %-16s' "$programa" "$v")"
  done
  printf '  companions on %-16s under 1 s:%s\n' "$nome" "$linha"
done
if menor "$pior_rss" 16384; then v="met"; cumpridas=$((cumpridas + 1)); else v="MISSED"; falhadas=$((falhadas + 1)); fi
printf '  peak RSS of every fast run under 16 MiB: %s (%s) %s\n' "$(fmt "$(calc "$pior_rss / 1024")" "%.1f MiB")" "$pior_rss_nome" "$v"
if [ "$falhas" = 0 ]; then v="met"; cumpridas=$((cumpridas + 1)); else v="MISSED"; falhadas=$((falhadas + 1)); fi
printf '  outputs byte for byte the literal walk'"'"'s (or, where it cannot finish, the same in every fast run): %s\n' "$v"
echo "  $cumpridas met, $falhadas MISSED"
if [ "$falhas" -gt 0 ]; then
  echo
  echo "FAILED in $falhas catalogue(s): outputs differ, a fast run hit the cap, or the program wrote on standard error"
  [ "$manter" = 1 ] && echo "outputs kept in $trabalho"
  exit 1
fi
exit 0
