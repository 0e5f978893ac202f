#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed game headless from another
# folder without --content (it finds its content in PREFIX/share/aura-tactics); a copy of the
# executable with no content anywhere says where it looked; the desktop entry passes
# desktop-file-validate; the editor refuses the installed stages.
# usage: install.sh BUILD_DIR
set -u
build=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/aura-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
for file in bin/aura-tactics share/aura-tactics/gamedata.txt share/aura-tactics/title.BMP \
  share/aura-tactics/help.BMP share/aura-tactics/alpha.dat \
  share/applications/aura-tactics.desktop share/icons/hicolor/32x32/apps/aura-tactics.png \
  share/icons/hicolor/128x128/apps/aura-tactics.png; do
  [ -e "$work/prefix/$file" ] || fail "the install lacks $file"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere" || fail "cannot enter $work/elsewhere"
env -u AURA_CONTENT "$work/prefix/bin/aura-tactics" --headless --frames 300 \
  --trace trace.jsonl >run.log 2>&1 || fail "the installed game failed: $(cat run.log)"
[ "$(wc -l <trace.jsonl)" -eq 300 ] || fail "the installed game did not run 300 flips"
grep -q '"titleFrame"' trace.jsonl || fail "the installed game did not reach the title"
[ ! -s run.log ] || fail "the installed game printed: $(cat run.log)"

# The editor leaves the installed stages alone and says how to edit a copy.
if env -u AURA_CONTENT "$work/prefix/bin/aura-tactics" --headless --edit 0 >edit.log 2>&1; then
  fail "the editor opened the installed stages"
fi
grep -q "aura-tactics: the installed game's stages are read-only" edit.log ||
  fail "the editor's refusal of the installed stages: $(cat edit.log)"

# Without content anywhere the game says where it looked, and ends with status 1.
mkdir -p "$work/bare/bin"
cp "$work/prefix/bin/aura-tactics" "$work/bare/bin/"
env -u AURA_CONTENT "$work/bare/bin/aura-tactics" --headless --frames 3 >bare.log 2>&1
status=$?
[ $status -eq 1 ] || fail "with no content the game ended with status $status"
grep -q "^aura-tactics: no game content (gamedata.txt) found; looked in .*share/aura-tactics" \
  bare.log || fail "with no content the game did not say where it looked: $(cat bare.log)"
# $AURA_CONTENT names the folder.
AURA_CONTENT="$work/prefix/share/aura-tactics" "$work/bare/bin/aura-tactics" --headless \
  --frames 3 >variable.log 2>&1 || fail "\$AURA_CONTENT was not followed: $(cat variable.log)"

desktop-file-validate "$work/prefix/share/applications/aura-tactics.desktop" ||
  fail "the desktop entry does not pass desktop-file-validate"
echo "installed game runs from $work/elsewhere without --content; desktop entry valid"
