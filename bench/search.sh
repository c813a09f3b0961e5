#!/bin/bash
# search.sh [PAGES] [CLI]: the site search figures. Generates a site of PAGES
# pages (default 100000), serves it with nginx on 127.0.0.1 and crawls it
# (window 4). Then times `open --last` (the load alone), the first
# `search --last` (the load, the build of Search.dbf from the server, the
# search) and a second one (the load and the search), and runs search_bench
# (beside CLI) on the database built: loading Search.dbf, a word in no page,
# a word on every page and the search that reads the file.
set -euo pipefail
pages=${1:-100000}
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${2:-$here/../build/bin/corvane-cli}")
bench="$(dirname "$cli")/search_bench"
source "$here/lib.sh"
bench_require nginx curl /usr/bin/time python3
[ -x "$bench" ] || { echo "missing: $bench (build the target search_bench)" >&2; exit 1; }
bench_workdir search
bench_serve_site "$pages"
home="$work/home"
mkdir -p "$home"

# timed LABEL CMD...: runs CMD with the program folder $home under time -v.
timed() {
  local label=$1
  shift
  CORVANE_HOME="$home" /usr/bin/time -v -o "$work/$label.time" "$@" >"$work/$label.out" 2>"$work/$label.err"
}
row() { printf "%-22s %9.2f %10s\n" "$1" "$(elapsed "$work/$2.time")" "$(peak_mb "$work/$2.time")"; }

timed crawl "$cli" --yes crawl "$url" --window 4
timed open "$cli" open --last
timed first "$cli" search --last 構造
timed second "$cli" search --last 構造

echo "site: $pages pages on 127.0.0.1:$port"
printf "%-22s %9s %10s\n" "" "seconds" "peak MB"
row "crawl (window 4)" crawl
row "open --last" open
row "search, building" first
row "search, built" second
awk -v a="$(elapsed "$work/first.time")" -v b="$(elapsed "$work/second.time")" \
  'BEGIN { printf "%-22s %9.2f\n", "build alone", a - b }'
echo "records: $(grep -c '^@@@begin' "$home/_TemporaryData/Search.dbf"), $(du -m "$home/_TemporaryData/Search.dbf" | cut -f1) MB;" \
  "hits printed: $(wc -l <"$work/first.out"), caption: $(tail -n 1 "$work/first.err")"
cmp -s "$work/first.out" "$work/second.out" || echo "the two searches differ" >&2
CORVANE_SEARCH_DB="$home/_TemporaryData/Search.dbf" "$bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E '^(Benchmark|[A-Za-z]+_median)'
