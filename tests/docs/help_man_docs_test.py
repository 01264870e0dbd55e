#!/usr/bin/env python3
"""Keeps each program's --help, its man page and its pages under docs/ in step.

For every program it compares three lists of options:
  - the options --help lists (the tags of its indented option lines),
  - the options the man page's OPTIONS section lists (the tags of its .TP entries),
  - the options the program's pages under docs/ (and the README, which states what every
    program answers) name in backquotes or in their indented command lines.
--help and the man page must list the same options; every option of --help must be named in
the docs; every option in the synopses of --help, of the man page and of the docs' command
lines must be one the program lists. The messages say which option is missing where.

Usage: help_man_docs_test.py SOURCE_DIR NAME=EXE...   (an EXE may be "" for a program not built)
With --self-test it first checks its own readers on small texts made here.
"""
import os
import re
import subprocess
import sys

# An option as the programs spell them: --long-name or -x, not part of a longer word or path.
OPTION = re.compile(r"(?<![\w/-])(--[a-z][a-z0-9-]*|-[a-zA-Z])(?![\w-])")

# The man page and the docs pages of each program.
PROGRAMS = {
    "o2vrax": ("o2vrax.6.in", ["viewer.md", "walks.md"]),
    "o2vrax-render": ("o2vrax-render.1.in", ["headless.md"]),
    "o2vrax-build": ("o2vrax-build.1.in", ["levels.md"]),
    "o2vrax-import": ("o2vrax-import.1.in", ["import.md"]),
    "o2vrax-assets": ("o2vrax-assets.1.in", ["levels.md"]),
}


def help_options(text):
    """Options of the indented option lines ("  --png FILE  what it does", "  -h, --help ...")."""
    listed = set()
    for line in text.splitlines():
        match = re.match(r"^ {1,4}(-[^ ].*?)(?: {2,}|$)", line)
        if match:
            listed.update(OPTION.findall(match.group(1)))
    return listed


def help_synopsis_options(text):
    """Options of the usage lines at the top, up to the first blank line."""
    head = text.split("\n\n", 1)[0]
    return set(OPTION.findall(head))


def roff_plain(line):
    """A roff line as it reads: escapes and font changes removed, macro name dropped."""
    line = re.sub(r"\\f[BIRP]", "", line)
    line = line.replace("\\-", "-").replace("\\~", " ").replace("\\&", "")
    line = re.sub(r'^\.[A-Z]{1,2}\s*', "", line)
    return line.replace('"', "")


def man_sections(text):
    """The man page's sections by name: {"OPTIONS": [lines], ...}."""
    sections, name = {}, ""
    for line in text.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip().strip('"')
            sections[name] = []
        elif name:
            sections[name].append(line)
    return sections


def man_options(text):
    """Options of the tag lines (the line after each .TP) of the OPTIONS section."""
    lines = man_sections(text).get("OPTIONS", [])
    listed = set()
    for i, line in enumerate(lines[:-1]):
        if line.strip() == ".TP":
            listed.update(OPTION.findall(roff_plain(lines[i + 1])))
    return listed


def man_synopsis_options(text):
    return {o for line in man_sections(text).get("SYNOPSIS", []) for o in OPTION.findall(roff_plain(line))}


def docs_options(text):
    """Options the page names in backquotes, alone or within a command (`--png FILE`)."""
    named = set()
    for quoted in re.findall(r"`([^`\n]+)`", text):
        named.update(OPTION.findall(quoted))
    return named


def docs_command_options(text, program):
    """Options of the page's indented command lines that run PROGRAM ("    o2vrax-render ...")."""
    used = set()
    for line in text.splitlines():
        match = re.match(r"^ {4}(?:\S*/)?" + re.escape(program) + r"( .*)?$", line)
        if match and match.group(1):
            used.update(OPTION.findall(match.group(1).split("#", 1)[0]))
    return used


def run_help(exe):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run = subprocess.run([exe, "--help"], capture_output=True, text=True, env=env, timeout=60)
    if run.returncode != 0:
        raise RuntimeError(f"{exe} --help: exit code {run.returncode}")
    return run.stdout


