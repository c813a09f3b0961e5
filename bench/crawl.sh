#!/bin/bash
# crawl.sh [PAGES] [CLI]: crawls a generated site served by nginx on
# 127.0.0.1 with corvane-cli and with `wget -r`, one after the other, and
# prints URLs per second and peak RSS of both.
set -euo pipefail
pages=${1:-5000}
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${2:-$here/../build/bin/corvane-cli}")
shared=/work/shared/bench
for tool in nginx wget curl /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install nginx-light wget time)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/corvane-bench.XXXX)
nginx_pid=
cleanup() { [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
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

mkdir -p "$work/home"
CORVANE_HOME="$work/home" /usr/bin/time -v -o "$work/corvane.time" "$cli" crawl "$url" >"$work/corvane.out" 2>"$work/corvane.err"
# Every page, resource and failed address was one request.
corvane_urls=$(awk '/^(ページ数|リソース数|エラー数) / { n += $2 } END { print n }' "$work/corvane.out")

/usr/bin/time -v -o "$work/wget.time" wget -r -l inf -nv -nH -P "$work/wget" "$url" >"$work/wget.out" 2>&1 || true
wget_urls=$(awk '/^Downloaded: / { print $2 }' "$work/wget.out")
[ -n "$wget_urls" ] || wget_urls=$(find "$work/wget" -type f | wc -l)

report() {
  local name=$1 urls=$2 timefile=$3 secs
  secs=$(elapsed "$timefile")
  awk -v n="$name" -v u="$urls" -v s="$secs" -v m="$(peak_mb "$timefile")" \
    'BEGIN { printf "%-8s %6d URLs in %7.2f s  %8.1f URLs/s  peak RSS %6.1f MB\n", n, u, s, (s > 0 ? u / s : 0), m }'
}
echo "site: $pages pages on 127.0.0.1:$port"
report corvane "$corvane_urls" "$work/corvane.time"
report wget "$wget_urls" "$work/wget.time"
