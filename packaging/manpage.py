#!/usr/bin/env python3
"""Writes the manual page aura-tactics(6) from the game's --help text, the README and docs/.

usage: manpage.py GAME SOURCE_DIR VERSION OUT

The options come from `GAME --help`, one line each; the description is the README's opening, and
the other sections are the pages' sections named in PAGE below, so the manual says what the
documents say. packaging/install.cmake lists the same files as the page's sources.
"""
import re
import subprocess
import sys


def escape(text):
    """Roff text: backslashes doubled, hyphens of options made minus signs, quotes kept."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])-", r"\\-", text)
    return text


# The documents speak to someone in the source tree; the manual, to a player of the installed
# game: their places in the tree become what an installed game has, or go.
FOR_THE_INSTALLED = [
    (r"(?:\.\./)?content/README\.md(?:#[\w-]+)?", "the README of the game's stage sources"),
    (r"\bdocs/([A-Z_]+\.md)\b", r"\1"),
    (r"`build/content` after a build", "`share/aura-tactics` of the installed game"),
    (r" The pictures and sounds are made by our own generator in `tools/` during the build; the "
     r"stage files come from `content/`, whose README explains their format\.",
     " The pictures and sounds are made by the game's own generator when it is built."),
    (r", as the solutions in `content/solutions/` do, so that they play by themselves",
     ", so that it plays by itself"),
    (r"; `tests/solutions/devices/` holds the first stage played by touch and by pad\.", "."),
]
# What must never reach the manual: Markdown's marks and places in the source tree.
NOT_IN_THE_MANUAL = re.compile(r"\*\*|(?<![\w/.~-])(?:build|tools|tests|src|content|docs)/")


def inline(text):
    """Markdown's `code` and **strong** in bold, *emphasis* in italics, links reduced to their
    text, then escaped."""
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    text = re.sub(r"<(https?://[^>]+)>", r"\1", text)
    for pattern, replacement in FOR_THE_INSTALLED:
        text = re.sub(pattern, replacement, text)
    parts = re.split(r"`([^`]*)`", text)
    out = []
    for i, part in enumerate(parts):
        if i % 2:
            out.append("\\fB" + escape(part) + "\\fR")
            continue
        part = escape(part)
        part = re.sub(r"\*\*(.+?)\*\*", r"\\fB\1\\fR", part)
        part = re.sub(r"(?<![\w*])\*(?=\S)([^*]+?)(?<=\S)\*(?![\w*])", r"\\fI\1\\fR", part)
        out.append(part)
    return "".join(out)


def line(text):
    """A text line that cannot be taken for a request."""
    return "\\&" + text if text.startswith((".", "'")) else text


# The manual's sections after OPTIONS: each is made of '## ' sections of the documents (a file
# and a heading), the second and later under their own headings.
PAGE = [
    ("CONTROLS", [("README.md", "Controls"), ("docs/PLAYING.md", "Keys and mouse"),
                  ("docs/PLAYING.md", "The window"), ("docs/PLAYING.md", "Touch"),
                  ("docs/PLAYING.md", "Gamepad")]),
    ("SETTINGS", [("docs/PLAYING.md", "Settings"), ("docs/FILE_FORMATS.md", "The settings file")]),
    ("BEST RUNS AND STAGE PACKS", [("docs/PLAYING.md", "Best runs"),
                                   ("docs/PLAYING.md", "Stage packs")]),
    ("FILES", [("docs/FILE_FORMATS.md", "The content folder"),
               ("docs/FILE_FORMATS.md", "Input scripts"), ("docs/FILE_FORMATS.md", "Recordings"),
               ("docs/FILE_FORMATS.md", "Best runs"), ("docs/FILE_FORMATS.md", "Traces"),
               ("docs/FILE_FORMATS.md", "Stage packs")]),
]
# The prose of the command line's page follows the options of --help (its tables repeat them).
OPTION_NOTES = [("docs/COMMAND_LINE.md", None),
                ("docs/COMMAND_LINE.md", "Options that go together"),
                ("docs/COMMAND_LINE.md", "Messages and exit status")]


def sections(text):
    """The '## ' sections of a document as (heading, lines), the opening first with heading None."""
    found, heading, lines = [], None, []
    for raw in text.splitlines()[1:]:
        if raw.startswith("## "):
            found.append((heading, lines))
            heading, lines = raw[3:].strip(), []
        else:
            lines.append(raw)
    found.append((heading, lines))
    return found


def section(documents, path, title):
    """The heading and lines of one section of a document (title None: its opening)."""
    for heading, lines in sections(documents[path]):
        if heading == title and any(l.strip() for l in lines):
            return heading, lines
    sys.exit("manpage.py: " + path + " has no section " + str(title))


def markdown(lines):
    """Paragraphs, indented blocks, headings and tables of a document's section as roff."""
    out, paragraph, block = [], [], []

    def end_paragraph():
        if paragraph:
            out.append(".PP")
            out.append(line(inline(" ".join(paragraph))))
            paragraph.clear()

    def end_block():
        if block:
            out.extend([".PP", ".RS 4", ".nf"])
            out.extend(line(escape(b)) for b in block)
            out.extend([".fi", ".RE"])
            block.clear()

    def is_rule(row):
        cells = [c.strip() for c in row.strip().strip("|").split("|")]
        return row.startswith("|") and all(re.fullmatch(r":?-+:?", c) for c in cells)

    for at, raw in enumerate(lines):
        if raw.startswith("    "):
            end_paragraph()
            block.append(raw[4:])
        elif raw.startswith("!["):
            continue  # a picture has no place in a manual page
        elif raw.startswith("#"):
            end_paragraph()
            end_block()
            out.extend([".PP", ".B " + inline(raw.lstrip("#").strip())])
        elif raw.startswith("|"):
            end_paragraph()
            end_block()
            # A table's heading row (the one above the rule) and the rule name no entry.
            if is_rule(raw) or (at + 1 < len(lines) and is_rule(lines[at + 1])):
                continue
            cells = [c.strip() for c in raw.strip().strip("|").split("|")]
            out.append(".TP")
            out.append(line(inline(" \u2013 ".join(cells[:-1]) if len(cells) > 2 else cells[0])))
            out.append(line(inline(cells[-1])))
        elif not raw.strip():
            end_paragraph()
            end_block()
        else:
            end_block()
            paragraph.append(raw.strip())
    end_paragraph()
    end_block()
    return out


