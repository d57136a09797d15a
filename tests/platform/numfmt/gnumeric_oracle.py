#!/usr/bin/env python3
"""Prints what Gnumeric's TEXT() shows for each "value<TAB>code" line of standard input.

The expected texts of tst_numberformat's format table came from this:
    printf '1234.5\t#,##0.00\n' | python3 gnumeric_oracle.py
needs ssconvert (Debian package gnumeric); not run by the tests.
"""
import csv
import os
import subprocess
import sys
import tempfile


def main():
    cases = [line.rstrip("\n").split("\t", 1) for line in sys.stdin if "\t" in line]
    with tempfile.TemporaryDirectory() as tmp:
        src, out = os.path.join(tmp, "in.csv"), os.path.join(tmp, "out.csv")
        with open(src, "w", newline="") as f:
            w = csv.writer(f, quoting=csv.QUOTE_ALL)
            for value, code in cases:
                # Quotes inside the code go in through CHAR(34): the CSV import reads "" as text.
                literal = "&CHAR(34)&".join('"%s"' % part for part in code.split('"'))
                w.writerow(["=TEXT(%s,%s)" % (value, literal)])
        subprocess.run(["ssconvert", src, out], check=True, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, LANG="C.UTF-8"))
        with open(out, newline="") as f:
            results = [row[0] if row else "" for row in csv.reader(f)]
    for (value, code), text in zip(cases, results):
        print("%s\t%s\t%s" % (value, code, text))


if __name__ == "__main__":
    main()
