#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed game headless from another
# folder without --content (it finds its content in PREFIX/share/aura-tactics); a copy of the
# executable with no content anywhere says where it looked; the desktop entry passes
# desktop-file-validate, the AppStream metainfo `appstreamcli validate`, and the Debian package
# made by cpack from the same build lintian, with no error and no warning; the editor refuses the
# installed stages.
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
id=org.auratactics.AuraTactics
for file in games/aura-tactics share/aura-tactics/gamedata.txt share/aura-tactics/title.BMP \
  share/aura-tactics/help.BMP share/aura-tactics/alpha.dat share/aura-tactics/packs/trials.zip \
  share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml share/man/man6/aura-tactics.6.gz \
  share/doc/aura-tactics/copyright share/doc/aura-tactics/changelog.gz; do
  [ -e "$work/prefix/$file" ] || fail "the install lacks $file"
done
for size in 32 64 128 256; do
  icon="$work/prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "the install lacks a ${size} x ${size} icon $icon"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere" || fail "cannot enter $work/elsewhere"
env -u AURA_CONTENT "$work/prefix/games/aura-tactics" --headless --frames 300 \
  --trace trace.jsonl >run.log 2>&1 || fail "the installed game failed: $(cat run.log)"
[ "$(wc -l <trace.jsonl)" -eq 300 ] || fail "the installed game did not run 300 flips"
grep -q '"titleFrame"' trace.jsonl || fail "the installed game did not reach the title"
[ ! -s run.log ] || fail "the installed game printed: $(cat run.log)"
# The stage packs that come with the game are listed by their titles, where the package put them.
packs=$(env -u AURA_CONTENT "$work/prefix/games/aura-tactics" --packs 2>&1) ||
  fail "--packs of the installed game: $packs"
case $packs in *"/share/aura-tactics/packs/trials.zip  \"Trials\", 3 stages"*) ;;
  *) fail "--packs does not list the installed trials pack: $packs" ;; esac

# The editor leaves the installed stages alone: it edits the player's own stage pack in the data
# folder, made from them the first time, and saves there.
mkdir -p "$work/data"
printf '10 key Control down\n12 key S down\n14 key S up\n16 key Control up\n' > "$work/save.txt"
before=$(md5sum "$work/prefix/share/aura-tactics/stage.txt")
env -u AURA_CONTENT XDG_DATA_HOME="$work/data" "$work/prefix/games/aura-tactics" --headless \
  --edit 0 --input "$work/save.txt" --frames 40 >edit.log 2>&1 ||
  fail "the editor on the installed game's stages: $(cat edit.log)"
grep -q "aura-tactics: the installed game's stages are read-only: editing your own copy" edit.log ||
  fail "the editor did not say it edits the player's own copy: $(cat edit.log)"
[ -f "$work/data/aura-tactics/my-stages.zip" ] || fail "no stage pack of the player's own"
grep -q "saved stage 1" edit.log || fail "the editor did not save into the player's pack: $(cat edit.log)"
[ "$(md5sum "$work/prefix/share/aura-tactics/stage.txt")" = "$before" ] ||
  fail "the editor changed the installed stages"
env -u AURA_CONTENT "$work/prefix/games/aura-tactics" --check \
  --pack "$work/data/aura-tactics/my-stages.zip" >packcheck.log 2>&1 ||
  fail "the player's own pack does not check: $(cat packcheck.log)"

# Without content anywhere the game says where it looked, and ends with status 1.
mkdir -p "$work/bare/bin"
cp "$work/prefix/games/aura-tactics" "$work/bare/bin/"
env -u AURA_CONTENT "$work/bare/bin/aura-tactics" --headless --frames 3 >bare.log 2>&1
status=$?
[ $status -eq 1 ] || fail "with no content the game ended with status $status"
grep -q "^aura-tactics: no game content (gamedata.txt) found; looked in .*share/aura-tactics" \
  bare.log || fail "with no content the game did not say where it looked: $(cat bare.log)"
