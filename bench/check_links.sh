#!/bin/bash
# check_links.sh [LINKS] [HOSTS] [CLI]: times check-links over LINKS external
# links (default 10000) spread over HOSTS loopback hosts (default 200, each
# a port of bench/slow_hosts.py answering 20 ms late): window 8 with 2 per
# host and no pause against window 1. Prints both times, the ratio and the
# most requests one host had at once.
set -euo pipefail
links=${1:-10000}
hosts=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${3:-$here/../build/bin/corvane-cli}")
source "$here/lib.sh"
bench_require python3 curl /usr/bin/time
bench_workdir check_links

# HOSTS consecutive free ports: a random block, tried until one binds whole.
first=$(python3 - "$hosts" <<'PY'
import random, socket, sys
n = int(sys.argv[1])
for _ in range(200):
    base = random.randint(20000, 60000 - n)
    socks = []
    try:
        for p in range(base, base + n):
            s = socket.socket(); s.bind(("127.0.0.1", p)); socks.append(s)
        print(base); break
    except OSError:
        pass
    finally:
        for s in socks: s.close()
PY
)
python3 "$here/slow_hosts.py" "$first" "$hosts" 20 >"$work/hosts.out" 2>&1 &
hosts_pid=$!
bench_pids+=($hosts_pid)
for _ in $(seq 100); do grep -q ready "$work/hosts.out" 2>/dev/null && break; sleep 0.1; done

# One page linking to every address, crawled once.
mkdir -p "$work/site"
python3 - "$work/site/index.html" "$links" "$hosts" "$first" <<'PY'
import sys
path, links, hosts, first = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
with open(path, "w") as f:
    f.write("<html><head><title>links</title></head><body>\n")
    for i in range(links):
        f.write('<a href="http://127.0.0.1:%d/p%d.html">%d</a>\n' % (first + i % hosts, i, i))
    f.write("</body></html>\n")
PY
mkdir -p "$work/home"
CORVANE_HOME="$work/home" "$cli" --yes crawl "$work/site/index.html" >/dev/null 2>&1

timed() {
  local label=$1
  shift
  CORVANE_HOME="$work/home" /usr/bin/time -v -o "$work/$label.time" "$cli" --yes check-links --last "$@" \
    >"$work/$label.out" 2>"$work/$label.err"
  echo "$label $(elapsed "$work/$label.time") s, $(grep -c $'\t' "$work/$label.out") links, $(tail -1 "$work/$label.out")"
}
timed window8 --window 8 --per-host 2 --pause 0
timed window1 --window 1 --pause 0
awk -v a="$(elapsed "$work/window1.time")" -v b="$(elapsed "$work/window8.time")" \
  'BEGIN { if (b > 0) printf "window 8 / window 1: %.1f x faster\n", a / b }'
kill "$hosts_pid"
wait "$hosts_pid" 2>/dev/null || true
grep "peak" "$work/hosts.out"
