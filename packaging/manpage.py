#!/usr/bin/env python3
"""Writes the manual page aura-tactics(6) from the game's --help text and the README.

usage: manpage.py GAME README VERSION OUT

The options come from `GAME --help`, one line each; the controls, the settings and the files
come from the README's sections of those names, so the page says what the README says.
"""
import re
import subprocess
import sys


def escape(text):
    """Roff text: backslashes doubled, hyphens of options made minus signs, quotes kept."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])-", r"\\-", text)
    return text


def inline(text):
    """Markdown's `code` in bold, links reduced to their text, then escaped."""
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    text = re.sub(r"<(https?://[^>]+)>", r"\1", text)
    parts = re.split(r"`([^`]*)`", text)
    out = []
    for i, part in enumerate(parts):
        out.append("\\fB" + escape(part) + "\\fR" if i % 2 else escape(part))
    return "".join(out)


def line(text):
    """A text line that cannot be taken for a request."""
    return "\\&" + text if text.startswith((".", "'")) else text


def section(readme, title):
    """The lines of one '## title' section of the README."""
    lines, inside = [], False
    for raw in readme.splitlines():
        if raw.startswith("## "):
            inside = raw[3:].strip() == title
            continue
        if inside:
            lines.append(raw)
    if not lines:
        sys.exit("manpage.py: the README has no section " + title)
    return lines


def markdown(lines):
    """Paragraphs, indented blocks and tables of a README section as roff."""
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

    for raw in lines:
        if raw.startswith("    "):
            end_paragraph()
            block.append(raw[4:])
        elif raw.startswith("|"):
            end_paragraph()
            end_block()
            cells = [c.strip() for c in raw.strip().strip("|").split("|")]
            if all(re.fullmatch(r":?-+:?", c) for c in cells):
                continue
            if cells[0] in ("Where", "Option"):
                continue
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
    game, readme_path, version, out_path = sys.argv[1:]
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    intro = []
    for raw in readme.splitlines()[1:]:
        if raw.startswith("## "):
            break
        intro.append(raw)
    page = [
        '.TH AURA-TACTICS 6 "" "aura-tactics ' + version + '" "Games"',
        ".SH NAME",
        "aura-tactics \\- real-time tactics game with spells whose auras meet",
        ".SH SYNOPSIS",
        ".B aura-tactics",
        "[\\fIOPTION\\fR]...",
        ".SH DESCRIPTION",
    ]
    page += markdown(intro)
    page += [".SH OPTIONS"] + options(game)
    page += markdown([l for l in section(readme, "Command line") if not l.startswith("|")])
    page += [".SH CONTROLS"] + markdown(section(readme, "Controls"))
    page += [".SH SETTINGS"] + markdown(section(readme, "Settings"))
    page += [".SH FILES"] + markdown(section(readme, "Content"))
    page += [
        ".SH ENVIRONMENT",
        ".TP",
        ".B AURA_CONTENT",
        "the folder of the game's content, when \\fB\\-\\-content\\fR is not given",
        ".TP",
        ".B XDG_CONFIG_HOME",
        "where the settings file lives (default \\fI~/.config\\fR)",
        ".TP",
        ".B XDG_PICTURES_DIR",
        "where F12 writes its screenshots (else \\fBxdg\\-user\\-dir PICTURES\\fR, else "
        "\\fI~/Pictures\\fR, else the folder the game was started from)",
    ]
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


main()
