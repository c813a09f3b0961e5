#!/bin/bash
# scale.sh [PAGES] [RUNS] [CLI]: the large-site figures. Builds a generated
# site of PAGES pages (default 100000) once, serves it with nginx on
# 127.0.0.1, and runs RUNS times (default 2), the tools taking turns: crawls
# with fetch windows 1 and 4, `wget2 -r` (5 threads), then `save`, `open NAME`
# and `open --last` of the window-1 crawl. Prints one table: wall seconds,
# URLs per second, peak RSS, and the ratios the targets are set in.
set -euo pipefail
pages=${1:-100000}
runs=${2:-2}
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${3:-$here/../build/bin/corvane-cli}")
source "$here/lib.sh"
bench_require nginx wget2 curl /usr/bin/time python3
bench_workdir scale
bench_serve_site "$pages"

# timed LABEL HOME CMD...: runs CMD with the program folder HOME under time -v;
# record LABEL [URLS] then appends "seconds urls peak-MB" to LABEL's runs.
timed() {
  local label=$1 home=$2
  shift 2
  CORVANE_HOME="$home" /usr/bin/time -v -o "$work/$label.time" "$@" >"$work/$label.out" 2>"$work/$label.err"
}
record() { echo "$(elapsed "$work/$1.time") ${2:-0} $(peak_mb "$work/$1.time")" >>"$work/$1.runs"; }
crawled() { awk '/^(ページ数|リソース数|エラー数) / { n += $2 } END { print n + 0 }' "$work/$1.out"; }

for run in $(seq "$runs"); do
  for window in 1 4; do
    rm -rf "$work/home$window"
    mkdir -p "$work/home$window"
    timed "crawl-$window" "$work/home$window" "$cli" --yes crawl "$url" --window "$window"
    record "crawl-$window" "$(crawled "crawl-$window")"
  done
  rm -rf "$work/wget2"
  /usr/bin/time -v -o "$work/wget2.time" wget2 -r -l 0 --max-threads=5 --no-robots -nv -nH -P "$work/wget2" "$url" \
    >"$work/wget2.out" 2>&1 || true
  record wget2 "$(find "$work/wget2" -type f | wc -l)"
  # The data commands on the window-1 crawl, each from the state it needs.
  rm -rf "$work/home1/big"
  timed save "$work/home1" "$cli" --yes save big --folder "$work/home1"
  record save
  timed open "$work/home1" "$cli" --yes open big
  record open
  timed open-last "$work/home1" "$cli" --yes open --last
  record open-last
done

# The median run of each label, by time.
median() { sort -n "$work/$1.runs" | awk '{ t[NR] = $1; u[NR] = $2; m[NR] = $3 } END { k = int((NR + 1) / 2); print t[k], u[k], m[k] }'; }
echo "site: $pages pages on 127.0.0.1:$port, $runs runs each, medians"
printf "%-10s %9s %9s %10s %10s\n" "" "seconds" "URLs" "URLs/s" "peak MB"
for label in crawl-1 crawl-4 wget2 save open open-last; do
  read -r t u m <<<"$(median "$label")"
  awk -v l="$label" -v t="$t" -v u="$u" -v m="$m" \
    'BEGIN { printf "%-10s %9.2f %9d %10.0f %10.1f\n", l, t, u, (t > 0 && u > 0 ? u / t : 0), m }'
  eval "t_${label//-/_}=$t u_${label//-/_}=$u m_${label//-/_}=$m"
done
awk -v a="$u_crawl_4" -v at="$t_crawl_4" -v b="$u_wget2" -v bt="$t_wget2" -v m="$m_crawl_1" -v u="$u_crawl_1" \
  'BEGIN { if (at > 0 && bt > 0 && b > 0) printf "window 4 / wget2: %.2f x\n", (a / at) / (b / bt);
           if (u > 0) printf "crawl memory per URL: %.2f KB\n", m * 1024 / u }'
