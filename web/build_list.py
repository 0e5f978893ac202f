#!/usr/bin/env python3
"""The page's list of this build's files: files.json (each file's size, for the page's download
checks) and sw.js (the service worker, its cache named by a version made from the files' bytes).

usage: build_list.py BUILD_DIR SW_TEMPLATE FILE..."""
import hashlib
import json
import os
import sys


def write_whole(path, text):
    temporary = f"{path}.{os.getpid()}.tmp"
    with open(temporary, "w") as file:
        file.write(text)
        file.flush()
        os.fsync(file.fileno())
    os.replace(temporary, path)


def main():
    build, template, names = sys.argv[1], sys.argv[2], sys.argv[3:]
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
