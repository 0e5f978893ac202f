# The set-up the headless shell tests share: their arguments made absolute, a scratch folder left
# when it ends (kept with KEEP=1), failures counted by `fail`, and `run` for the game on the
# content. Usage, from a test: . "$(dirname "$0")/headless_common.sh" NAME "$@"
# (arguments GAME CONTENT_DIR SOURCE_DIR).
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
game=$(absolute "$2")
content=$(absolute "$3")
source=$(absolute "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/aura-$1.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
run() { "$game" --content "$content" "$@"; }
