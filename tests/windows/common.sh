# Shared set-up of the Windows tests: the game built by tools/windows, run under Wine in a prefix
# of its own inside build-win/, next to the native build it is compared with.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
exe="${AURA_WINDOWS_EXE:-$root/build-win/aura-tactics.exe}"
native="$root/build/aura-tactics"
content="$root/build/content"
export WINEPREFIX="$root/build-win/wine-prefix"
export WINEDEBUG=-all
# No desktop integration or Mono/Gecko installers in the test prefix.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
failures=0
passes=0

cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for needed in "$exe" "$native" "$wine"; do
  [ -x "$needed" ] || { echo "missing $needed (run tools/windows)" >&2; exit 1; }
done

pass() {
  passes=$((passes + 1))
  echo "ok: $*"
}
fail() {
  failures=$((failures + 1))
  echo "FAILED: $*"
}

# Wine makes the prefix on its first start; later starts take a second.
"$wine" wineboot -i >/dev/null 2>&1 || true

# Runs the Windows game with the given arguments; its status is the game's.
win() { "$wine" "$exe" "$@"; }

finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
