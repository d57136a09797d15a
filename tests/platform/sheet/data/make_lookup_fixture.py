#!/usr/bin/python3
"""Writes lookup_functions.xls: the input sheets and, on sheet Calc, one formula a row in column A,
without stored results, as report generators write them (python3-xlwt). Formulas xlwt cannot write
(array constants, references through sheets, unions) are left out of the file; the test enters
them itself. With --oracles it also prints each formula beside the values LibreOffice and Gnumeric
compute (FODS input for LibreOffice where xlwt cannot write the formula).

Usage: make_lookup_fixture.py OUTDIR [--oracles]"""
import os
import subprocess
import sys
import tempfile

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def formulas():
    """The formulas of lookup_functions.tsv, in its order (Calc!A1 downwards)."""
    rows = []
    with open(os.path.join(HERE, 'lookup_functions.tsv'), encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            rows.append(line.rstrip('\n').split('\t')[0])
    return rows


def fill_inputs(book):
    calc = book.add_sheet('Calc')
    data = book.add_sheet('Data')
    quarters = [book.add_sheet(n) for n in ('Q1', 'Q2', 'Q3')]
    table = [['Name', 'Region', 'Sales', 'Units'],
             ['Alice', 'East', 100, 5], ['Bob', 'West', 250, 8], ['Carol', 'East', 175, 'n/a'],
             ['Dave', 'North', 300, 12], ['Eve', 'West', 125, 3], ['Alfred', 'East', 50, 7]]
    for r, row in enumerate(table):
        for c, v in enumerate(row):
            data.write(r, c, v)
    # Criteria ranges.
    for r, c, v in [(0, 5, 'Region'), (0, 6, 'Sales'), (1, 5, 'East'), (1, 6, '>60'),
                    (3, 5, 'Region'), (4, 5, 'West'), (5, 5, 'North'),
                    (0, 7, 'Name'), (1, 7, 'Al'), (0, 8, 'Units'), (1, 8, '>4'),
                    (7, 5, 'Sales'), (8, 5, '>275'), (7, 6, 'Sales'), (8, 6, '>1000'),
                    (10, 5, 'Region'), (10, 6, 'Sales'), (11, 5, 'East'), (11, 6, '>150'),
                    (12, 5, 'West'), (12, 6, '<200')]:
        data.write(r, c, v)
    # A sorted table (J1:L5) and a horizontal one (N1:R2).
    words = ['ten', 'twenty', 'thirty', 'forty', 'fifty']
    for i in range(5):
        data.write(i, 9, (i + 1) * 10)
        data.write(i, 10, words[i])
        data.write(i, 11, i + 1)
        data.write(0, 13 + i, i + 1)
        data.write(1, 13 + i, 'abcde'[i])
    # Matrices: T1:U2, W1:X2 and a singular one in Z1:AA2.
    for (r0, c0), m in [((0, 19), [[2, 1], [1, 3]]), ((0, 22), [[1, 2], [3, 4]]), ((0, 25), [[1, 2], [2, 4]])]:
        for r in range(2):
            for c in range(2):
                data.write(r0 + r, c0 + c, m[r][c])
    # Kinds of values in A10:A16 (A13 empty).
    data.write(9, 0, 'text')
    data.write(10, 0, True)
    data.write(11, 0, xlwt.Formula('NA()'))
    data.write(13, 0, 42)
    data.write(14, 0, '10')
    data.write(15, 0, xlwt.Formula('1/0'))
    # A subtotal inside the range another subtotal covers.
    data.write(8, 2, xlwt.Formula('SUBTOTAL(9,C2:C7)'))
    for q, sheet in enumerate(quarters):
        sheet.write(0, 0, 10 ** q)
        sheet.write(0, 1, 2 * 10 ** q)
        sheet.write(1, 0, 3 * 10 ** q)
        sheet.write(1, 1, 4 * 10 ** q)
    return calc


def first_field(line):
    import csv
    fields = next(csv.reader([line]), [''])
    return fields[0] if fields else ''


def main():
    out = sys.argv[1]
    book = xlwt.Workbook()
    calc = fill_inputs(book)
    # A mark beside the first formula, so that exports start at row 1 whichever formulas are left out.
    calc.write(0, 1, 'first row')
    skipped = []
    for i, f in enumerate(formulas()):
        try:
            calc.write(i, 0, xlwt.Formula(f))
        except Exception:
            skipped.append(i)
    path = os.path.join(out, 'lookup_functions.xls')
    book.save(path)
    print('written %s; %d formulas left for the test to enter' % (path, len(skipped)), file=sys.stderr)
    if '--oracles' not in sys.argv:
        return
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(['soffice', '--headless', '--convert-to', 'csv', '--outdir', tmp, path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        lo = open(os.path.join(tmp, 'lookup_functions.csv'), encoding='utf-8', errors='replace').read().splitlines()
        gn_path = os.path.join(tmp, 'gn.csv')
        subprocess.run(['ssconvert', '--recalc', '-O', 'sheet=Calc', path, gn_path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        gn = open(gn_path, encoding='utf-8', errors='replace').read().splitlines()
    for i, f in enumerate(formulas()):
        cell = lambda rows: first_field(rows[i]) if i < len(rows) else ''
        print('%s\t%s\t%s' % (f, '-' if i in skipped else cell(lo), '-' if i in skipped else cell(gn)))


if __name__ == '__main__':
    main()
