#!/usr/bin/env python3
"""Checks assets/db/localize/localize.tsv before the database build takes it.

The lookup is exact (one blank or one full-width digit too many finds no row)
and takes the first matching row, so the file is checked for what silently
breaks a lookup rather than for style:

  * UTF-8, the header `ja en ko fr it zh_cn zh_tw ru`, eight fields per row;
  * no empty field, no NULL marker, no backslash escape, no blank at either end;
  * no `ja` text and no `en` text used by two rows;
  * the same number of "¥" line-break markers and the same printf
    conversions ("%d", "%s") in every language as in `ja`;
  * the game's name kept as it is in every language.

Then every key listed in docs/LOCALIZATION.md must have its row, and with
--sources every literal text the C++ code hands to a lookup must have one.

Usage: check_localize.py [--tsv FILE] [--keys FILE] [--sources DIR ...]
Exit status 0 when clean, 1 with one line per fault otherwise.
"""
import argparse
import os
import re
import sys

LANGS = ["ja", "en", "ko", "fr", "it", "zh_cn", "zh_tw", "ru"]
YEN = "\u00a5"
GAME_NAME = "Kaloa Beach"
PRINTF = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z%]")

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_TSV = os.path.join(ROOT, "assets", "db", "localize", "localize.tsv")
DEFAULT_KEYS = os.path.join(ROOT, "docs", "LOCALIZATION.md")
SOURCE_DIRS = ["app", "services", "escape", "content", "screens", "bonus", "puzzle"]


def read_rows(path, faults):
    """Rows as lists of eight texts; faults get "file:line: message" entries."""
    rel = os.path.relpath(path)
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        faults.append("%s:1: byte-order mark (the database build expects none)" % rel)
        data = data[3:]
    rows = []
    for no, raw in enumerate(data.split(b"\n"), 1):
        where = "%s:%d" % (rel, no)
        if raw.endswith(b"\r"):
            faults.append("%s: CR line ending" % where)
            raw = raw[:-1]
        try:
            line = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            faults.append("%s: not UTF-8 (%s)" % (where, e))
            continue
        if no == 1:
            if line.split("\t") != LANGS:
                faults.append("%s: header must be %s" % (where, "\t".join(LANGS)))
            continue
        if line == "":
            continue
        fields = line.split("\t")
        if len(fields) != len(LANGS):
            faults.append("%s: %d fields, need %d" % (where, len(fields), len(LANGS)))
            continue
        rows.append((no, fields))
    return rows


def check_rows(rows, rel, faults):
    first = {"ja": {}, "en": {}}
    for no, fields in rows:
        where = "%s:%d" % (rel, no)
        for lang, text in zip(LANGS, fields):
            if text == "":
                faults.append("%s: %s is empty" % (where, lang))
            elif text == "\\N":
                faults.append("%s: %s is NULL" % (where, lang))
            elif "\\" in text:
                faults.append("%s: %s holds a backslash; write line breaks as %s" % (where, lang, YEN))
            elif text != text.strip():
                faults.append("%s: %s has a blank at its start or end" % (where, lang))
        for lang in ("ja", "en"):
            text = fields[LANGS.index(lang)]
            if text in first[lang]:
                faults.append("%s: %s %r already on line %d (the lookup takes the first row)"
                              % (where, lang, text, first[lang][text]))
            else:
                first[lang][text] = no
        ja = fields[0]
        breaks = ja.count(YEN)
        conversions = sorted(PRINTF.findall(ja))
        named = GAME_NAME in ja or GAME_NAME in fields[1]
        for lang, text in zip(LANGS[1:], fields[1:]):
            if text.count(YEN) != breaks:
                faults.append("%s: %s has %d line breaks, ja has %d"
                              % (where, lang, text.count(YEN), breaks))
            if sorted(PRINTF.findall(text)) != conversions:
                faults.append("%s: %s conversions %s differ from ja %s"
                              % (where, lang, PRINTF.findall(text), conversions))
            if named and GAME_NAME not in text:
                faults.append("%s: %s lost the name %r" % (where, lang, GAME_NAME))
    return {lang: set(first[lang]) for lang in first}


def listed_keys(path):
    """(column, key) pairs of the ```tsv block of the key list."""
    keys = []
    inside = False
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.strip() == "```tsv":
                inside = True
                continue
            if inside and line.strip() == "```":
                inside = False
                continue
            if inside and line:
                cells = line.split("\t")
                if len(cells) >= 2 and cells[0] in ("ja", "en"):
                    keys.append((cells[0], cells[1], "%s:%d" % (os.path.relpath(path), no)))
    return keys


# Calls whose string-literal argument is looked up: by `ja` unless noted.
CALLS = [
    (re.compile(r'\blocalizeText\s*\(\s*(?:u8)?"((?:[^"\\]|\\.)*)"\s*\)'), "ja"),
    (re.compile(r'\blocalizeItemText\s*\(\s*(?:u8)?"((?:[^"\\]|\\.)*)"\s*\)'), "ja"),
    (re.compile(r'\bshowTextShortTime\s*\(\s*(?:u8)?"((?:[^"\\]|\\.)*)"'), "ja"),
    (re.compile(r'\bshowText\s*\(\s*(?:u8)?"(?:[^"\\]|\\.)*"\s*,\s*(?:u8)?"((?:[^"\\]|\\.)*)"'), "ja"),
    (re.compile(r'\blocTextFrEn\s*\(\s*(?:u8)?"((?:[^"\\]|\\.)*)"\s*\)'), "en"),
    (re.compile(r'\bcreateTitleLabel\s*\(\s*(?:u8)?"((?:[^"\\]|\\.)*)"'), "en"),
]
ESCAPES = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'"}


def unescape_cpp(text):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(0)), text)


def source_keys(dirs):
    found = []
    for base in dirs:
        for top, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h", ".hpp", ".cc")):
                    continue
                path = os.path.join(top, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    src = f.read()
                for pattern, lang in CALLS:
                    for m in pattern.finditer(src):
                        no = src.count("\n", 0, m.start()) + 1
                        found.append((lang, unescape_cpp(m.group(1)),
                                      "%s:%d" % (os.path.relpath(path), no)))
    return found


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--tsv", default=DEFAULT_TSV)
    ap.add_argument("--keys", default=DEFAULT_KEYS)
    ap.add_argument("--sources", nargs="*", metavar="DIR",
                    help="C++ folders to scan (no folder given: the game's own folders)")
    args = ap.parse_args(argv)

    faults = []
    rows = read_rows(args.tsv, faults)
    present = check_rows(rows, os.path.relpath(args.tsv), faults)

    wanted = []
    if args.keys and os.path.isfile(args.keys):
        wanted += listed_keys(args.keys)
    if args.sources is not None:
        dirs = args.sources or [os.path.join(ROOT, d) for d in SOURCE_DIRS]
        wanted += source_keys([d for d in dirs if os.path.isdir(d)])
    for lang, key, where in wanted:
        if key not in present[lang]:
            faults.append("%s: no row with %s = %r" % (where, lang, key))

    for fault in faults:
        print(fault)
    if not faults:
        print("%s: %d rows, %d keys checked" % (os.path.relpath(args.tsv), len(rows), len(wanted)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
