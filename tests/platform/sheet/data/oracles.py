#!/usr/bin/python3
"""Computes the formulas of a function table with two independent spreadsheet programs.

    oracles.py TABLE.tsv [--xls OUT.xls] [--ours SHEETCONV]

A table holds input cells ("@B3<TAB>entry"; an entry "'text" is a text, TRUE/FALSE a truth
value, "#N/A" an error, anything else a number) and cases ("formula<TAB>expected<TAB>note").
The script writes the inputs and formulas to an .xls without stored results (python3-xlwt),
recalculates it with LibreOffice (soffice) and Gnumeric (ssconvert --recalc), and prints one line
a case: the expected value, both programs' values, and our own when sheetconv is given. Lines
where the expected value differs from an agreeing pair of references are marked "!", lines
where the two references differ "?". --xls keeps the file (the test fixture).

python3-xlwt cannot write array constants, omitted arguments or TRUE(); such rows show
"(not written)" here. The array rows were computed by both programs from a CSV of the formulas
(ssconvert --recalc f.csv; soffice --infilter=CSV... --convert-to xls, then to csv).
"""
import csv
import os
import subprocess
import sys
import tempfile

import xlwt

FORMULA_COL = 10  # column K


def cell_of(ref):
    col = 0
    i = 0
    while ref[i].isalpha():
        col = col * 26 + ord(ref[i].upper()) - 64
        i += 1
    return int(ref[i:]) - 1, col - 1


def read_table(path):
    inputs, cases = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if parts[0].startswith("@"):
                inputs.append((parts[0][1:], parts[1] if len(parts) > 1 else ""))
            else:
                cases.append((parts[0], parts[1] if len(parts) > 1 else "", parts[2] if len(parts) > 2 else ""))
    return inputs, cases


ERRORS = {"#NULL!": 0x00, "#DIV/0!": 0x07, "#VALUE!": 0x0F, "#REF!": 0x17, "#NAME?": 0x1D, "#NUM!": 0x24, "#N/A": 0x2A}


def write_xls(inputs, cases, path):
    wb = xlwt.Workbook()
    ws = wb.add_sheet("Sheet1")
    for ref, entry in inputs:
        r, c = cell_of(ref)
        if entry.startswith("'"):
            ws.write(r, c, entry[1:])
        elif entry in ("TRUE", "FALSE"):
            ws.write(r, c, entry == "TRUE")
        elif entry in ERRORS:
            ws.row(r).set_cell_error(c, ERRORS[entry])
        else:
            ws.write(r, c, float(entry))
    for i, (formula, _, _) in enumerate(cases):
        try:
            ws.write(i, FORMULA_COL, xlwt.Formula(formula))
        except Exception as e:  # the writer's own parser refuses a few forms
            print(f"xlwt cannot write {formula}: {e}", file=sys.stderr)
            ws.write(i, FORMULA_COL, "(not written)")
    wb.save(path)


def column_of(csv_path):
    with open(csv_path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    return [row[FORMULA_COL] if len(row) > FORMULA_COL else "" for row in rows]


def libreoffice(xls, tmp):
    env = dict(os.environ, HOME=tmp)
    subprocess.run(["soffice", "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false",
                    "--outdir", tmp, xls], env=env, check=True, capture_output=True)
    return column_of(os.path.join(tmp, os.path.splitext(os.path.basename(xls))[0] + ".csv"))


def gnumeric(xls, tmp):
    out = os.path.join(tmp, "gnumeric.csv")
    subprocess.run(["ssconvert", "--recalc", "-T", "Gnumeric_stf:stf_assistant", "-O", "format=raw", xls, out],
                   check=True, capture_output=True)
    return column_of(out)


def ours(sheetconv, xls, tmp):
    out = os.path.join(tmp, "ours.csv")
    subprocess.run([sheetconv, xls, out, "--raw"], check=True, capture_output=True)
    return column_of(out)


# LibreOffice's own error numbers, as the error values the other programs show; truth values it
# writes as 1 and 0.
LIBREOFFICE_ERRORS = {"Err:502": "#NUM!", "Err:523": "#NUM!", "Err:504": "#VALUE!"}


def same(a, b):
    a, b = LIBREOFFICE_ERRORS.get(a, a), LIBREOFFICE_ERRORS.get(b, b)
    if a == b:
        return True
    bools = {"TRUE": "1", "FALSE": "0"}
    if bools.get(a.upper(), a) == bools.get(b.upper(), b):
        return True
    try:
        x, y = float(a), float(b)
    except ValueError:
        return a.upper() == b.upper() and a.upper() in ("TRUE", "FALSE")
    return abs(x - y) <= 1e-9 * max(1.0, abs(x), abs(y))


def plain(expected):
    # The table's spelling of an expected value, as a CSV would show it.
    if expected.startswith('"') and expected.endswith('"') and len(expected) >= 2:
        return expected[1:-1]
    return expected


def typed(v):
    try:
        float(v)
        return v
    except ValueError:
        pass
    if v.upper() in ("TRUE", "FALSE") or v in ERRORS:
        return v.upper()
    return '"' + v + '"'


def main():
    args = sys.argv[1:]
    table = args[0]
    keep = args[args.index("--xls") + 1] if "--xls" in args else None
    sheetconv = args[args.index("--ours") + 1] if "--ours" in args else None
    fill = "--fill" in args
    inputs, cases = read_table(table)
    with tempfile.TemporaryDirectory() as tmp:
        xls = keep or os.path.join(tmp, "table.xls")
        write_xls(inputs, cases, xls)
        lo, gn = libreoffice(xls, tmp), gnumeric(xls, tmp)
        us = ours(sheetconv, xls, tmp) if sheetconv else None
    pad = lambda col, i: col[i] if i < len(col) else ""
    if fill:
        # Prints the table again with empty expected values taken from agreeing references.
        with open(table, encoding="utf-8") as f:
            lines = f.read().split("\n")
        i = 0
        for line in lines:
            parts = line.split("\t")
            if line and not line.startswith("#") and not line.startswith("@"):
                if len(parts) < 2 or parts[1] == "":
                    l, g = pad(lo, i), pad(gn, i)
                    value = typed(g) if same(l, g) else f"?lo={l}|gn={g}"
                    parts = [parts[0], value] + parts[2:]
                i += 1
            print("\t".join(parts))
        return
    for i, (formula, expected, note) in enumerate(cases):
        l, g = pad(lo, i), pad(gn, i)
        mark = " "
        if not same(l, g):
            mark = "?"
        elif not same(plain(expected), l):
            mark = "!"
        line = f"{mark} {formula}\texp={expected}\tlo={l}\tgn={g}"
        if us is not None:
            u = pad(us, i)
            line += f"\tours={u}" + ("" if same(plain(expected), u) else " <<")
        print(line)


if __name__ == "__main__":
    main()
