#!/usr/bin/env python3
"""The page's list of this build's files: files.json (each file's size, for the page's download
checks) and sw.js (the service worker, its cache named by a version made from the files' bytes).
The loader's package id is made from the packed content instead of at random, so a relink of the
same sources gives the same files and version; the large files get gzip copies beside them
(FILE.gz), which tools/serve hands to browsers that take them.

usage: build_list.py BUILD_DIR SW_TEMPLATE FILE..."""
import gzip
import hashlib
import json
import os
import re
import sys

LOADER = "aura-tactics.js"
PACKAGE = "aura-tactics.data"
COMPRESSED_FROM = 64 * 1024  # files at least this large get a .gz copy


def write_whole(path, text):
    temporary = f"{path}.{os.getpid()}.tmp"
    with open(temporary, "w") as file:
        file.write(text)
        file.flush()
        os.fsync(file.fileno())
    os.replace(temporary, path)


def write_bytes_whole(path, data):
    temporary = f"{path}.{os.getpid()}.tmp"
    with open(temporary, "wb") as file:
        file.write(data)
        file.flush()
        os.fsync(file.fileno())
    os.replace(temporary, path)


def steady_package_id(build):
    """The loader's package_uuid replaced by one made from the packed content's bytes."""
    loader = os.path.join(build, LOADER)
    package = os.path.join(build, PACKAGE)
    if not (os.path.exists(loader) and os.path.exists(package)):
        return
    with open(package, "rb") as file:
        made = hashlib.sha256(file.read()).hexdigest()
    steady = f"{made[:8]}-{made[8:12]}-{made[12:16]}-{made[16:20]}-{made[20:32]}"
    with open(loader, encoding="utf-8") as file:
        text = file.read()
    changed = re.sub(r'"package_uuid":\s*"[^"]*"', f'"package_uuid":"{steady}"', text)
    if changed != text:
        write_text = changed.encode("utf-8")
        write_bytes_whole(loader, write_text)


def gzip_copy(build, name):
    """FILE.gz beside a large FILE, written only when its content changed (mtime fixed at 0)."""
    path = os.path.join(build, name)
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < COMPRESSED_FROM:
        return
    packed = gzip.compress(data, compresslevel=9, mtime=0)
    target = path + ".gz"
    if os.path.exists(target):
        with open(target, "rb") as file:
            if file.read() == packed:
                return
    write_bytes_whole(target, packed)


def main():
    build, template, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    steady_package_id(build)
    for name in names:
        gzip_copy(build, name)
    digest = hashlib.sha256()
    sizes = {}
    for name in names:
        with open(os.path.join(build, name), "rb") as file:
            data = file.read()
        sizes[name] = len(data)
        digest.update(name.encode() + b"\0" + data)
    version = digest.hexdigest()[:16]
    write_whole(os.path.join(build, "files.json"),
                json.dumps({"version": version, "files": sizes}, indent=1) + "\n")
    with open(template) as file:
        worker = file.read()
    cached = ["files.json", *names]  # each once: the cache refuses a list that names one twice
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(cached))
    write_whole(os.path.join(build, "sw.js"), worker)


if __name__ == "__main__":
    main()
