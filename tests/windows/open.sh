#!/usr/bin/env bash
# Links and files opened by the Windows game under Wine against the native Linux game: --open of
# a pack's link, of a run's link and of a recording, and a pack named .aurapack given alone (as
# Explorer passes a file dropped onto the executable or chosen with "Open with"); a cut link is
# refused with status 1.
set -u
. "$(dirname "$0")/common.sh"
trials="$content/packs/trials.zip"
cd "$work" || exit 1

"$native" --content "$content" --headless --pack "$trials" \
  --input "$root/content/packs/trials/solutions/stage1.txt" --frames 1500 --record pond.rec \
  >/dev/null 2>&1
link=$("$native" --content "$content" --link pond.rec --pack "$trials")
pack_link=$("$native" --content "$content" --link "$trials")
cp "$trials" trials.aurapack

"$native" --content "$content" --pack "$trials" --dump-stage 1 >linux.json
for opened in "--open $pack_link" "trials.aurapack"; do
  # shellcheck disable=SC2086
  win --content "$content" $opened --dump-stage 1 | tr -d '\r' >windows.json
  if [ -s linux.json ] && cmp -s linux.json windows.json; then
    pass "${opened:0:24}: the pack's stage as natively"
  else
    fail "${opened:0:24}: another stage, or none"
  fi
done

"$native" --content "$content" --headless --input "$root/content/solutions/stage1.txt" \
  --frames 1500 --record first.rec >/dev/null 2>&1
"$native" --content "$content" --headless --frames 1500 --pack "$trials" --replay pond.rec \
  --trace pond.trace >/dev/null 2>&1
"$native" --content "$content" --headless --frames 1500 --replay first.rec \
  --trace first.trace >/dev/null 2>&1
for case in "the run's link:$link:pond" "a recording:first.rec:first"; do
  name=${case%%:*}
  rest=${case#*:}
  opened=${rest%:*}
  expected=${rest##*:}.trace
  rm -f windows.trace
  win --content "$content" --headless --frames 1500 --trace windows.trace --open "$opened" \
    >open.log 2>&1
  if [ -s "$expected" ] && cmp -s "$expected" <(tr -d '\r' <windows.trace); then
    pass "$name: $(wc -l <"$expected") trace lines as natively"
  else
    fail "$name: the traces differ: $(tr -d '\r' <open.log | head -3)"
  fi
done

win --content "$content" --headless --frames 10 --open "${link:0:${#link}-30}" >out.txt 2>&1
status=$?
if [ $status -eq 1 ] && grep -q "cut short" out.txt; then
  pass "a cut link refused with status 1"
else
  fail "a cut link: status $status, $(tr -d '\r' <out.txt)"
fi
finish
