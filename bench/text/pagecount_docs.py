"""Writes the RTF documents that pagecount_compare.sh lays out: one of each kind a business plan
has (plain text, headings, tables, lists, headers and footers, pictures), each some pages long."""
import os
import struct
import sys
import zlib

WORDS = ("plan market cash growth sales product customer budget profit asset equity region "
         "service forecast margin capital loan staff premises supplier").split()
FONTS = (r"{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}{\f2\fmodern Courier New;}}")
PAGE = r"\paperw12240\paperh15840\margl1440\margr1440\margt1440\margb1440\headery720\footery720"


def sentence(n, words=60):
    return " ".join(WORDS[(n * 7 + i * 3) % len(WORDS)] for i in range(words)) + "."


def para(n, font=0, size=24, words=60, extra=""):
    return r"\pard\plain%s\f%d\fs%d %s\par" % (extra, font, size, sentence(n, words))


def png(width, height):
    raw = b"".join(b"\0" + b"".join(bytes((x % 256, y % 256, (x * y) % 256)) for x in range(width))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def document(body):
    return r"{\rtf1\ansi\deff0" + FONTS + PAGE + "\n" + "\n".join(body) + "\n}"


def plain(font):
    return [para(i, font) for i in range(60)]


def headings():
    body = []
    for i in range(40):
        if i % 4 == 0:
            body.append(r"\pard\plain\sb240\sa120\f1\fs32\b Section %d\b0\par" % (i // 4 + 1))
        body.append(para(i, 0, 24, 50, r"\sa120"))
    return body


def tables():
    body = [para(0)]
    cells = "".join(r"\cellx%d" % (2880 * (c + 1)) for c in range(3))
    for r in range(150):
        body.append(r"\trowd\trgaph108" + cells + r"\pard\intbl\plain\f1\fs20 Row %d\cell %s\cell %d\cell\row"
                    % (r, " ".join(WORDS[(r + j) % len(WORDS)] for j in range(6)), r * 1250))
    body.append(para(1))
    return body


def lists():
    body = []
    for i in range(120):
        body.append(r"\pard\plain\fi-360\li720\f0\fs24{\pntext\f1\'b7\tab}%s\par" % sentence(i, 25))
    return body


def headers_footers():
    hf = (r"{\header\pard\plain\qc\f1\fs20 Business plan, page {\field{\*\fldinst PAGE}}\par}"
          r"{\footer\pard\plain\qc\f1\fs20 Confidential\par}")
    return [hf] + [para(i) for i in range(60)]


def pictures():
    data = png(240, 160).hex()
    body = []
    for i in range(16):
        body.append(para(i, 0, 24, 80))
        body.append(r"\pard\plain\qc{\pict\pngblip\picw240\pich160\picwgoal3600\pichgoal2400 " + data + r"}\par")
    return body


def main():
    out = sys.argv[1]
    docs = {"plain-times": plain(0), "plain-arial": plain(1), "plain-courier": plain(2),
            "headings": headings(), "tables": tables(), "lists": lists(),
            "headers-footers": headers_footers(), "pictures": pictures()}
    for name, body in docs.items():
        with open(os.path.join(out, name + ".rtf"), "w", encoding="ascii") as f:
            f.write(document(body))


if __name__ == "__main__":
    main()
