#!/bin/bash
# crawl.sh [PAGES] [CLI] [SLOW_PAGES]: crawls a generated site served by
# nginx on 127.0.0.1 with corvane-cli (fetch windows 1, 4 and 8), `wget -r`
# and `wget2 -r` (5 threads), one after the other, and prints URLs per second
# and peak RSS of each. Then crawls a smaller site from a server that answers
# every request 20 ms late, with windows 1 and 8.
set -euo pipefail
pages=${1:-5000}
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${2:-$here/../build/bin/corvane-cli}")
slow_pages=${3:-500}
shared=/work/shared/bench
for tool in nginx wget wget2 curl /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install nginx-light wget wget2 time)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/corvane-bench.XXXX)
nginx_pid=
slow_pid=
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  [ -n "$slow_pid" ] && kill "$slow_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

python3 "$shared/gen_site.py" "$work/site" "$pages" >/dev/null
chmod -R a+rX "$work"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
bash "$shared/serve.sh" "$work/site" "$port" &
nginx_pid=$!
for _ in $(seq 50); do
  curl -fs -o /dev/null "http://127.0.0.1:$port/index.html" 2>/dev/null && break
  python3 -c 'import time; time.sleep(0.1)'
done
url="http://127.0.0.1:$port/index.html"

# Seconds from the "Elapsed (wall clock)" line of time -v.
elapsed() { awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"; }
peak_mb() { awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$1"; }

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

report() {
  local name=$1 urls=$2 timefile=$3 secs
  secs=$(elapsed "$timefile")
  awk -v n="$name" -v u="$urls" -v s="$secs" -v m="$(peak_mb "$timefile")" \
    'BEGIN { printf "%-12s %6d URLs in %7.2f s  %8.1f URLs/s  peak RSS %6.1f MB\n", n, u, s, (s > 0 ? u / s : 0), m }'
}

echo "site: $pages pages on 127.0.0.1:$port"
for window in 1 4 8; do
  corvane "corvane-$window" "$window" "$url"
  report "corvane N=$window" "$urls" "$work/corvane-$window.time"
done

/usr/bin/time -v -o "$work/wget.time" wget -r -l inf -nv -nH -P "$work/wget" "$url" >"$work/wget.out" 2>&1 || true
wget_urls=$(awk '/^Downloaded: / { print $2 }' "$work/wget.out")
[ -n "$wget_urls" ] || wget_urls=$(find "$work/wget" -type f | wc -l)
report wget "$wget_urls" "$work/wget.time"

/usr/bin/time -v -o "$work/wget2.time" wget2 -r -l 0 --max-threads=5 --no-robots -nv -nH -P "$work/wget2" "$url" \
  >"$work/wget2.out" 2>&1 || true
wget2_urls=$(find "$work/wget2" -type f | wc -l)
report "wget2 (5)" "$wget2_urls" "$work/wget2.time"

# The same crawl against a server 20 ms away.
python3 "$shared/gen_site.py" "$work/slow" "$slow_pages" >/dev/null
slow_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 "$here/slow_server.py" "$work/slow" "$slow_port" 20 &
slow_pid=$!
for _ in $(seq 50); do
  curl -fs -o /dev/null "http://127.0.0.1:$slow_port/index.html" 2>/dev/null && break
  python3 -c 'import time; time.sleep(0.1)'
done
echo "site: $slow_pages pages on 127.0.0.1:$slow_port, every answer 20 ms late"
for window in 1 8; do
  corvane "slow-$window" "$window" "http://127.0.0.1:$slow_port/index.html"
  report "corvane N=$window" "$urls" "$work/slow-$window.time"
done
