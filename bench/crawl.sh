#!/bin/bash
# crawl.sh [PAGES] [CLI] [SLOW_PAGES] [RUNS]: crawls a generated site served
# by nginx on 127.0.0.1 with corvane-cli (fetch windows 1, 4 and 8), `wget -r`
# and `wget2 -r` (5 threads), and prints URLs per second and peak RSS of each.
# Then crawls a smaller site from a server that answers every request 20 ms
# late, with windows 1 and 8. Each crawl runs RUNS times (default 3), the
# tools taking turns, so that a busy moment of the machine does not fall on
# one tool only; the median run is reported, with the fastest and slowest.
set -euo pipefail
pages=${1:-5000}
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${2:-$here/../build/bin/corvane-cli}")
slow_pages=${3:-500}
runs=${4:-3}
source "$here/lib.sh"
bench_require nginx wget wget2 curl /usr/bin/time python3
bench_workdir bench
bench_serve_site "$pages"

# corvane NAME WINDOW URL: one crawl into a fresh program folder; sets $urls.
corvane() {
  local name=$1 window=$2 start=$3
  rm -rf "$work/home"
  mkdir -p "$work/home"
  CORVANE_HOME="$work/home" /usr/bin/time -v -o "$work/$name.time" "$cli" crawl "$start" --window "$window" \
    >"$work/$name.out" 2>"$work/$name.err"
  # Every page, resource and failed address was one request.
  urls=$(awk '/^(ページ数|リソース数|エラー数) / { n += $2 } END { print n }' "$work/$name.out")
}

wget1() {
  rm -rf "$work/wget"
  /usr/bin/time -v -o "$work/$1.time" wget -r -l inf -nv -nH -P "$work/wget" "$url" >"$work/wget.out" 2>&1 || true
  urls=$(awk '/^Downloaded: / { print $2 }' "$work/wget.out")
  [ -n "$urls" ] || urls=$(find "$work/wget" -type f | wc -l)
}

wget2x() {
  rm -rf "$work/wget2"
  /usr/bin/time -v -o "$work/$1.time" wget2 -r -l 0 --max-threads=5 --no-robots -nv -nH -P "$work/wget2" "$url" \
    >"$work/wget2.out" 2>&1 || true
  urls=$(find "$work/wget2" -type f | wc -l)
}

# record LABEL RUN: appends "seconds urls peak-MB" of the run just made to LABEL's list.
record() {
  local f="$work/$1.time"
  echo "$(elapsed "$f") $urls $(peak_mb "$f")" >>"$work/$1.runs"
}

# report LABEL: the median run by time, with the fastest and slowest; sets $rate.
report() {
  local line
  line=$(sort -n "$work/$1.runs" | awk '{ t[NR] = $1; u[NR] = $2; m[NR] = $3 }
    END { k = int((NR + 1) / 2); printf "%s %s %s %s %s", t[k], u[k], m[k], t[1], t[NR] }')
  set -- "$1" $line
  rate=$(awk -v u="$3" -v s="$2" 'BEGIN { printf "%.1f", (s > 0 ? u / s : 0) }')
  printf "%-12s %6d URLs in %6.2f s (%.2f-%.2f)  %8s URLs/s  peak RSS %6.1f MB\n" "$1" "$3" "$2" "$5" "$6" "$rate" "$4"
}

echo "site: $pages pages on 127.0.0.1:$port, $runs runs each"
for run in $(seq "$runs"); do
  for window in 1 4 8; do
    corvane "corvane-$window" "$window" "$url"
    record "corvane-$window"
  done
  wget1 wget
  record wget
  wget2x wget2
  record wget2
done
for window in 1 4 8; do
  report "corvane-$window"
  [ "$window" = 4 ] && n4=$rate
done
report wget
report wget2
awk -v a="$n4" -v b="$rate" 'BEGIN { if (b > 0) printf "N=4 / wget2: %.2f x\n", a / b }'

# The same crawl against a server 20 ms away.
python3 /work/shared/bench/gen_site.py "$work/slow" "$slow_pages" >/dev/null
slow_port=$(bench_free_port)
python3 "$here/slow_server.py" "$work/slow" "$slow_port" 20 &
bench_pids+=($!)
bench_wait_for "http://127.0.0.1:$slow_port/index.html"
echo "site: $slow_pages pages on 127.0.0.1:$slow_port, every answer 20 ms late"
for run in $(seq "$runs"); do
  for window in 1 8; do
    corvane "slow-$window" "$window" "http://127.0.0.1:$slow_port/index.html"
    record "slow-$window"
  done
done
report slow-1
n1=$rate
report slow-8
awk -v a="$rate" -v b="$n1" 'BEGIN { if (b > 0) printf "N=8 / N=1: %.2f x\n", a / b }'
