#!/bin/bash
# kill_resume.sh [PAGES] [POINTS] [CLI]: crawls a generated site served by nginx
# on 127.0.0.1 once uninterrupted, then POINTS times killed by SIGKILL at a
# write(2) chosen across the run (strace's fault injection), followed by
# `resume` until nothing is left. Each killed-and-resumed run must end with
# the uninterrupted run's pages, resources, external links, errors and link
# pairs; the script prints one line per kill point and exits 1 on a difference.
set -euo pipefail
pages=${1:-20000}
points=${2:-12}
here=$(cd "$(dirname "$0")" && pwd)
cli=$(realpath "${3:-$here/../build/bin/corvane-cli}")
source "$here/lib.sh"
bench_require nginx strace curl python3
bench_workdir kill
bench_serve_site "$pages"

# The data of a run folder as sorted text: records by address, link pairs
# through the address lists.
cat > "$work/digest.py" <<'PY'
import sys, os, re
d = sys.argv[1]
def lines(name):
    p = os.path.join(d, name)
    if not os.path.exists(p): return []
    b = open(p, 'rb').read()
    return b[:b.rfind(b'\n') + 1].split(b'\r\n')[:-1] if b'\n' in b else []
out = []
for name, n, at in (("List.cvx", 10, 2), ("BinList.cvx", 7, 2), ("OuterList.cvx", 6, 0), ("Errata.cvx", 2, 0), ("Error.cvx", 2, 0)):
    l = lines(name)
    recs = sorted(l[i + at] for i in range(0, len(l) - len(l) % n, n))
    dup = len(recs) - len(set(recs))
    out.append(b"%s %d records, %d twice" % (name.encode(), len(recs), dup))
    out += [name.encode() + b" " + r for r in recs]
targets, sources = lines("Links.cvx"), lines("Links2.cvx")
pairs = set()
pair = re.compile(rb"^([0-9A-Fa-f]+)\^(.)([0-9A-Fa-f]+)(.*)$")
for line in lines("Links3.cvx"):
    m = pair.match(line)
    src, tgt = (int(m.group(1), 16), int(m.group(3), 16)) if m else (-1, -1)
    if not m or src >= len(sources) or tgt >= len(targets):
        pairs.add(b"unreadable " + line)
        continue
    pairs.add(b"%s %s %s%s" % (sources[src], m.group(2), targets[tgt], m.group(4)))
out.append(b"%d link pairs" % len(pairs))
out += sorted(pairs)
sys.stdout.buffer.write(b"\n".join(out) + b"\n")
PY

run() { CORVANE_HOME="$1" "$cli" --yes "${@:2}" >/dev/null 2>>"$1.err"; }

mkdir -p "$work/ref"
run "$work/ref" crawl "$url" --window 16
# Writes of the whole run, to spread the kill points over.
mkdir -p "$work/count"
strace -f -qq -e trace=write -o "$work/count.trace" env CORVANE_HOME="$work/count" "$cli" crawl "$url" --window 16 >/dev/null 2>&1
writes=$(grep -c 'write(' "$work/count.trace")
python3 "$work/digest.py" "$work/ref/_TemporaryData" > "$work/ref.txt"
echo "pages $pages, writes in a run $writes, reference: $(grep -m1 '^List.cvx' "$work/ref.txt")"

failed=0
for i in $(seq 1 "$points"); do
  at=$(( writes * i / (points + 1) ))
  home="$work/k$at"
  mkdir -p "$home"
  { CORVANE_HOME="$home" strace -f -qq -o /dev/null -e trace=write -e "inject=write:signal=SIGKILL:when=$at" \
    "$cli" crawl "$url" --window 16 >/dev/null 2>&1 || true; } 2>/dev/null
  resumes=0
  while CORVANE_HOME="$home" "$cli" --yes resume --window 16 >/dev/null 2>>"$home.err"; do
    resumes=$((resumes + 1))
    [ $resumes -ge 3 ] && break
  done
  python3 "$work/digest.py" "$home/_TemporaryData" > "$work/k$at.txt"
  if cmp -s "$work/ref.txt" "$work/k$at.txt"; then
    echo "kill at write $at: same data after $resumes resume(s)"
  else
    echo "kill at write $at: DIFFERENT after $resumes resume(s): $(diff "$work/ref.txt" "$work/k$at.txt" | head -3 | tr '\n' ' ')"
    failed=1
  fi
done
exit $failed