# $AURA_CONTENT names the folder.
AURA_CONTENT="$work/prefix/share/aura-tactics" "$work/bare/bin/aura-tactics" --headless \
  --frames 3 >variable.log 2>&1 || fail "\$AURA_CONTENT was not followed: $(cat variable.log)"

desktop-file-validate "$work/prefix/share/applications/$id.desktop" ||
  fail "the desktop entry does not pass desktop-file-validate"
appstreamcli validate --no-net --explain "$work/prefix/share/metainfo/$id.metainfo.xml" \
  >appstream.log 2>&1 || fail "the metainfo does not pass appstreamcli: $(cat appstream.log)"
! grep -qE "^(E|W):" appstream.log || fail "appstreamcli warns: $(cat appstream.log)"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$work/prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not launch $id.desktop"
# The stage pack's file type: the installed definition builds, a pack named .aurapack is of it, and
# the desktop entry opens it with the file's path.
grep -q '^MimeType=application/x-aura-tactics-pack;$' "$work/prefix/share/applications/$id.desktop" &&
  grep -q '^Exec=aura-tactics %f$' "$work/prefix/share/applications/$id.desktop" ||
  fail "the desktop entry does not open stage packs"
cp -r "$work/prefix/share/mime" "$work/mime"
update-mime-database "$work/mime" >mime.log 2>&1 || fail "update-mime-database: $(cat mime.log)"
[ -f "$work/mime/application/x-aura-tactics-pack.xml" ] || fail "no stage pack type: $(cat mime.log)"
if command -v gio >/dev/null; then
  cp "$build/content/packs/trials.zip" "$work/trials.aurapack"
  type=$(XDG_DATA_DIRS="$work:/usr/share" XDG_DATA_HOME="$work/none" \
    gio info -a standard::content-type "$work/trials.aurapack" | sed -n 's/.*content-type: //p')
  [ "$type" = application/x-aura-tactics-pack ] || fail "a .aurapack file is of type $type"
fi
# The version of the game, of its changelog and of the metainfo's newest release agree.
version=$("$work/prefix/games/aura-tactics" --version | sed -n 's/^aura-tactics //p')
zcat "$work/prefix/share/doc/aura-tactics/changelog.gz" | head -1 | grep -q "^aura-tactics ($version)" ||
  fail "the changelog's first entry is not version $version"
grep -q "<release version=\"$version\"" "$work/prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo's releases lack version $version"
# The manual page has every option of --help and reads without a warning from groff.
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$work/prefix/share/man/man6/aura-tactics.6.gz" \
  2>man.log) || fail "man cannot show the manual page: $(cat man.log)"
[ ! -s man.log ] || fail "the manual page has faults: $(cat man.log)"
for option in $("$work/prefix/games/aura-tactics" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
  grep -q -- "$option" <<<"$man_text" || fail "the manual page lacks $option"
done

# The Debian package of this build: lintian finds no error and no warning.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
  >cpack.log 2>&1 || fail "cpack failed: $(cat cpack.log)"
deb=$(ls "$work"/package/aura-tactics_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no .deb: $(cat cpack.log)"
ls "$work"/package/aura-tactics-dbgsym_*.ddeb >/dev/null 2>&1 ||
  fail "cpack made no -dbgsym package for the debug symbols"
dpkg-deb -c "$deb" >contents.txt || fail "dpkg-deb cannot list $deb"
grep -q " ./usr/games/aura-tactics$" contents.txt || fail "the package's game is not in /usr/games"
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0 (>= " || fail "the package's Depends have no versions"
lintian --fail-on error,warning "$deb" >lintian.log 2>&1 || fail "lintian: $(cat lintian.log)"
! grep -qE "^(E|W):" lintian.log || fail "lintian: $(cat lintian.log)"
echo "installed game runs from $work/elsewhere without --content; desktop entry, metainfo," \
  "manual page and package valid"
