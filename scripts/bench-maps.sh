#!/usr/bin/env bash
# Times the renderer on every map of both Freedoom WADs: 40 random views inside each map,
# `o2vrax-render --bench FRAMES --views-file`, pinned to one core. Given a second build
# directory it times the two renderers against each other in the same rounds, A then B on one
# map and B then A on the next, so that both see the same state of a noisy machine.
#
#   scripts/bench-maps.sh [BUILD_A [BUILD_B]]
#
# BUILD_A defaults to build/release, which also imports the maps and picks the views (its
# o2vrax-import and interior_views). Environment: ROUNDS (3), FRAMES (2000), VIEWS (40 views a
# map), CPUS ("2": one lane per listed core, the maps dealt out over the lanes), MAPS (all
# 68, or a list such as "E1M1 MAP12"), WORK (build/bench-maps: the imported levels, the views
# and the raw results), NO_THINGS (1: the maps imported with --no-things, for a build from
# before things), THINGS (1: each map also imported with --no-things into WORK/MAP-bare, and
# build A timed on both in the same rounds). It prints a table of every map, with the medians
# over the rounds of each build's frame time, fill baseline, their ratio and the nodes entered,
# then the median and the largest ratio over the maps; with THINGS=1 a table of the things,
# the picture sets, the sprite file's size, the frame time with and without the things, their
# ratio and the sprite columns a frame draws.
set -euo pipefail
cd "$(dirname "$0")/.."
a=$(realpath "${1:-build/release}")
b=${2:+$(realpath "$2")}
rounds=${ROUNDS:-3} frames=${FRAMES:-2000} views=${VIEWS:-40} cpus=${CPUS:-2}
things=${THINGS:-} no_things=${NO_THINGS:-}
work=${WORK:-build/bench-maps${no_things:+-bare}}
tools=$(realpath build/release)
wads=.cache/freedoom/usr/share/games/doom
mkdir -p "$work"
work=$(realpath "$work")

all_maps() {
  for e in 1 2 3 4; do for m in 1 2 3 4 5 6 7 8 9; do echo "E${e}M${m}"; done; done
  for m in $(seq -w 1 32); do echo "MAP$m"; done
}
maps=${MAPS:-$(all_maps)}
wad_of() { case $1 in MAP*) echo "$wads/freedoom2.wad" ;; *) echo "$wads/freedoom1.wad" ;; esac; }

# The levels and views are made once and kept: the same views for every later run.
import_map() {
  local map=$1 dir=$2; shift 2
  if [[ ! -f $dir/views.txt ]]; then
    "$tools/o2vrax-import" "$(wad_of "$map")" "$map" -o "$dir" "$@" >"$work/$(basename "$dir").import.txt"
    "$tools/interior_views" "$(wad_of "$map")" "$map" "$views" 1 >"$dir/views.txt.tmp"
    mv "$dir/views.txt.tmp" "$dir/views.txt"
    (cd "$dir" && "$tools/o2vrax-render" >/dev/null)  # writes the light table
  fi
}
for map in $maps; do
  import_map "$map" "$work/$map" ${no_things:+--no-things}
  [[ -z $things ]] || import_map "$map" "$work/$map-bare" --no-things
done

# One timed run: appends "BUILD MAP ROUND records median fill ratio nodes sprite-columns
# sprite-columns-max", run in WORK/MAP or, with a fifth argument, in WORK/MAP-bare.
bench() {
  local build=$1 label=$2 map=$3 round=$4 cpu=$5 dir=$work/$3${6:+-bare}
  (cd "$dir" && taskset -c "$cpu" "$build/o2vrax-render" --bench "$frames" --views-file views.txt) |
    awk -v l="$label" -v m="$map" -v r="$round" '
      BEGIN { cols = 0; top = 0 }
      /records$/ { rec = $(NF - 1) }
      /^ms per frame/ { med = $5 }
      /^nodes entered/ { nodes = $6 }
      /^sprite columns/ { cols = $6; top = $8 }
      /^fill baseline/ { fill = $4 }
      /^ratio/ { ratio = $3 }
      END { print l, m, r, rec, med, fill, ratio, nodes, cols, top }'
}

lane() {
  local cpu=$1 index=$2 count=$3 k=0 flip=0
  for round in $(seq 1 "$rounds"); do
    for map in $maps; do
      if ((k++ % count == index)); then
        if [[ -n $things ]]; then
          # The build on the map with its things (T) and without (N), in alternating order.
          if ((flip ^= 1)); then
            bench "$a" T "$map" "$round" "$cpu"; bench "$a" N "$map" "$round" "$cpu" bare
          else
            bench "$a" N "$map" "$round" "$cpu" bare; bench "$a" T "$map" "$round" "$cpu"
          fi
        elif [[ -z $b ]]; then
          bench "$a" A "$map" "$round" "$cpu"
        elif ((flip ^= 1)); then
          bench "$a" A "$map" "$round" "$cpu"; bench "$b" B "$map" "$round" "$cpu"
        else
          bench "$b" B "$map" "$round" "$cpu"; bench "$a" A "$map" "$round" "$cpu"
        fi
      fi
    done
  done
}

