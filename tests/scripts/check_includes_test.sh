#!/usr/bin/env bash
# Plants one fault at a time in a copy of src/ and CMakeLists.txt and expects check_includes.sh to
# fail and name it; the untouched copy must pass.
#
# Usage: check_includes_test.sh SOURCE_DIR
set -u
source=${1:?usage: check_includes_test.sh SOURCE_DIR}
check=$source/tests/scripts/check_includes.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/aura-layers-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

# Each case: what is planted | the shell command that plants it (in the copy) | what the check says.
cases=(
  'an upward include|echo "#include \"play/play.h\"" >> src/world/world.cpp|module world may not include "play/play.h"'
  'a backend header of a module that only links platform|echo "#include \"platform/headless/headless.h\"" >> src/platform/clock.cpp|does not name platform_headless'
  'a system header outside a backend|echo "#include <SDL2/SDL.h>" >> src/render/map.cpp|a backend header'
  'a line naming a module never included|sed -i "s/^aura_module(combat combat world)/aura_module(combat combat world sound)/" CMakeLists.txt|names sound, whose headers combat never includes'
  'a circle of modules|sed -i "s/^aura_module(world world platform)/aura_module(world world platform combat)/" CMakeLists.txt && echo "#include \"combat/movement.h\"" >> src/world/world.cpp|closes a circle of modules:'
  'a circle of files|echo "#include \"world/b.h\"" > src/world/a.h && echo "#include \"world/a.h\"" > src/world/b.h|closes a circle of includes: world/'
  'a folder without a line|mkdir src/orphan && echo "#include \"world/world.h\"" > src/orphan/orphan.cpp|no aura_module line names the folder of src/orphan/orphan.cpp'
  'a header of the operating system in a shared file|echo "#include <unistd.h>" >> src/platform/files.cpp|includes <unistd.h>, a header of the operating system'
  'a system conditional in a shared file|printf "#ifdef _WIN32\n#endif\n" >> src/platform/files.cpp|tests _WIN32, the system it is built for'
  'a system conditional in a module above platform|printf "#if 0\n#elif defined(__linux__) // the desktop\n#endif\n" >> src/app/settings.cpp|tests __linux__, the system it is built for'
  'a system conditional in the files Linux and the page share|printf "#ifndef __EMSCRIPTEN__\n#endif\n" >> src/platform/posix/files_posix.cpp|tests __EMSCRIPTEN__, the system it is built for'
  'a module line split over two lines|sed -i "s/^aura_module(sound sound platform)/aura_module(sound sound\n  platform)/" CMakeLists.txt|an aura_module line must hold the whole call'
)

# What the check must let pass: a system's own header and a test of the system in a file built for
# that system alone.
allowed=(
  'a test of the system in a file of one system|printf "#ifdef _WIN32\n#endif\n" >> src/platform/windows/files_windows.cpp'
  'a name that only holds a system macro|printf "#ifdef AURA_linux_KIND\n#endif\n" >> src/platform/files.cpp'
)

copy() {
  rm -rf "$work/tree"
  mkdir "$work/tree" && cp -R "$source/src" "$source/CMakeLists.txt" "$work/tree/"
}

failures=0
copy
if ! output=$("$check" "$work/tree" 2>&1); then
  echo "FAIL: the untouched tree does not pass:"
  echo "$output"
  failures=$((failures + 1))
fi
for entry in "${cases[@]}"; do
  IFS='|' read -r name plant expected <<<"$entry"
  copy
  (cd "$work/tree" && eval "$plant") || { echo "FAIL: $name: cannot plant it"; failures=$((failures + 1)); continue; }
  if output=$("$check" "$work/tree" 2>&1); then
    echo "FAIL: $name: the check passed"
    failures=$((failures + 1))
  elif [[ $output != *"$expected"* ]]; then
    echo "FAIL: $name: the check did not say \"$expected\":"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok: $name: $(grep -F -m1 -- "$expected" <<<"$output")"
  fi
done
for entry in "${allowed[@]}"; do
  IFS='|' read -r name plant <<<"$entry"
  copy
  (cd "$work/tree" && eval "$plant") || { echo "FAIL: $name: cannot plant it"; failures=$((failures + 1)); continue; }
  if output=$("$check" "$work/tree" 2>&1); then
    echo "ok: $name passes"
  else
    echo "FAIL: $name: the check refused it:"
    echo "$output"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "every planted fault fails the check"
