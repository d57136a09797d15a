#!/usr/bin/env python3
"""Writes the library's RTF documents from their light-markup sources.

    mkrtf.py                      every data/docsrc/*.txt into data/DOC/
    mkrtf.py -o DIR SRC.txt ...   the named sources into DIR
    mkrtf.py --check [SRCDIR DOCDIR]
                                  regenerates every source into a temporary folder and compares
                                  each result with the committed document byte for byte

A source "NAME.txt" gives the document "NAME" (COVER.RTF.txt gives COVER.RTF). The markup is
described in README.md next to this file. Standard library only, so the check runs anywhere.
"""

import argparse
import filecmp
import os
import re
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SRC_DIR = os.path.join(ROOT, "data", "docsrc")
DOC_DIR = os.path.join(ROOT, "data", "DOC")

# Page: US Letter, one-inch margins; the body is 6.5 inches wide.
TWIPS_PER_INCH = 1440
PAGE_W, PAGE_H = 12240, 15840
MARGIN = 1440
BODY_W = PAGE_W - 2 * MARGIN

# Fonts: 0 body, 1 headings.
F_BODY, F_HEAD = 0, 1
# Colours, by their index in the colour table.
C_TEXT, C_HEAD, C_PROMPT, C_MUTED, C_RULE = 1, 2, 3, 4, 5
COLORS = [(0, 0, 0), (31, 56, 100), (0, 102, 204), (89, 89, 89), (166, 166, 166)]

BODY_HS = 22  # half-points
TABLE_HS = 20
ANCHOR_RE = re.compile(r"^[A-Za-z][A-Za-z0-9_]*$")


class MarkupError(Exception):
    pass


def cp1252_byte(ch):
    try:
        b = ch.encode("cp1252")
    except UnicodeEncodeError:
        return None
    return b[0] if len(b) == 1 else None


def escape(text):
    """Plain text to RTF: escapes the RTF specials, writes non-ASCII as cp1252 bytes or \\uN."""
    out = []
    for ch in text:
        o = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ch == "\t":
            out.append("\\tab ")
        elif ch == "\u00a0":
            out.append("\\~")
        elif o < 32:
            continue
        elif o < 128:
            out.append(ch)
        else:
            b = cp1252_byte(ch)
            if b is not None:
                out.append("\\'%02x" % b)
            elif o <= 0xFFFF:
                out.append("\\u%d ?" % (o - 0x10000 if o > 0x7FFF else o))
            else:
                raise MarkupError("character U+%X is outside the basic plane" % o)
    return "".join(out)


class Style:
    """Character format of a run."""

    def __init__(self, font=F_BODY, hs=BODY_HS, bold=False, italic=False, color=None):
        self.font, self.hs, self.bold, self.italic, self.color = font, hs, bold, italic, color

    def words(self, bold=False, italic=False, color=None):
        w = "\\f%d\\fs%d" % (self.font, self.hs)
        if self.bold or bold:
            w += "\\b"
        if self.italic or italic:
            w += "\\i"
        c = color if color is not None else self.color
        if c is not None:
            w += "\\cf%d" % c
        return w


def inline(text, style, prompts):
    """Inline markup to RTF runs: **bold**, *italic*, [prompt] (coloured when the document has
    prompts), a backslash takes the next character literally, " \\" at a line's end breaks the
    line."""
    runs = []
    buf = []
    bold = italic = False
    prompt = False

    def flush():
        if buf:
            color = C_PROMPT if prompt else None
            runs.append("{%s %s}" % (style.words(bold, italic, color), escape("".join(buf))))
            buf.clear()

    i, n = 0, len(text)
    while i < n:
        ch = text[i]
        if ch == "\\" and i + 1 < n:
            buf.append(text[i + 1])
            i += 2
        elif ch == "\n":
            flush()
            runs.append("\\line ")
            i += 1
        elif text.startswith("**", i):
            flush()
            bold = not bold
            i += 2
        elif ch == "*":
            flush()
            italic = not italic
            i += 1
        elif ch == "[" and prompts and not prompt:
            flush()
            prompt = True
            buf.append(ch)
            i += 1
        elif ch == "]" and prompt:
            buf.append(ch)
            flush()
            prompt = False
            i += 1
        else:
            buf.append(ch)
            i += 1
    if bold or italic or prompt:
        raise MarkupError("unclosed %s in: %s" % ("bold" if bold else "italic" if italic else "prompt", text))
    flush()
    return "".join(runs)


