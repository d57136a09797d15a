#!/usr/bin/env python3
"""Checks of the document generator: what its markup gives, and the faults it refuses."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mkrtf  # noqa: E402


def rtf(source):
    return mkrtf.convert("T.RTF", "@title T\n" + source)


class Output(unittest.TestCase):
    CASES = [
        # source, text that the RTF must hold
        ("a {b} \\\\c", "a \\{b\\} \\\\c"),
        ("café – “quoted”", "caf\\'e9 \\'96 \\'93quoted\\'94"),
        ("2 − 1", "2 \\u8722 ? 1"),
        ("**bold** and *italic*", "{\\f0\\fs22\\b bold}{\\f0\\fs22  and }{\\f0\\fs22\\i italic}"),
        ("@prompts\n[Your name]", "\\cf3 [Your name]}"),
        ("line one \\\nline two", "line one}\\line {\\f0\\fs22 line two"),
        ("@anchor ASS\n# Assumptions", "{\\*\\bkmkstart ASS}{\\*\\bkmkend ASS}{\\f1\\fs28"),
        ("@page\ntext", "\\pard\\pagebb\\ql"),
        ("> boxed", "\\brdrt\\brdrs\\brdrw10\\brsp100\\brdrl"),
        ("1. one\n2. two", "{\\listtext\\f0\\fs22 2.\\tab}"),
        ("- a\n  - b", "\\ls2\\ilvl0\\li720"),
        ("@table 2 1.5r\n| A | B |\n|---|---|\n| x | 1 |\n@end", "\\trhdr"),
        ("@table 2 1.5r\n| A | B |\n| x | 1 |\n@end", "\\cellx2880"),
        ("@table plain 2 2\n| a | b |\n@end", "\\trleft0\\cellx2880\\cellx5760"),
        ("@header Left | Right", "{\\header \\pard\\ql\\tqr\\tx9360"),
    ]

    def test_cases(self):
        for source, expected in self.CASES:
            with self.subTest(source=source):
                self.assertIn(expected, rtf(source))

    def test_brackets_are_plain_without_prompts(self):
        self.assertNotIn("\\cf3", rtf("[not a prompt]"))

    def test_output_is_ascii_and_page_is_letter(self):
        out = rtf("Ünïcödé ✓")
        out.encode("ascii")
        self.assertIn("\\paperw12240\\paperh15840\\margl1440\\margr1440", out)


class Faults(unittest.TestCase):
    CASES = [
        # source (after the title), message
        ("**open", "unclosed bold"),
        ("@nosuch", "unknown directive @nosuch"),
        ("@table 2\n| a | b |\n@end", "a table row has 2 cells, the table 1 columns"),
        ("@table 4 4\n| a | b |\n@end", "wider than the page body"),
        ("@table 2\n| a |\n", "@table without @end"),
        ("@table 2x\n| a |\n@end", "bad column width"),
        ("@anchor 1A\ntext", "an anchor is a letter"),
        ("@anchor A\n@anchor A\ntext", "anchor A twice"),
        ("text\n@page", "at the end of the document"),
        ("@title again", "a second @title"),
        ("@doctitle again", "a second @title"),
    ]

    def test_cases(self):
        for source, message in self.CASES:
            with self.subTest(source=source):
                with self.assertRaises(mkrtf.MarkupError) as e:
                    rtf(source)
                self.assertIn(message, str(e.exception))

    def test_info_title_alone(self):
        out = mkrtf.convert("T.RTF", "@doctitle Compiled\n@header A | B")
        self.assertIn("{\\info{\\title Compiled}}", out)
        self.assertNotIn("Compiled\\par", out)

    def test_no_title(self):
        with self.assertRaisesRegex(mkrtf.MarkupError, "no @title"):
            mkrtf.convert("T.RTF", "text")


if __name__ == "__main__":
    unittest.main()
