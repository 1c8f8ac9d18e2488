# shellcheck shell=bash
# Sourced by bench/compare and bench/run --against: interleaved start-up rounds of several
# programs on the private X display, and the figures made of them.
#
#   measure_startup NAME TOLERANCE COMMAND...   one start-up of COMMAND, appended to NAME's results
#   stats NAME COLUMN                           "MEDIAN MIN MAX" of a column of NAME's results
#   ratio A B                                   A / B to two places
#
# The caller sets `out` (the bench build, for kov_startup) and `results` (a folder for the
# results). Each start-up is measured by kov_startup with the same rule for every program (see
# docs/benchmarks.md): exec until 01.jpg or 02.jpg is fully on screen, every colour channel within
# TOLERANCE, and the peak RSS up to then. A result line is "MILLISECONDS PEAK-MIB PICTURE X,Y".

measure_startup() {
  local name="$1" tolerance="$2" output parsed
  shift 2
  output="$("$out/bench/kov_startup" --runs 1 --tolerance "$tolerance" \
    --picture assets/frames/01.jpg --picture assets/frames/02.jpg -- "$@")"
  parsed="$(sed -n 's/^run *1: \([^ ]*\) after *\([0-9.]*\) ms at (\([0-9]*\),\([0-9]*\)), peak RSS \([0-9.]*\) MiB$/\2 \5 \1 \3,\4/p' \
    <<<"$output")"
  [ -n "$parsed" ] || { printf '%s: unexpected output of kov_startup:\n%s\n' "$0" "$output" >&2; exit 1; }
  echo "$parsed" >>"$results/$name"
}

stats() {
  awk -v column="$2" '{ print $column }' "$results/$1" | sort -g |
    awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
