#pragma once

#include <QByteArray>
#include <QFont>
#include <QStringList>

namespace wp {

// Word processors space a font's lines by its horizontal header (ascent, descent and line gap).
// Qt takes the ascent and descent of the font's OS/2 table instead where it has Windows figures,
// and for most fonts the two agree. Where they do not — the URW fonts that stand in for Times,
// Helvetica, Courier and Palatino give 1.33 em against the header's 1.2 — every line here was
// taller than in the program that wrote the document, and its pages broke sooner. For a name
// that is not a family of this system but stands for one that disagrees, each of that family's
// style files is registered under the name itself with its Windows figures set to the header's;
// Qt then finds the name and spaces its lines as other programs do. Names already seen, real
// families and families that agree are left alone; nothing happens without a Gui application.
// Must run before the name is first laid out: Qt keeps the font it found for a name.
void useHeaderLineMetrics(const QStringList &names);

// The family fontconfig finds for a document's font name (empty when it finds none).
QString matchedFamily(const QString &name);

// One font file's bytes with the OS/2 table's Windows ascent and descent set to the horizontal
// header's and the family renamed `family` (the style name kept); empty when the data is not a
// single sfnt font with both tables. `needed` tells whether the figures differed.
QByteArray withHeaderLineMetrics(const QByteArray &font, const QString &family, bool *needed = nullptr);

// A family of its own for the face `font` is drawn in: the same glyphs, but a line holding them
// reaches `ascent` times as far above the baseline and `descent` times as far below, with `gap`
// times the line gap. Qt gives a line the largest ascent, descent and gap of the faces on it,
// read from the face's OS/2 Windows figures and its header's gap (its OS/2 typographic figures
// where the face asks for those): those are the ones scaled. The header's ascent and descent,
// which PDF readers take for the text's box, stay. Registered once for each face and set of
// figures, each a copy of its font: no more after a few dozen. Empty where the face's tables
// cannot be had, past that bound, or without a Gui application.
QString roomyFamily(const QFont &font, qreal ascent, qreal descent, qreal gap);

// For a family Qt draws from its Type 1 files, whose lines are then as high as their glyphs' box
// (1.34 em for the URW fonts), and which has OpenType files too: a family of its own of those
// OpenType faces with the header's line figures (1.2 em), by which Writer spaces the family's
// lines. Registered once; empty where the family has no such files, or without a Gui application.
QString headerLinesFamily(const QString &family);

// The height in twips Writer gives a single-spaced line of `font` alone, at its point size; 0 where
// it is not known (a face without the tables, one that asks for its typographic figures, a font
// sized in pixels). Writer takes the horizontal header's ascent, descent and line gap, rounds each
// to 1/8640 inch, then rounds ascent and descent together, and the gap apart, to whole twips: a
// 10-point Liberation Serif line is 231 twips where the figures alone give 229.98.
int writerLineHeight(const QFont &font);
// The same from a face's figures (in its units, the descent below the baseline positive).
int writerLineHeight(qreal points, int unitsPerEm, int ascent, int descent, int gap);

} // namespace wp
