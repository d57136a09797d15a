#!/usr/bin/python3
"""Computes the array formulas of tst_sheetarrayformulas.cpp with LibreOffice and Gnumeric.

    arrayformula_oracles.py [TEST.cpp]

Reads the table kArrayCases from the test, writes one sheet per case to an .xlsx without stored
results (the test's fixture, and the formula entered as an array over its range), recalculates it
with LibreOffice (soffice --convert-to csv) and Gnumeric (ssconvert --recalc), and prints each
case with the test's expected values and both programs'; "!" marks a disagreement. LibreOffice's
Err:502 (invalid argument) counts as #NUM!.
"""
import ast
import csv
import os
import re
import subprocess
import sys
import tempfile
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

# The fixture of fillBook: A1:A3 1,2,3; B1:B3 4,5,6; A5:C5 1,2,3; D1:E2 1,2;3,4.
FIXTURE = {(1, 4): 1, (1, 5): 2, (2, 4): 3, (2, 5): 4}
for _r in range(1, 4):
    FIXTURE[(_r, 1)] = _r
    FIXTURE[(_r, 2)] = _r + 3
    FIXTURE[(5, _r)] = _r


def read_cases(path):
    text = open(path, encoding='utf-8').read()
    table = text[text.index('kArrayCases[] = {'):]
    table = table[:table.index('\n};')]
    cases = []
    for line in table.splitlines():
        parts = re.findall(r'"(?:[^"\\]|\\.)*"', line)
        if len(parts) == 4:
            cases.append([ast.literal_eval(p) for p in parts])
    return cases


def column_name(n):
    s = ''
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def parse_cell(ref):
    m = re.match(r'([A-Z]+)(\d+)$', ref)
    c = 0
    for ch in m.group(1):
        c = c * 26 + ord(ch) - 64
    return int(m.group(2)), c


def parse_area(area):
    a, _, b = area.partition(':')
    return parse_cell(a) + parse_cell(b or a)


def sheet_xml(area, formula):
    r1, c1, r2, c2 = parse_area(area)
    rows = {}
    for (r, c), v in FIXTURE.items():
        rows.setdefault(r, {})[c] = '<c r="%s%d"><v>%s</v></c>' % (column_name(c), r, v)
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            ref = '%s%d' % (column_name(c), r)
            if (r, c) == (r1, c1):
                cell = '<c r="%s"><f t="array" ref="%s">%s</f></c>' % (ref, area, escape(formula.lstrip('=')))
            else:
                cell = '<c r="%s"/>' % ref
            rows.setdefault(r, {})[c] = cell
    body = ''.join('<row r="%d">%s</row>' % (r, ''.join(cells[c] for c in sorted(cells)))
                   for r, cells in sorted(rows.items()))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet '
            'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' % body)


def write_xlsx(path, cases):
    main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
    rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    pkg = 'http://schemas.openxmlformats.org/package/2006'
    n = len(cases)
    head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    with zipfile.ZipFile(path, 'w') as z:
        z.writestr('[Content_Types].xml', head + '<Types xmlns="%s/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/'
                   'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' % pkg +
                   ''.join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/'
                           'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1)
                           for i in range(n)) + '</Types>')
        z.writestr('_rels/.rels', head + '<Relationships xmlns="%s/relationships"><Relationship Id="rId1" '
                   'Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (pkg, rel))
        z.writestr('xl/workbook.xml', head + '<workbook xmlns="%s" xmlns:r="%s"><sheets>' % (main, rel) +
                   ''.join('<sheet name="S%d" sheetId="%d" r:id="rId%d"/>' % (i + 1, i + 1, i + 1) for i in range(n)) +
                   '</sheets></workbook>')
        z.writestr('xl/_rels/workbook.xml.rels', head + '<Relationships xmlns="%s/relationships">' % pkg +
                   ''.join('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                           % (i + 1, rel, i + 1) for i in range(n)) + '</Relationships>')
        for i, case in enumerate(cases):
            z.writestr('xl/worksheets/sheet%d.xml' % (i + 1), sheet_xml(case[1], case[2]))


def shown(v):
    try:
        return '%.15g' % float(v)
    except ValueError:
        return '#NUM!' if v == 'Err:502' else v


def area_values(rows, area):
    r1, c1, r2, c2 = parse_area(area)
    get = lambda r, c: shown(rows[r - 1][c - 1]) if r <= len(rows) and c <= len(rows[r - 1]) else ''
    return ';'.join(','.join(get(r, c) for c in range(c1, c2 + 1)) for r in range(r1, r2 + 1))


def main():
    cases = read_cases(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(HERE, '..', 'tst_sheetarrayformulas.cpp'))
    with tempfile.TemporaryDirectory() as tmp:
        book = os.path.join(tmp, 'arrays.xlsx')
        write_xlsx(book, cases)
        subprocess.run(['soffice', '--headless', '--convert-to',
                        'csv:Text - txt - csv (StarCalc):44,34,UTF8,1,,0,false,true,false,false,false,-1',
                        '--outdir', tmp, book], check=True, capture_output=True)
        subprocess.run(['ssconvert', '--recalc', '-S', book, os.path.join(tmp, 'gn_%n.csv')],
                       check=True, capture_output=True)
        for i, (name, area, formula, expected) in enumerate(cases):
            lo = area_values(list(csv.reader(open(os.path.join(tmp, 'arrays-S%d.csv' % (i + 1))))), area)
            gn = area_values(list(csv.reader(open(os.path.join(tmp, 'gn_%d.csv' % i)))), area)
            mark = ' ' if lo == gn == expected else '!'
            print('%s %-28s %-6s %-24s expected %s | LibreOffice %s | Gnumeric %s'
                  % (mark, name, area, formula, expected, lo, gn))


if __name__ == '__main__':
    main()