def options(game):
    """The option lines of --help as tagged paragraphs."""
    text = subprocess.run([game, "--help"], check=True, capture_output=True, text=True).stdout
    out = []
    for raw in text.splitlines():
        match = re.match(r"^  (-\S+(?: \S+)*?)\s{2,}(.*)$", raw)
        if match:
            out.append(".TP")
            out.append("\\fB" + escape(match.group(1)) + "\\fR")
            out.append(line(escape(match.group(2))))
    if not out:
        sys.exit("manpage.py: " + game + " --help lists no option")
    return out


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    game, source, version, out_path = sys.argv[1:]
    documents = {}
    for path, _ in [("README.md", None)] + OPTION_NOTES + [p for _, parts in PAGE for p in parts]:
        if path not in documents:
            with open(source + "/" + path, encoding="utf-8") as f:
                documents[path] = f.read()

    def made_of(parts, first_heading=False):
        out = []
        for index, (path, title) in enumerate(parts):
            heading, lines = section(documents, path, title)
            if heading and (index or first_heading):
                out.append(".SS " + inline(heading))
            out += markdown(lines)
        return out

    page = [
        '.TH AURA-TACTICS 6 "" "aura-tactics ' + version + '" "Games"',
        ".SH NAME",
        "aura-tactics \\- real-time tactics game with spells whose auras meet",
        ".SH SYNOPSIS",
        ".B aura-tactics",
        "[\\fIOPTION\\fR]...",
        ".SH DESCRIPTION",
    ]
    page += made_of([("README.md", None)])
    page += [".SH OPTIONS"] + options(game)
    page += made_of(OPTION_NOTES, first_heading=True)
    for name, parts in PAGE:
        page += [".SH " + name] + made_of(parts)
    page += [
        ".SH ENVIRONMENT",
        ".TP",
        ".B AURA_CONTENT",
        "the folder of the game's content, when \\fB\\-\\-content\\fR is not given",
        ".TP",
        ".B HOME",
        "the base of the folders below when their own variables are not set",
        ".TP",
        ".B PATH",
        "searched for the game's own executable, to find the content beside it, when the system "
        "does not say where it runs from",
        ".TP",
        ".B XDG_CONFIG_HOME",
        "where the settings file lives (default \\fI~/.config\\fR)",
        ".TP",
        ".B XDG_DATA_HOME",
        "where the best runs and the player's own stage pack live (default \\fI~/.local/share\\fR)",
        ".TP",
        ".B XDG_PICTURES_DIR",
        "where F12 writes its screenshots (else \\fBxdg\\-user\\-dir PICTURES\\fR, else "
        "\\fI~/Pictures\\fR, else the folder the game was started from)",
        ".TP",
        ".B SDL_VIDEODRIVER",
        "the SDL video driver; when it is not set and SDL finds no display, the game says so and "
        "ends rather than open a window nobody sees (set it to \\fBdummy\\fR to run anyway; "
        "SDL's other variables, such as "
        "\\fBSDL_AUDIODRIVER\\fR, work as SDL documents them)",
        ".TP",
        ".B AURA_SPEECH_LOG",
        "a file that receives every line the game would speak (\\fBspeech = yes\\fR), one a line, "
        "for testing",
        ".TP",
        ".B AURA_SDL_VIRTUAL_PAD",
        "an input script whose pad lines drive a virtual gamepad in the window, for testing",
    ]
    bad = [l for l in page if NOT_IN_THE_MANUAL.search(l)]
    if bad:
        sys.exit("manpage.py: the manual would show Markdown or a source-tree path:\n" +
                 "\n".join(bad))
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


main()
