#!/usr/bin/env bash
# Checks the arrows between the modules of src/ against the build's own table of layers: the
# aura_module lines of CMakeLists.txt (and of the .cmake files under src/). Each #include names a
# file of the including module or of a module its line names; every module its line names is
# included somewhere; the modules never use each other in a circle, nor do the files of one
# module; only a backend or a system's folder (src/platform/<backend or system>/) includes a
# system's headers; only the files of one system test which system they are built for
# (#if _WIN32, __EMSCRIPTEN__, __linux__ ...). Prints FILE:LINE for every fault.
#
# Usage: check_includes.sh [SOURCE_DIR]       (the folder that holds src/; the repository by default)
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

# The headers of a system's windowing, sound or browser interface: a backend's business only.
backendHeaders='^(SDL|SDL2/|emscripten|windows\.h|windowsx\.h|mmsystem\.h|mmreg\.h|dsound\.h|ddraw\.h|winuser\.h|wingdi\.h|shellapi\.h|objbase\.h|sapi\.h|dlfcn\.h|xinput\.h|X11/|GL/|GLES|EGL/)'

# The headers of the operating system's own calls (files, processes, sockets): the business of the
# system folders (src/platform/posix/, linux/, windows/, page/) and the backends.
systemHeaders='^(unistd\.h|fcntl\.h|signal\.h|spawn\.h|io\.h|process\.h|direct\.h|dirent\.h|pthread\.h|poll\.h|termios\.h|dlfcn\.h|sys/|linux/|mach/|winsock|ws2)'

# The names a compiler gives the system it builds for.
systemMacros='_WIN32|_WIN64|WIN32|_WINDOWS|_MSC_VER|__MINGW32__|__MINGW64__|__CYGWIN__|__EMSCRIPTEN__|__linux__|__linux|__gnu_linux__|linux|__APPLE__|__MACH__|__unix__|__unix|unix|__FreeBSD__|__NetBSD__|__OpenBSD__|__ANDROID__|__HAIKU__'
# The folders built for one system alone, where such a test can mean something: the system
# folders that CMakeLists.txt gives one system (aura_system_folders; posix/ serves two) and the
# backends of one system. The SDL and headless backends serve several.
oneSystemFolders='^platform/(linux|windows|page|win32|web)/'

# The table: "module FILE LINE NAME FOLDER USES..." for every aura_module(NAME FOLDER USES...) call.
layers() {
  { echo CMakeLists.txt; find src -name '*.cmake' | LC_ALL=C sort; } | while read -r listFile; do
    awk -v file="$listFile" '
      /^[ \t]*aura_module[ \t]*\(/ {
        text = $0
        sub(/^[ \t]*aura_module[ \t]*\(/, "", text)
        if (index(text, ")") == 0) {
          print "fault", file, FNR, "an aura_module line must hold the whole call"
          next
        }
        sub(/\).*/, "", text)
        print "module", file, FNR, text
      }' "$listFile"
  done
}

# The includes: "include FILE LINE system|local HEADER"; and the tests of the system built for:
# "conditional FILE LINE MACRO".
includes() {
  find src -name '*.cpp' -o -name '*.h' -o -name '*.c' | LC_ALL=C sort | while read -r file; do
    awk -v file="$file" -v macros="$systemMacros" '
    BEGIN { named = "(^|[^A-Za-z0-9_])(" macros ")([^A-Za-z0-9_]|$)" }
    match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
      text = substr($0, RSTART, RLENGTH)
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
      kind = substr(text, 1, 1)
      print "include", file, FNR, (kind == "<" ? "system" : "local"), substr(text, 2, length(text) - 2)
    }
    /^[ \t]*#[ \t]*(if|ifdef|ifndef|elif)([^A-Za-z0-9_]|$)/ {
      text = $0
      sub(/\/\/.*/, "", text)
      if (match(text, named)) {
        macro = substr(text, RSTART, RLENGTH)
        gsub(/[^A-Za-z0-9_]/, "", macro)
        print "conditional", file, FNR, macro
      }
    }' "$file"
  done
}

