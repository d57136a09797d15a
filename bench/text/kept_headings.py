#!/usr/bin/env python3
"""By hand, not a test: headings kept with the paragraph kept whole under them, laid out here and
by LibreOffice Writer, compared page by page.

    kept_headings.py write N OUT.rtf [SPACED]   N sections; every third has a second heading;
                                                 SPACED gives the paragraphs 12 points after
    kept_headings.py compare WRITER.pdf OURS.pdf  each page's first word, and headings left
                                                 alone at a page foot, side by side

Make the PDFs with `soffice --headless --convert-to pdf OUT.rtf` and `textconv OUT.rtf OURS.pdf`.
"""
import html
import re
import subprocess
import sys


def write(n, out, spaced):
    rtf = ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
           "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n")
    words = "Words of a paragraph under a heading, long enough to take a few lines of the page. "
    for i in range(n):
        rtf += "\\pard\\keepn\\sa120\\b\\fs28 Heading %d\\par\n" % i
        if i % 3 == 1:
            rtf += "\\pard\\keepn\\sa60\\i\\fs24 Sub %d\\par\n" % i
        rtf += "\\pard\\plain\\keep%s\\fs24 " % ("\\sa240" if spaced else "")
        rtf += words * (3 + i % 7) + "P%d\\par\n" % i
    with open(out, "w") as f:
        f.write(rtf + "}")


def pages(pdf):
    """Each page's first word (with the heading's number) and whether it ends with a heading."""
    text = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True, check=True).stdout
    result = []
    for page in text.split("<page ")[1:]:
        words = [(float(y), html.unescape(w)) for y, w in re.findall(r'yMin="([\d.]+)"[^>]*>([^<]*)</word>', page)]
        if not words:
            result.append(("?", False))
            continue
        first = words[0][1] + (" " + words[1][1] if words[0][1] in ("Heading", "Sub") and len(words) > 1 else "")
        last_y = max(y for y, _ in words)
        last_line = [w for y, w in words if abs(y - last_y) < 1]
        result.append((first, last_line[0] in ("Heading", "Sub")))
    return result


def compare(writer, ours):
    a, b = pages(writer), pages(ours)
    print("pages: Writer %d, here %d; headings alone at a page foot: Writer %d, here %d"
          % (len(a), len(b), sum(x[1] for x in a), sum(x[1] for x in b)))
    differ = 0
    for i in range(max(len(a), len(b))):
        x = a[i][0] if i < len(a) else "-"
        y = b[i][0] if i < len(b) else "-"
        if x != y:
            differ += 1
            print("page %d: Writer %s, here %s" % (i + 1, x, y))
    print("pages beginning with another word than Writer's: %d" % differ)


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "write":
        write(int(sys.argv[2]), sys.argv[3], len(sys.argv) > 4)
    elif len(sys.argv) == 4 and sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
