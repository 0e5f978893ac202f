#!/usr/bin/env bash
# Checks the arrows between the modules of src/: each #include names a module that the including
# module may use, only a backend (src/platform/<backend>/) includes a system's headers, and the
# files of one module never include each other in a circle. Prints FILE:LINE for every fault.
#
# Usage: check_includes.sh [SOURCE_DIR]       (the folder that holds src/; the repository by default)
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

# The layers from the ground up. A module may include its own files and what its line names: a
# module, or one header of a module. A folder of src/ that has no line here is a fault.
rules='
platform
scene    platform
world    platform/geometry.h
gfx      platform
sound    platform
pack     platform
stage    platform world pack
combat   platform world
render   platform world gfx
play     platform scene world gfx sound stage pack combat render
screens  platform scene world gfx sound stage pack render play
editor   platform scene world gfx sound stage pack combat render play screens
app      platform scene world gfx sound stage pack combat render play screens editor
'


# The headers of a system's windowing, sound or browser interface: a backend's business only.
backendHeaders='^(SDL|SDL2/|emscripten|windows\.h|windowsx\.h|mmsystem\.h|mmreg\.h|dsound\.h|ddraw\.h|winuser\.h|wingdi\.h|shellapi\.h|objbase\.h|X11/|GL/|GLES|EGL/)'

find src -name '*.cpp' -o -name '*.h' -o -name '*.c' | LC_ALL=C sort | while read -r file; do
  awk -v file="$file" '
    match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
      text = substr($0, RSTART, RLENGTH)
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
      kind = substr(text, 1, 1)
      print file, FNR, (kind == "<" ? "system" : "local"), substr(text, 2, length(text) - 2)
    }' "$file"
done | awk -v rules="$rules" -v backendHeaders="$backendHeaders" '
  BEGIN {
    count = split(rules, lines, "\n")
    for (i = 1; i <= count; i++) {
      n = split(lines[i], words, /[ \t]+/)
      if (n == 0 || words[1] == "") continue
      known[words[1]] = 1
      for (w = 2; w <= n; w++) allowed[words[1], words[w]] = 1
    }
    faults = 0
  }
  function moduleOf(path,    parts) {
    split(path, parts, "/")
    return parts[1]
  }
  function fault(where, message) {
    print where ": " message
    faults++
  }
  function exists(path,    line, status) {
    status = (getline line < path)
    if (status >= 0) close(path)
    return status >= 0
  }
  {
    file = $1; line = $2; kind = $3; header = $4
    where = file ":" line
    path = substr(file, 5)  # without "src/"
    module = moduleOf(path)
    if (!(module in known) && !(module in reported)) {
      reported[module] = 1
      fault(where, "module \"" module "\" has no line in the table of layers")
    }
    if (kind == "system" || !exists("src/" header)) {
      if (tolower(header) ~ tolower(backendHeaders) && path !~ /^platform\/[^\/]+\//)
        fault(where, "includes <" header ">, a backend header: only src/platform/<backend>/ may")
      else if (kind == "local")
        fault(where, "includes \"" header "\", which is not a file of src/")
      next
    }
    target = moduleOf(header)
    if (target != module && !allowed[module, target] && !allowed[module, header])
      fault(where, "module " module " may not include \"" header "\" (module " target ")")
    # Files as units (a header and its source are one): arrows inside a module, for the circles.
    from = path; sub(/\.(cpp|h|c)$/, "", from)
    to = header; sub(/\.(cpp|h|c)$/, "", to)
    if (target == module && from != to && !((from, to) in edge)) {
      edge[from, to] = where
      edges[from] = edges[from] " " to
    }
  }
  # Depth-first search; a unit met again while it is still open closes a circle.
  function visit(unit,    n, next_, i) {
    state[unit] = 1
    stack[++depth] = unit
    n = split(edges[unit], next_, " ")
    for (i = 1; i <= n; i++) {
      if (state[next_[i]] == 1) {
        circle = next_[i]
        for (k = depth; k >= 1 && stack[k] != next_[i]; k--) circle = stack[k] " -> " circle
        fault(edge[unit, next_[i]], "closes a circle of includes: " next_[i] " -> " circle)
      } else if (state[next_[i]] == 0) {
        visit(next_[i])
      }
    }
    depth--
    state[unit] = 2
  }
  END {
    for (unit in edges) if (state[unit] == 0) visit(unit)
    if (faults) {
      print faults " include fault(s)"
      exit 1
    }
    print "includes follow the layers"
  }'
