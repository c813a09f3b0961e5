# Shared by the crawl benchmarks (sourced): a work folder that goes at exit
# with the servers started into it, a generated site served by nginx, and
# the figures of GNU time's -v report.

# bench_require TOOL...: exits with the packages to install when one is missing.
bench_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (apt-get install nginx-light wget wget2 strace curl time)" >&2; exit 1; }
  done
}

# bench_workdir NAME: sets $work; it and the processes in $bench_pids go at exit.
bench_pids=()
bench_workdir() {
  work=$(mktemp -d "/tmp/corvane-$1.XXXX")
  trap bench_cleanup EXIT
}
bench_cleanup() {
  local pid
  for pid in "${bench_pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}

bench_free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# bench_wait_for URL: until the server answers (5 s at most).
bench_wait_for() {
  for _ in $(seq 50); do
    curl -fs -o /dev/null "$1" 2>/dev/null && return
    python3 -c 'import time; time.sleep(0.1)'
  done
}

# bench_serve_site PAGES: generates $work/site and serves it with nginx;
# sets $port and $url (its index page).
bench_serve_site() {
  python3 /work/shared/bench/gen_site.py "$work/site" "$1" >/dev/null
  chmod -R a+rX "$work"
  port=$(bench_free_port)
  bash /work/shared/bench/serve.sh "$work/site" "$port" &
  bench_pids+=($!)
  url="http://127.0.0.1:$port/index.html"
  bench_wait_for "$url"
}

# Seconds from the "Elapsed (wall clock)" line of time -v, and the peak RSS in MB.
elapsed() { awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"; }
peak_mb() { awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$1"; }
