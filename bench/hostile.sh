#!/bin/bash
# hostile.sh [CLI] [TIME_LIMIT]: crawls the traps of bench/hostile_server.py
# on 127.0.0.1 with corvane-cli, each twice: left alone until the run ends
# by itself, and stopped by Ctrl-C half a second into the run. For each run it
# prints how long the run took (left alone) or how long it took to end after
# Ctrl-C, the exit status, the error count, the peak RSS and the peak disk
# use of the run's temporary folder (MB) and its program folder (KB).
# TIME_LIMIT, when given, is written as [options] request_time_limit for the
# runs; without it the program's default holds (120 s, so the trickling traps
# take two minutes each).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${1:-$here/../build/bin/corvane-cli}")
limit=${2:-}
for tool in /usr/bin/time python3 pgrep du; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d /tmp/corvane-hostile.XXXX)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 "$here/hostile_server.py" "$port" &
server_pid=$!
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done

now() { date +%s.%N; }
peak_mb() { awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$1"; }
bytes() { du -sb "$1" 2>/dev/null | cut -f1; }

# run TRAP MODE: one crawl of the trap; MODE "alone" or "ctrl-c".
run() {
  local trap=$1 mode=$2
  local home=$work/home tmp=$work/tmp
  rm -rf "$home" "$tmp"
  mkdir -p "$home" "$tmp"
  if [ -n "$limit" ]; then printf '[options]\r\nrequest_time_limit=%s\r\n' "$limit" >"$home/CORVX.ini"; fi
  local start interrupted="" ended disk=0 data=0 d child status=0
  start=$(now)
  TMPDIR=$tmp CORVANE_HOME=$home /usr/bin/time -v -o "$work/time" \
    "$cli" crawl "http://127.0.0.1:$port/$trap/" >"$work/out" 2>"$work/err" &
  local timer=$!
  while kill -0 "$timer" 2>/dev/null; do
    d=$(bytes "$tmp"); [ "${d:-0}" -gt "$disk" ] && disk=$d
    d=$(bytes "$home"); [ "${d:-0}" -gt "$data" ] && data=$d
    if [ "$mode" = ctrl-c ] && [ -z "$interrupted" ] &&
       awk -v s="$start" -v n="$(now)" 'BEGIN { exit !(n - s >= 0.5) }'; then
      # GNU time ignores SIGINT; the program under it gets it.
      child=$(pgrep -P "$timer" || true)
      [ -n "$child" ] && kill -INT "$child"
      interrupted=$(now)
    fi
    sleep 0.05
  done
  wait "$timer" || status=$?
  ended=$(now)
  local errors
  errors=$(awk '/^エラー数 / { print $2 }' "$work/out")
  local took label
  if [ "$mode" = ctrl-c ]; then
    label="after Ctrl-C"
    if [ -n "$interrupted" ]; then
      took=$(awk -v a="$interrupted" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
    else
      took="-"; label="(over before it)"
    fi
  else
    label="to the end"
    took=$(awk -v a="$start" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
  fi
  printf "%-17s %-7s %8s s %-17s exit %-3s errors %-2s peak RSS %7s MB  temp %7.1f MB  data %6.1f KB\n" \
    "$trap" "$mode" "$took" "$label" "$status" "${errors:--}" "$(peak_mb "$work/time")" \
    "$(awk -v b="$disk" 'BEGIN { print b / 1048576 }')" "$(awk -v b="$data" 'BEGIN { print b / 1024 }')"
}

echo "hostile server on 127.0.0.1:$port; request_time_limit ${limit:-default}"
for trap in endless-page endless-resource drip-headers drip-body silent short-body; do
  run "$trap" alone
  run "$trap" ctrl-c
done
