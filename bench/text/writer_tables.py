"""Writes flat ODF documents with tables, as a business plan has them, into the folder given; by
hand, Writer turns them into RTF files of its own (soffice --headless --convert-to rtf *.fodt), whose
page counts in textconv and in Writer the table in README.md keeps."""
import sys, os
WORDS = ("plan market cash growth sales product customer budget profit asset equity region "
         "service forecast margin capital loan staff premises supplier overhead depreciation").split()
def sent(n, k=40):
    return " ".join(WORDS[(n * 7 + i * 3) % len(WORDS)] for i in range(k)) + "."
HEAD = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:styles>
<style:style style:name="Standard" style:family="paragraph"><style:text-properties style:font-name="Liberation Serif" fo:font-family="'Liberation Serif'" fo:font-size="12pt"/></style:style>
</office:styles>
<office:automatic-styles>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="8.5in" fo:page-height="11in" fo:margin-top="1in" fo:margin-bottom="1in" fo:margin-left="1in" fo:margin-right="1in"/></style:page-layout>
<style:style style:name="T1" style:family="table"><style:table-properties style:width="6.5in" table:align="left"/></style:style>
<style:style style:name="C1" style:family="table-cell"><style:table-cell-properties fo:padding="%(pad)s" fo:border="0.5pt solid #000000"/></style:style>
<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:margin-top="0in" fo:margin-bottom="%(sa)s"/><style:text-properties fo:font-size="%(cellpt)s"/></style:style>
<style:style style:name="P2" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:margin-top="0in" fo:margin-bottom="0.1in"/></style:style>
<style:style style:name="H" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:margin-top="0.17in" fo:margin-bottom="0.08in"/><style:text-properties fo:font-size="14pt" fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:text>
'''
TAIL = '</office:text></office:body></office:document>\n'
def esc(s): return s.replace("&", "&amp;").replace("<", "&lt;")
def cell(text, span=1, rows=1):
    a = ' table:number-columns-spanned="%d"' % span if span > 1 else ''
    a += ' table:number-rows-spanned="%d"' % rows if rows > 1 else ''
    return '<table:table-cell table:style-name="C1"%s><text:p text:style-name="P1">%s</text:p></table:table-cell>' % (a, esc(text))
COVERED = '<table:covered-table-cell/>'
def table(n, cols, rows, merged=False):
    out = ['<table:table table:name="T%d" table:style-name="T1"><table:table-column table:number-columns-repeated="%d"/>' % (n, cols)]
    labels = ["Overhead", "Depreciation", "Receivables", "Equipment", "Inventory", "Salaries", "Insurance"]
    for r in range(rows):
        cells = []
        c = 0
        while c < cols:
            if c == 0:
                if merged and r % 3 == 1:
                    cells.append(cell(labels[r % len(labels)] + " and other items", 1, 2)); c += 1; continue
                if merged and r % 3 == 2:
                    cells.append(COVERED); c += 1; continue
                cells.append(cell(labels[(r + n) % len(labels)] + (" costs" if r % 2 else ""))); c += 1; continue
            if merged and r % 4 == 0 and c == 1 and cols > 3:
                cells.append(cell("%d,%03d merged" % (12 + r, (r * 37) % 1000), 2)); cells.append(COVERED); c += 2; continue
            cells.append(cell("%d,%03d" % (12 + r * c, (r * 37 + c) % 1000))); c += 1
        out.append('<table:table-row>' + ''.join(cells) + '</table:table-row>')
    out.append('</table:table>')
    return '\n'.join(out)
def doc(name, sections, cols, rows, merged=False, pad="0.04in", sa="0.04in", cellpt="10pt"):
    body = []
    for s in range(sections):
        body.append('<text:p text:style-name="H">Section %d</text:p>' % (s + 1))
        for p in range(3):
            body.append('<text:p text:style-name="P2">%s</text:p>' % sent(s * 3 + p, 50 + p * 10))
        body.append(table(s, cols, rows, merged))
        body.append('<text:p text:style-name="P2"/>')
    open(name + ".fodt", "w").write(HEAD % {"pad": pad, "sa": sa, "cellpt": cellpt} + "\n".join(body) + TAIL)
os.chdir(sys.argv[1])
doc("wide-tables", 25, 4, 8)
doc("narrow-cells", 25, 7, 6)
doc("merged-cells", 25, 5, 9, merged=True)
doc("long-table", 2, 3, 150)
doc("padded-cells", 25, 5, 6, pad="0.1in", sa="0.08in", cellpt="11pt")