results=$work/results.txt
: >"$results"
read -r -a lanes <<<"$cpus"
for i in "${!lanes[@]}"; do lane "${lanes[$i]}" "$i" "${#lanes[@]}" >"$work/lane$i.txt" & done
wait
cat "$work"/lane*.txt >"$results"

# With things: per map the things, picture sets, sprite file size and the medians over the
# rounds of the frame with and without them; then the median and largest ratio over the maps.
if [[ -n $things ]]; then
  for map in $maps; do
    printf '%s %d %s %d\n' "$map" "$(($(wc -l <"$work/$map/THINGS.TXT") - 1))" \
      "$(awk '/^  things / { print $4 }' "$work/$map.import.txt")" "$(stat -c %s "$work/$map/SPRITES.DAT")"
  done >"$work/things.txt"
  awk -v maps="$maps" -v rounds="$rounds" '
    function median(list,   n, v, i, j, t) {
      n = split(list, v, " ")
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    FILENAME ~ /things.txt$/ { count[$1] = $2; sets[$1] = $3; size[$1] = $4; next }
    { key = $1 " " $2; med[key] = med[key] " " $5; at[$1 " " $2 " " $3] = $5; if ($1 == "T") { cols[$2] = $9; top[$2] = $10 } }
    END {
      # The ratio is the median over the rounds of the pair of each round, timed one right after
      # the other, which a machine whose speed drifts between the rounds disturbs less.
      print "| map | things | pictures | SPRITES.DAT bytes | ms with things | ms without | ratio | sprite columns median | max |"
      print "|---|---|---|---|---|---|---|---|---|"
      n = split(maps, m, " "); worst = 0; over = 0
      for (i = 1; i <= n; ++i) {
        pairs = ""
        for (k = 1; k <= rounds; ++k) pairs = pairs " " at["T " m[i] " " k] / at["N " m[i] " " k]
        t = median(med["T " m[i]]); u = median(med["N " m[i]]); r[i] = median(pairs); list = list " " r[i]
        if (r[i] > worst) { worst = r[i]; where = m[i] }
        over += r[i] > 1.3
        printf "| %s | %d | %d | %d | %.4f | %.4f | %.3f | %d | %d |\n", m[i], count[m[i]], sets[m[i]], size[m[i]], t, u, r[i], cols[m[i]], top[m[i]]
      }
      printf "with/without things: median ratio %.3f over %d maps, largest %.3f (%s), %d maps above 1.3\n", median(list), n, worst, where, over
    }' "$work/things.txt" "$results"
  exit 0
fi

# Medians over the rounds, per build and map; then per build the median and largest ratio.
awk -v maps="$maps" -v two="${b:+1}" '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { key = $1 " " $2; rec[$2] = $4; med[key] = med[key] " " $5; fill[key] = fill[key] " " $6
    ratio[key] = ratio[key] " " $5 / $6; nodes[key] = nodes[key] " " $8 }
  END {
    n = split(maps, m, " ")
    if (two) {
      print "| map | records | A ms | A fill ms | A ratio | A nodes | B ms | B fill ms | B ratio | B nodes | B/A ratio | B/A ms |"
      print "|---|---|---|---|---|---|---|---|---|---|---|---|"
    } else {
      print "| map | records | ms | fill ms | ratio | nodes |"
      print "|---|---|---|---|---|---|"
    }
    for (i = 1; i <= n; ++i) {
      line = sprintf("| %s | %d", m[i], rec[m[i]])
      for (s = 0; s <= (two ? 1 : 0); ++s) {
        k = (s ? "B" : "A") " " m[i]
        r[s, i] = median(ratio[k])
        ms[s, i] = median(med[k])
        line = line sprintf(" | %.4f | %.4f | %.2f | %d", ms[s, i], median(fill[k]), r[s, i], median(nodes[k]))
      }
      if (two) {
        line = line sprintf(" | %.3f | %.3f", r[1, i] / r[0, i], ms[1, i] / ms[0, i])
        times = times " " ms[1, i] / ms[0, i]
      }
      print line " |"
    }
    for (s = 0; s <= (two ? 1 : 0); ++s) {
      list = ""; top = 0; under = 0
      for (i = 1; i <= n; ++i) { list = list " " r[s, i]; if (r[s, i] > top) { top = r[s, i]; worst = m[i] } under += r[s, i] <= 1.5 }
      printf "%s: median ratio %.2f over %d maps, largest %.2f (%s), %d maps at or under 1.5\n", s ? "B" : "A", median(list), n, top, worst, under
    }
    # The fill baseline moves by several percent between two builds of the same fill code (with
    # where the buffers lie), so the frame times themselves are compared too.
    if (two) printf "B/A frame time: median %.3f over %d maps\n", median(times), n
  }' "$results"
