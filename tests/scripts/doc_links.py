#!/usr/bin/env python3
"""Checks that every link of the README, of docs/ and of content/README.md leads somewhere: a
file or folder of the tree and, for a '#heading' part, a heading of that markdown file. Links to
the web are left alone, and so are links into build/, whose pictures the build makes. Prints
each broken link with its file and line and exits 1 when there is one.

usage: doc_links.py SOURCE_DIR
       doc_links.py --faults      (plants a broken link of each kind in a small tree and shows
                                   that each one is found, and a good one is not)
"""
import os
import re
import sys
import tempfile

LINK = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def documents(root):
    """The markdown files checked, relative to root."""
    found = ["README.md", "content/README.md"]
    docs = os.path.join(root, "docs")
    found += sorted("docs/" + name for name in os.listdir(docs) if name.endswith(".md"))
    return [path for path in found if os.path.isfile(os.path.join(root, path))]


def prose(text):
    """The lines of a markdown text with their numbers, code blocks and code spans left out."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            continue
        yield number, re.sub(r"`[^`]*`", "", line)


def anchors(path):
    """The anchors of a markdown file's headings, as the repository's web view makes them."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    seen, out = {}, set()
    for _, line in prose(text):
        match = HEADING.match(line)
        if not match:
            continue
        title = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", match.group(1))
        slug = re.sub(r"[^\w\- ]", "", title.strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        out.add(slug if count == 0 else slug + "-" + str(count))
    return out


def broken_links(root):
    """Each broken link as 'file:line: target: why', and the number of links followed."""
    root = os.path.realpath(root)
    faults, followed = [], 0
    for document in documents(root):
        source = os.path.join(root, document)
        with open(source, encoding="utf-8") as f:
            text = f.read()
        for number, line in prose(text):
            for target in LINK.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue  # the web, mail
                followed += 1
                path, _, anchor = target.partition("#")
                where = os.path.normpath(os.path.join(os.path.dirname(source), path)) if path \
                    else source
                why = None
                if where != root and not where.startswith(root + os.sep):
                    why = "outside the tree"
                elif where == os.path.join(root, "build") or \
                        where.startswith(os.path.join(root, "build") + os.sep):
                    continue  # made by the build
                elif not os.path.exists(where):
                    why = "no such file"
                elif anchor and (not where.endswith(".md") or anchor not in anchors(where)):
                    why = "no heading #" + anchor
                if why:
                    faults.append("%s:%d: %s: %s" % (document, number, target, why))
    return faults, followed


def plant_faults():
    """A tree with one good link of each kind and one broken link of each kind."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "A.md"), "w", encoding="utf-8") as f:
            f.write("# A\n\n## Two words, and more\n\nsee [B](B.md#b-part) and [up](../README.md)"
                    " and [here](#two-words-and-more) and [site](https://example.org/)\n\n"
                    "    [in code](NOWHERE.md) and `[in a span](NOWHERE.md)`\n\n"
                    "[gone](C.md) [no part](B.md#missing) [far](../../x.md) [own](#nothing)\n")
        with open(os.path.join(root, "docs", "B.md"), "w", encoding="utf-8") as f:
            f.write("# B\n\n## B part\n")
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
            f.write("# R\n\n[a](docs/A.md#a) ![made](build/shot.png)\n")
        found, _ = broken_links(root)
    wanted = ["docs/A.md:9: C.md: no such file", "docs/A.md:9: B.md#missing: no heading #missing",
              "docs/A.md:9: ../../x.md: outside the tree",
              "docs/A.md:9: #nothing: no heading #nothing"]
    if sorted(found) != sorted(wanted):
        print("FAIL: the planted links gave\n  " + "\n  ".join(found) + "\ninstead of\n  " +
              "\n  ".join(wanted))
        return 1
    print("each planted broken link found, no good one reported")
    return 0


def main():
    if sys.argv[1:] == ["--faults"]:
        return plant_faults()
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults, followed = broken_links(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("all %d links of %d documents lead somewhere" % (followed, len(documents(sys.argv[1]))))
    return 0


sys.exit(main())
