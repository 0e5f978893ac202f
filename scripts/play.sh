#!/usr/bin/env bash
# Installs what is missing, builds the game and its content, and starts it.
# Options are passed on to the game (for example: ./play --window=2).
set -u
root=$(cd "$(dirname "$0")" && pwd)
. "$root/scripts/setup.sh"
ensure_packages
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$root/build/aura-tactics" --content "$root/build/content" "$@"
