#!/usr/bin/python3
"""Fills the reference columns of a function table from two independent spreadsheet programs.

Usage: functionoracles.py TABLE.tsv [FORMULAS.txt]

Writes TABLE.xls (the inputs of functions_inputs.tsv and each formula of the table in column T,
one a row, written by xlwt, so without stored results), has Gnumeric (ssconvert --recalc) and
LibreOffice (soffice --headless) compute it, and rewrites the table's "libreoffice" and "gnumeric"
columns. New formulas (from FORMULAS.txt) get the agreed value as expected, or "?" where the two
differ, to be settled by hand with a note. Expected values and notes already in the table stay.
"""
import csv
import math
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
FORMULA_COL = 19  # column T
HEADER = ["formula", "expected", "tolerance", "libreoffice", "gnumeric", "note"]


def cell_index(name):
    m = re.fullmatch(r"([A-Z]+)(\d+)", name)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    return int(m.group(2)) - 1, col - 1


def read_inputs():
    rows = []
    with open(os.path.join(HERE, "functions_inputs.tsv")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cell, kind, content = line.rstrip("\n").split("\t")
            rows.append((cell, kind, content))
    return rows


def read_table(path):
    rows = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                line = line.rstrip("\n")
                if not line or line.startswith("#") or line.startswith("formula\t"):
                    continue
                parts = line.split("\t") + [""] * 6
                rows.append(dict(zip(HEADER, parts[:6])))
    return rows


def write_xls(path, formulas):
    book = xlwt.Workbook()
    sheet = book.add_sheet("Sheet1")
    for cell, kind, content in read_inputs():
        r, c = cell_index(cell)
        if kind == "n":
            sheet.write(r, c, float(content))
        elif kind == "t":
            sheet.write(r, c, content)
        elif kind == "b":
            sheet.write(r, c, content == "TRUE")
        else:
            sheet.write(r, c, xlwt.Formula(content))
    for i, f in enumerate(formulas):
        sheet.write(i, FORMULA_COL, xlwt.Formula(f))
    book.save(path)


def gnumeric_values(xls, n, tmp):
    out = os.path.join(tmp, "g.csv")
    subprocess.run(["ssconvert", "--recalc", "-T", "Gnumeric_stf:stf_assistant", "-O", "format=raw separator=;",
                    xls, out], check=True, capture_output=True)
    values = []
    with open(out, newline="") as f:
        for row in csv.reader(f, delimiter=";"):
            values.append(row[FORMULA_COL] if len(row) > FORMULA_COL else "")
    return (values + [""] * n)[:n]


LO_ERRORS = {"Err:502": "#NUM!", "Err:504": "#VALUE!", "Err:511": "#VALUE!"}


def libreoffice_values(xls, n, tmp):
    subprocess.run(["soffice", "--headless", "--convert-to", "fods", "--outdir", tmp, xls], check=True,
                   capture_output=True, timeout=300)
    fods = os.path.join(tmp, os.path.splitext(os.path.basename(xls))[0] + ".fods")
    ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
          "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
          "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
          "calcext": "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"}
    q = lambda p, t: "{%s}%s" % (ns[p], t)
    root = ET.parse(fods).getroot()
    table = root.find(".//" + q("table", "table"))
    values = []
    for row in table.iter(q("table", "table-row")):
        reps = int(row.get(q("table", "number-rows-repeated"), "1"))
        col = 0
        found = ""
        for cell in row:
            if cell.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                continue
            span = int(cell.get(q("table", "number-columns-repeated"), "1"))
            if col <= FORMULA_COL < col + span:
                vt = cell.get(q("calcext", "value-type")) or cell.get(q("office", "value-type"))
                text = "".join(cell.itertext()).strip()
                if vt == "error" or re.fullmatch(r"#[A-Z/0!?]+|#N/A|Err:\d+", text):
                    found = LO_ERRORS.get(text, text)
                elif vt == "float" or vt == "percentage":
                    found = cell.get(q("office", "value"))
                elif vt == "boolean":
                    found = "TRUE" if cell.get(q("office", "boolean-value")) == "true" else "FALSE"
                else:
                    found = "text:" + text if vt == "string" else text
            col += span
        for _ in range(min(reps, n)):
            values.append(found)
        if len(values) >= n:
            break
    return (values + [""] * n)[:n]


def normalise(v):
    if v.startswith("text:") or v.startswith("#"):
        return v
    if v in ("TRUE", "FALSE"):
        return v
    try:
        return repr(float(v))
    except ValueError:
        return "text:" + v


def agree(a, b):
    try:
        x, y = float(a), float(b)
        return math.isclose(x, y, rel_tol=1e-9, abs_tol=1e-12)
    except ValueError:
        return a == b


def main():
    table = sys.argv[1]
    rows = read_table(table)
    known = {r["formula"] for r in rows}
    if len(sys.argv) > 2:
        with open(sys.argv[2]) as f:
            for line in f:
                line = line.strip()
                if line and line not in known:
                    rows.append(dict(formula=line, expected="", tolerance="", libreoffice="", gnumeric="", note=""))
                    known.add(line)
    formulas = [r["formula"] for r in rows]
    xls = os.path.splitext(table)[0] + ".xls"
    write_xls(xls, formulas)
    with tempfile.TemporaryDirectory() as tmp:
        g = gnumeric_values(xls, len(formulas), tmp)
        lo = libreoffice_values(xls, len(formulas), tmp)
    for r, gv, lv in zip(rows, g, lo):
        r["gnumeric"] = normalise(gv)
        r["libreoffice"] = normalise(lv)
        if not r["expected"]:
            r["expected"] = r["gnumeric"] if agree(r["gnumeric"].removeprefix("text:"),
                                                   r["libreoffice"].removeprefix("text:")) else "?"
    with open(table, "w") as f:
        f.write("# Expected results of worksheet functions over the cells of functions_inputs.tsv, each formula\n"
                "# in column T of its own row. libreoffice and gnumeric are what those programs compute from\n"
                "# the same cells (functionoracles.py); where they differ, the note says which rule decides.\n"
                "# tolerance: relative, 1e-9 when empty.\n")
        f.write("\t".join(HEADER) + "\n")
        for r in rows:
            f.write("\t".join(r[h] for h in HEADER) + "\n")


if __name__ == "__main__":
    main()