def border(sides, width=10, space=0, kind="brdrs"):
    return "".join("\\brdr%s\\%s\\brdrw%d\\brsp%d" % (s, kind, width, space) for s in sides)


class Document:
    def __init__(self, name):
        self.name = name
        self.title = None
        self.header = None
        self.footer = None
        self.prompts = False
        self.cover = False  # title and subtitle centred, as on a cover page
        self.body = []
        self.lists = []  # one entry per list: True numbered, False bulleted
        self.page_before = False
        self.anchors = []
        self.seen_anchors = set()

    # Paragraph openers --------------------------------------------------------------------------
    def pard(self, words):
        lead = "\\pard"
        if self.page_before:
            lead += "\\pagebb"
            self.page_before = False
        marks = "".join("{\\*\\bkmkstart %s}{\\*\\bkmkend %s}" % (a, a) for a in self.anchors)
        self.anchors = []
        return lead + words + " " + marks

    def para(self, text, words="\\ql\\sa120\\sl276\\slmult1", style=None):
        style = style or Style()
        self.body.append(self.pard(words) + inline(text, style, self.prompts) + "\\par")

    # Blocks -------------------------------------------------------------------------------------
    def add_title(self, text):
        if self.title is not None:
            raise MarkupError("a second @title")
        self.title = text
        align = "\\qc" if self.cover else "\\ql"
        self.para(text, align + "\\sa60\\keepn", Style(F_HEAD, 40 if self.cover else 36, bold=True, color=C_HEAD))

    def add_subtitle(self, text):
        if self.cover:
            self.para(text, "\\qc\\sa360", Style(F_HEAD, 28, bold=True))
        else:
            self.para(text, "\\ql\\sa240" + border("b", 10, 40), Style(F_HEAD, 22, italic=True, color=C_MUTED))

    def add_heading(self, level, text):
        if level == 1:
            self.para(text, "\\ql\\sb300\\sa120\\keepn", Style(F_HEAD, 28, bold=True, color=C_HEAD))
        else:
            self.para(text, "\\ql\\sb200\\sa80\\keepn", Style(F_HEAD, 24, bold=True, color=C_HEAD))

    def add_list(self, items):
        """Items are (text, level, numbered); each kind of each level counts on its own."""
        ids = {}
        counts = {}
        for text, level, numbered in items:
            key = (level, numbered)
            if key not in ids:
                self.lists.append(numbered)
                ids[key] = len(self.lists)
            for deeper in [k for k in counts if k[0] > level]:
                del counts[deeper]  # a new item restarts the numbering below it
            counts[key] = counts.get(key, 0) + 1
            indent = 360 + 360 * level
            mark = ("%d." % counts[key]) if numbered else "\\'95"
            # No hanging first line: the text control draws the marker to the left of the text, so
            # a negative first-line indent would put it in the page margin.
            words = "\\ql\\ls%d\\ilvl0\\li%d\\sa60\\sl276\\slmult1" % (ids[key], indent)
            self.body.append(
                self.pard(words)
                + "{\\listtext\\f%d\\fs%d %s\\tab}" % (F_BODY, BODY_HS, mark)
                + inline(text, Style(), self.prompts)
                + "\\par"
            )
        # Space after the list as a whole.
        self.body[-1] = self.body[-1].replace("\\sa60", "\\sa160", 1)

    def add_note(self, paras):
        sides = border("tlbr", 10, 100)
        for k, text in enumerate(paras):
            sa = "\\sa200" if k == len(paras) - 1 else "\\sa80"
            sb = "\\sb120" if k == 0 else ""
            self.para(text, "\\ql\\li200\\ri200%s%s%s" % (sb, sa, sides), Style())

    def add_table(self, spec, rows, header):
        widths, aligns, ruled = spec
        if not widths:
            widths = [BODY_W // len(rows[0])] * len(rows[0])
            aligns = ["l"] * len(rows[0])
        for r in rows:
            if len(r) != len(widths):
                raise MarkupError("a table row has %d cells, the table %d columns" % (len(r), len(widths)))
        if sum(widths) > BODY_W:
            raise MarkupError("the table is wider than the page body (%d > %d twips)" % (sum(widths), BODY_W))
        lead = ""
        if self.page_before or self.anchors:
            lead = self.pard("\\ql\\sa0") + "{\\f%d\\fs4 }\\par\n" % F_BODY
        out = [lead.rstrip("\n")] if lead else []
        cell_border = "".join("\\clbrdr%s\\brdrs\\brdrw10" % s for s in "tlbr") if ruled else ""
        for ri, row in enumerate(rows):
            head = header and ri == 0
            line = "\\trowd\\trgaph108\\trleft0" + ("\\trhdr" if head else "")
            x = 0
            for w in widths:
                x += w
                line += cell_border + "\\cellx%d" % x
            cells = []
            for ci, text in enumerate(row):
                a = {"l": "\\ql", "r": "\\qr", "c": "\\qc"}[aligns[ci]]
                # Three or more blanks before a cell's text indent it (entries under a heading row).
                if len(text) - len(text.lstrip(" ")) >= 3:
                    a += "\\li360"
                text = text.strip()
                style = Style(F_BODY, TABLE_HS, bold=head)
                cells.append("\\pard\\intbl%s\\sb40\\sa40 %s\\cell" % (a, inline(text, style, self.prompts)))
            out.append(line + "\n" + "\n".join(cells) + "\n\\row")
        # A paragraph after the table keeps the next block apart from it.
        out.append("\\pard\\ql\\sa120 {\\f%d\\fs%d }\\par" % (F_BODY, BODY_HS))
        self.body.append("\n".join(out))

    # Output -------------------------------------------------------------------------------------
    def running(self, text, top):
        left, _, right = text.partition("|")
        rule = border("t" if top else "b", 6, 40)
        s = Style(F_HEAD, 16, color=C_MUTED)
        runs = inline(left.strip(), s, self.prompts)
        if right.strip():
            runs += "{%s \\tab }" % s.words() + inline(right.strip(), s, self.prompts)
        return "\\pard\\ql\\tqr\\tx%d%s %s\\par" % (BODY_W, rule, runs)

    def rtf(self):
        if self.title is None:
            raise MarkupError("no @title")
        if self.anchors or self.page_before:
            raise MarkupError("@anchor or @page at the end of the document")
        out = ["{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"]
        out.append("{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}")
        out.append("{\\colortbl;" + "".join("\\red%d\\green%d\\blue%d;" % c for c in COLORS) + "}")
        if self.lists:
            lt, lo = ["{\\*\\listtable"], ["{\\*\\listoverridetable"]
            for k, numbered in enumerate(self.lists, 1):
                nfc = 0 if numbered else 23
                text = "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}" if numbered else (
                    "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}")
                lt.append(
                    "{\\list\\listtemplateid%d\\listsimple{\\listlevel\\levelnfc%d\\levelnfcn%d\\leveljc0\\leveljcn0"
                    "\\levelfollow0\\levelstartat1%s\\fi-360\\li360}{\\listname ;}\\listid%d}" % (k, nfc, nfc, text, k)
                )
                lo.append("{\\listoverride\\listid%d\\listoverridecount0\\ls%d}" % (k, k))
            out.append("\n".join(lt) + "}")
            out.append("\n".join(lo) + "}")
        out.append("{\\info{\\title %s}}" % escape(self.title.replace("*", "")))
        out.append("\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d\\margb%d" % (PAGE_W, PAGE_H, MARGIN, MARGIN, MARGIN, MARGIN))
        out.append("\\sectd\\headery720\\footery720")
        if self.header:
            out.append("{\\header " + self.running(self.header, False) + "}")
        if self.footer:
            out.append("{\\footer " + self.running(self.footer, True) + "}")
        out.extend(self.body)
        out.append("}")
        return "\n".join(out) + "\n"


def table_spec(args):
    """"@table [plain] W[l|r|c] ..." with widths in inches."""
    ruled = True
    if args and args[0] == "plain":
        ruled = False
        args = args[1:]
    widths, aligns = [], []
    for a in args:
        m = re.fullmatch(r"(\d+(?:\.\d+)?)([lrc]?)", a)
        if not m:
            raise MarkupError("bad column width %r (inches, then l, r or c)" % a)
        widths.append(round(float(m.group(1)) * TWIPS_PER_INCH))
        aligns.append(m.group(2) or "l")
    return widths, aligns, ruled


def split_row(line):
    body = line.strip()
    if not (body.startswith("|") and body.endswith("|")) or len(body) < 2:
        raise MarkupError("a table row starts and ends with |")
    cells, buf, i = [], [], 1
    while i < len(body) - 1:
        ch = body[i]
        if ch == "\\" and i + 1 < len(body) - 1:
            buf.append(body[i:i + 2])
            i += 2
            continue
        if ch == "|":
            cells.append("".join(buf))
            buf = []
        else:
            buf.append(ch)
        i += 1
    cells.append("".join(buf))
    return [c.rstrip() for c in cells]


LIST_RE = re.compile(r"^( *)(-|\d+\.) +(.*)$")


def convert(name, source):
    doc = Document(name)
    lines = source.split("\n")
    i = 0
    para = []

    def end_para():
        if para:
            doc.para(join_lines(para))
            para.clear()

    while i < len(lines):
        raw = lines[i].rstrip()
        lineno = i + 1
        try:
            if raw.startswith("%%"):
                i += 1
                continue
            if not raw.strip():
                end_para()
                i += 1
                continue
            if raw.startswith("@"):
                end_para()
                word, _, rest = raw[1:].partition(" ")
                rest = rest.strip()
                while rest.endswith(" \\") and word != "table" and i + 1 < len(lines):
                    i += 1  # a line break: the directive's text goes on on the next line
                    rest = rest[:-2].rstrip() + "\n" + lines[i].strip()
                if word == "title":
                    doc.add_title(rest)
                elif word == "subtitle":
                    doc.add_subtitle(rest)
                elif word == "doctitle":
                    # A document with no text of its own (a template that text is added to)
                    # still names itself in its info.
                    if doc.title is not None:
                        raise MarkupError("a second @title")
                    doc.title = rest
                elif word == "header":
                    doc.header = rest
                elif word == "footer":
                    doc.footer = rest
                elif word == "prompts":
                    doc.prompts = True
                elif word == "cover":
                    doc.cover = True
                elif word == "page":
                    doc.page_before = True
                elif word == "anchor":
                    if not ANCHOR_RE.match(rest):
                        raise MarkupError("an anchor is a letter then letters, digits or _")
                    if rest in doc.seen_anchors:
                        raise MarkupError("anchor %s twice" % rest)
                    doc.seen_anchors.add(rest)
                    doc.anchors.append(rest)
                elif word == "center":
                    doc.para(rest, "\\qc\\sa120")
                elif word == "space":
                    doc.para("", "\\ql\\sa%d" % (int(rest or "1") * 240))
                elif word == "table":
                    spec = table_spec(rest.split())
                    rows, header = [], False
                    i += 1
                    while i < len(lines) and lines[i].strip() != "@end":
                        row = lines[i].strip()
                        lineno = i + 1
                        while row.endswith(" \\") and i + 1 < len(lines):
                            i += 1  # a cell's line break: the row goes on on the next line
                            row = row[:-2] + "\n" + lines[i].strip()
                        if row.startswith("%%") or not row:
                            pass
                        elif re.fullmatch(r"\|[-| :]+\|", row):
                            header = len(rows) == 1  # a rule under the first row marks it a header
                        else:
                            rows.append(split_row(row))
                        i += 1
                    if i == len(lines):
                        raise MarkupError("@table without @end")
                    if not rows:
                        raise MarkupError("an empty table")
                    doc.add_table(spec, rows, header)
                else:
                    raise MarkupError("unknown directive @%s" % word)
                i += 1
                continue
            if raw.startswith("#"):
                end_para()
                m = re.match(r"^(#{1,2}) +(.*)$", raw)
                if not m:
                    raise MarkupError("a heading is # or ## then a space")
                doc.add_heading(len(m.group(1)), m.group(2))
                i += 1
                continue
            if raw.startswith(">"):
                end_para()
                paras, cur = [], []
                while i < len(lines) and lines[i].startswith(">"):
                    t = lines[i][1:].strip()
                    if t:
                        cur.append(t)
                    elif cur:
                        paras.append(join_lines(cur))
                        cur = []
                    i += 1
                if cur:
                    paras.append(join_lines(cur))
                doc.add_note(paras)
                continue
            m = LIST_RE.match(raw)
            if m and not para:
                # One list: its items and the items nested under them (two spaces a level).
                items = []
                while i < len(lines):
                    m = LIST_RE.match(lines[i].rstrip())
                    level = len(m.group(1)) // 2 if m else 0
                    if m and (level > 0 or not items or (m.group(2) != "-") == items[0][2]):
                        items.append(([m.group(3)], min(level, 2), m.group(2) != "-"))
                        i += 1
                    elif not m and lines[i].startswith("  ") and lines[i].strip():
                        items[-1][0].append(lines[i])  # an item's continuation line
                        i += 1
                    else:
                        break
                doc.add_list([(join_lines(t), lvl, num) for t, lvl, num in items])
                continue
            para.append(raw)
            i += 1
        except MarkupError as e:
            raise MarkupError("%s:%d: %s" % (name, lineno, e)) from None
    end_para()
    try:
        return doc.rtf()
    except MarkupError as e:
        raise MarkupError("%s: %s" % (name, e)) from None


def join_lines(lines):
    """Joins a paragraph's source lines; a line ending in " \\" breaks the line there."""
    out = ""
    for k, line in enumerate(lines):
        line = line.strip()
        if k:
            out = out[:-2].rstrip() + "\n" if out.endswith(" \\") else out + " "
        out += line
    if out.endswith(" \\"):
        out = out[:-2]
    return out


def output_name(src):
    base = os.path.basename(src)
    if not base.endswith(".txt"):
        raise MarkupError("%s: a source is named after its document plus .txt" % src)
    return base[:-4]


def generate(sources, outdir):
    for src in sources:
        with open(src, encoding="utf-8") as f:
            text = f.read()
        rtf = convert(output_name(src), text)
        data = rtf.encode("ascii")
        with open(os.path.join(outdir, output_name(src)), "wb") as f:
            f.write(data)


def sources_in(srcdir):
    return sorted(os.path.join(srcdir, n) for n in os.listdir(srcdir) if n.endswith(".txt"))


def check(srcdir, docdir):
    sources = sources_in(srcdir)
    if not sources:
        print("mkrtf: no sources in %s" % srcdir, file=sys.stderr)
        return 1
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        generate(sources, tmp)
        for src in sources:
            name = output_name(src)
            committed = os.path.join(docdir, name)
            if not os.path.exists(committed):
                print("mkrtf: %s is not committed in %s" % (name, docdir), file=sys.stderr)
                bad += 1
            elif not filecmp.cmp(os.path.join(tmp, name), committed, shallow=False):
                print("mkrtf: %s differs from its source; run tools/docgen/mkrtf.py" % name, file=sys.stderr)
                bad += 1
    print("mkrtf: %d documents checked, %d differ" % (len(sources), bad))
    return 1 if bad else 0


def main(argv):
    p = argparse.ArgumentParser(description="Writes the library's RTF documents from their sources.")
    p.add_argument("-o", "--outdir", help="folder for the documents (default data/DOC)")
    p.add_argument("--check", action="store_true", help="compare regenerated documents with the committed ones")
    p.add_argument("paths", nargs="*", help="sources (or, with --check, SRCDIR DOCDIR)")
    a = p.parse_args(argv)
    try:
        if a.check:
            if a.paths and len(a.paths) != 2:
                p.error("--check takes SRCDIR DOCDIR or nothing")
            srcdir, docdir = a.paths if a.paths else (SRC_DIR, DOC_DIR)
            return check(srcdir, docdir)
        sources = a.paths or sources_in(SRC_DIR)
        outdir = a.outdir or DOC_DIR
        os.makedirs(outdir, exist_ok=True)
        generate(sources, outdir)
    except (MarkupError, OSError, UnicodeDecodeError) as e:
        print("mkrtf: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
