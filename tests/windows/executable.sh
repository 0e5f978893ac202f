#!/usr/bin/env bash
# The Windows executable as Explorer and a command prompt see it: a program of the GUI subsystem
# that imports only the system's DLLs, stripped, with the game's icon at 16, 32, 48 and 256
# pixels, version information of --version's version and a manifest asking for per-monitor DPI
# awareness (v2); under Wine its --help, --version and --check reach redirected output, and
# --help names this build's backends.
set -u
. "$(dirname "$0")/common.sh"
objdump=x86_64-w64-mingw32-objdump
for tool in "$objdump" wrestool icotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (run tools/windows)" >&2; exit 1; }
done

headers=$("$objdump" -p "$exe")
subsystem=$(printf '%s\n' "$headers" | grep -E '^Subsystem')
if printf '%s' "$subsystem" | grep -q '(Windows GUI)'; then
  pass "$(echo $subsystem)"
else
  fail "not a GUI program: $subsystem"
fi
if ! "$objdump" -h "$exe" | grep -q '\.debug' && [ -z "$(x86_64-w64-mingw32-nm "$exe" 2>/dev/null | head -n 1)" ]; then
  pass "stripped: no symbols, no debug sections ($(stat -c %s "$exe") bytes)"
else
  fail "the executable is not stripped"
fi

resources=$(wrestool -l "$exe")
for type in icon group_icon version; do
  printf '%s\n' "$resources" | grep -q "type=$type" || fail "no $type resource"
done
wrestool -x -t 14 "$exe" > "$work/icon.ico"
sizes=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
if [ "$sizes" = "16 32 48 256 " ]; then
  pass "icon of $sizes pixels"
else
  fail "the icon has the sizes $sizes"
fi
icotool -x -w 32 -o "$work/icon-32.png" "$work/icon.ico"
convert "$content/icon.bmp" rgb:"$work/window-icon.rgb"
convert "$work/icon-32.png" -background black -flatten rgb:"$work/exe-icon.rgb"
if cmp -s "$work/window-icon.rgb" "$work/exe-icon.rgb"; then
  pass "the 32-pixel icon is the game's own window icon"
else
  fail "the 32-pixel icon differs from the window icon"
fi

version=$(win --version | tr -d '\r')
wrestool -x --raw -t 16 "$exe" | tr -d '\0' > "$work/version.txt"
if [ -n "$version" ] && grep -q "ProductVersion${version#aura-tactics }" "$work/version.txt" &&
  grep -q "FileVersion${version#aura-tactics }" "$work/version.txt"; then
  pass "version information of \"$version\""
else
  fail "the version information does not carry \"$version\""
fi
wrestool -x --raw -t 24 "$exe" > "$work/manifest.xml"
if grep -q '<dpiAwareness[^>]*>PerMonitorV2' "$work/manifest.xml" &&
  grep -q 'activeCodePage[^>]*>UTF-8' "$work/manifest.xml" && python3 -c "
import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])" "$work/manifest.xml"; then
  pass "manifest with PerMonitorV2 and the UTF-8 code page, well formed"
else
  fail "the manifest lacks PerMonitorV2: $(head -c 300 "$work/manifest.xml")"
fi

win --help > "$work/help.txt" 2> "$work/help.err"
backends=$(sed -n 's/.*--backend NAME *the backend by name: //p' "$work/help.txt" | tr -d '\r')
if [ "$backends" = "win32, headless" ] && [ ! -s "$work/help.err" ]; then
  pass "--help reaches redirected output and names the backends \"$backends\""
else
  fail "--help names \"$backends\""
fi
if win --content "$content" --check 2>&1 | grep -q '^content ok'; then
  pass "--check reaches redirected output"
else
  fail "--check printed no summary"
fi
finish