# The table comes first, so that every include meets a complete one.
{ layers; includes; } | awk -v backendHeaders="$backendHeaders" -v systemHeaders="$systemHeaders" \
  -v oneSystemFolders="$oneSystemFolders" '
  BEGIN { faults = 0 }
  function fault(where, message) {
    print where ": " message
    faults++
  }
  function exists(path,    line, status) {
    status = (getline line < path)
    if (status >= 0) close(path)
    return status >= 0
  }
  # The module that holds a file of src/: the one whose folder is the nearest around it.
  function moduleOf(path,    folder) {
    folder = path
    while (1) {
      if (!sub(/\/[^\/]*$/, "", folder)) return ""
      if (folder in moduleOfFolder) return moduleOfFolder[folder]
    }
  }
  $1 == "fault" {
    message = $0
    sub(/^fault [^ ]+ [0-9]+ /, "", message)
    fault($2 ":" $3, message)
    next
  }
  $1 == "module" {
    name = $4
    declared[name] = $2 ":" $3
    moduleOfFolder[$5] = name
    usesList[name] = ""
    for (w = 6; w <= NF; w++) {
      usesList[name] = usesList[name] " " $w
      uses[name, $w] = 1
    }
    next
  }
  $1 == "conditional" {
    if (substr($2, 5) !~ oneSystemFolders)
      fault($2 ":" $3, "tests " $4 ", the system it is built for: system differences live in " \
            "the files of one system (src/platform/linux/, windows/, page/, a backend of one system)")
    next
  }
  {
    file = $2; line = $3; kind = $4; header = $5
    where = file ":" line
    path = substr(file, 5)  # without "src/"
    module = moduleOf(path)
    if (module == "") {
      if (!(path in unlisted)) fault(where, "no aura_module line names the folder of " file)
      unlisted[path] = 1
      next
    }
    if (kind == "system" || !exists("src/" header)) {
      if (tolower(header) ~ tolower(backendHeaders) && path !~ /^platform\/[^\/]+\//)
        fault(where, "includes <" header ">, a backend header: only src/platform/<backend>/ may")
      else if (kind == "system" && tolower(header) ~ systemHeaders && path !~ /^platform\/[^\/]+\//)
        fault(where, "includes <" header ">, a header of the operating system: only " \
              "src/platform/<system>/ (posix, linux, windows, page) and the backends may")
      else if (kind == "local")
        fault(where, "includes \"" header "\", which is not a file of src/")
      next
    }
    target = moduleOf(header)
    if (target != module) {
      if (!((module, target) in uses))
        fault(where, "module " module " may not include \"" header "\": its aura_module line (" \
              declared[module] ") does not name " target)
      included[module, target] = 1
    }
    # Files as units (a header and its source are one): arrows inside a module, for the circles.
    from = path; sub(/\.(cpp|h|c)$/, "", from)
    to = header; sub(/\.(cpp|h|c)$/, "", to)
    if (target == module && from != to && !((from, to) in edge)) {
      edge[from, to] = where
      edges[from] = edges[from] " " to
    }
  }
  # Depth-first search over the arrows of `edges`; a node met again while it is still open closes
  # a circle.
  function visit(node,    n, next_, i, k, circle) {
    state[node] = 1
    stack[++depth] = node
    n = split(edges[node], next_, " ")
    for (i = 1; i <= n; i++) {
      if (state[next_[i]] == 1) {
        circle = next_[i]
        for (k = depth; k >= 1 && stack[k] != next_[i]; k--) circle = stack[k] " -> " circle
        fault(edge[node, next_[i]], "closes a circle of " circleOf ": " next_[i] " -> " circle)
      } else if (state[next_[i]] == 0) {
        visit(next_[i])
      }
    }
    depth--
    state[node] = 2
  }
  END {
    circleOf = "includes"
    for (unit in edges) if (state[unit] == 0) visit(unit)
    # The modules as nodes: each line names only modules it includes, and no circle among them.
    # (Module names and file units never clash: a unit holds a slash, a module name does not.)
    for (name in declared) {
      n = split(usesList[name], words, " ")
      for (w = 1; w <= n; w++) {
        if (!(words[w] in declared)) continue  # a system library, not a module
        if (!((name, words[w]) in included))
          fault(declared[name], "the aura_module line of " name " names " words[w] \
                ", whose headers " name " never includes")
        edge[name, words[w]] = declared[name]
        edges[name] = edges[name] " " words[w]
      }
    }
    circleOf = "modules"
    for (name in declared) if (state[name] == 0) visit(name)
    if (faults) {
      print faults " include fault(s)"
      exit 1
    }
    print "includes follow the layers of the aura_module lines"
  }'