def differences(program, help_text, man_text, docs_text):
    """Every way the three texts of one program disagree, as messages."""
    problems = []
    listed = help_options(help_text)
    in_man = man_options(man_text)
    in_docs = docs_options(docs_text) | docs_command_options(docs_text, program)
    if not listed:
        problems.append(f"{program}: --help lists no options")

    def report(options, where):
        for option in sorted(options):
            problems.append(f"{program}: {option} {where}")

    report(listed - in_man, "is in --help but not in the man page's OPTIONS")
    report(in_man - listed, "is in the man page's OPTIONS but not in --help")
    report(listed - in_docs, "is in --help but not in docs/")
    report(help_synopsis_options(help_text) - listed, "is in --help's usage but not among its options")
    report(man_synopsis_options(man_text) - in_man, "is in the man page's SYNOPSIS but not in its OPTIONS")
    report(docs_command_options(docs_text, program) - listed, "is in a command line in docs/ but not in --help")
    return problems


def self_test():
    """The readers on small texts: what they find and that a disagreement is reported."""
    help_text = ("Usage: tool [--a N] [-o FILE]\n\nDoes things.\n\n"
                 "  --a N       the a; see --b\n  -o FILE     out\n  -h, --help  help\n")
    man_text = (".SH SYNOPSIS\n.B tool\n.RB [ \\-\\-a\n.IR N ]\n.SH OPTIONS\n.TP\n.BI \\-\\-a \" N\"\n"
                "Mentions \\-\\-z in prose.\n.TP\n.BI \\-o \" FILE\"\nout\n.TP\n.BR \\-h \", \" \\-\\-help\n"
                ".SH SEE ALSO\n.TP\n.B \\-\\-q\n")
    docs_text = "Run `tool --a 3` or `-h`, `--help`; not a-b or /x/-o.\n\n    tool --a 1 -o f   # --c\n"
    cases = [
        (help_options(help_text), {"--a", "-o", "-h", "--help"}),
        (help_synopsis_options(help_text), {"--a", "-o"}),
        (man_options(man_text), {"--a", "-o", "-h", "--help"}),
        (man_synopsis_options(man_text), {"--a"}),
        (docs_options(docs_text), {"--a", "-h", "--help"}),
        (docs_command_options(docs_text, "tool"), {"--a", "-o"}),
        (differences("tool", help_text, man_text, docs_text), []),
        (differences("tool", help_text.replace("  -o FILE     out\n", ""), man_text, docs_text),
         ["tool: -o is in the man page's OPTIONS but not in --help",
          "tool: -o is in --help's usage but not among its options",
          "tool: -o is in a command line in docs/ but not in --help"]),
        (differences("tool", help_text + "  --new       new\n", man_text, docs_text),
         ["tool: --new is in --help but not in the man page's OPTIONS",
          "tool: --new is in --help but not in docs/"]),
    ]
    failed = 0
    for number, (got, want) in enumerate(cases):
        if got != want:
            print(f"self-test case {number}: got {got!r}, want {want!r}")
            failed += 1
    return failed == 0


def main(argv):
    if argv[1:2] == ["--self-test"]:
        if not self_test():
            return 1
        argv = argv[:1] + argv[2:]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    source = argv[1]
    problems, checked = [], 0
    for pair in argv[2:]:
        program, exe = pair.split("=", 1)
        if not exe:
            continue
        man_page, pages = PROGRAMS[program]
        with open(os.path.join(source, "data/share/man", man_page), encoding="utf-8") as f:
            man_text = f.read()
        docs_text = ""
        for page in ["../README.md"] + pages:
            with open(os.path.join(source, "docs", page), encoding="utf-8") as f:
                docs_text += f.read() + "\n"
        problems += differences(program, run_help(exe), man_text, docs_text)
        checked += 1
    for problem in problems:
        print(problem)
    print(f"{checked} programs checked, {len(problems)} disagreements")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
