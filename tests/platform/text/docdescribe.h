/*
 * Turns a document model into a list of strings, so that two documents compare equal exactly when
 * their lines match. describe writes the page setup and header and footer flags first, then one
 * line per stylesheet entry, then each header or footer story that is present, and the body last.
 * describeFrame walks a frame's blocks and tables in order, handing each paragraph to
 * describeBlock, which in turn hands each run's character format to describeChar. Lengths pass
 * through wp::pxToTwips and the wp indent and spacing helpers, so that equal values in twips read
 * the same.
 */
#pragma once
// A canonical description of everything the document model keeps, so that two documents can be
// compared attribute by attribute in round-trip tests.
#include "platform/text/paragraphformats.h"
#include "platform/text/textdocument.h"
#include "platform/text/textformats.h"
#include "platform/text/units.h"

#include <QCryptographicHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace testing {

// Encodes a character format as {family size flags}. A missing family or size falls back to the
// document's default font, so an unset value and one equal to the default read alike; bold is any
// weight from DemiBold up.
inline QString describeChar(const QTextCharFormat &f, const QTextDocument *doc)
{
    QString family;
    const QStringList fams = f.fontFamilies().toStringList();
    family = fams.isEmpty() ? doc->defaultFont().family() : fams.first();
    // A superscript's or subscript's own size, not the smaller one it is drawn at.
    const double pt = f.fontPointSize() > 0 ? wp::ownPointSize(f) : doc->defaultFont().pointSizeF();
    QString s = QStringLiteral("{%1 %2").arg(family).arg(pt);
    if (f.fontWeight() >= QFont::DemiBold)
        s += QStringLiteral(" b");
    if (f.fontItalic())
        s += QStringLiteral(" i");
    if (f.fontUnderline())
        s += QStringLiteral(" u");
    if (f.fontStrikeOut())
        s += QStringLiteral(" s");
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        s += QStringLiteral(" fg") + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        s += QStringLiteral(" bg") + f.background().color().name();
    // Both Qt's vertical alignment and wp::ScriptProperty mark a script, positive as sup and
    // negative as sub, so a format whose two disagree prints both.
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript || f.intProperty(wp::ScriptProperty) > 0)
        s += QStringLiteral(" sup");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript || f.intProperty(wp::ScriptProperty) < 0)
        s += QStringLiteral(" sub");
    if (f.hasProperty(wp::CharacterStyleProperty))
        s += QStringLiteral(" cs%1").arg(f.intProperty(wp::CharacterStyleProperty));
    // Formats kept for other word processors, where a run has them.
    for (const int p : {wp::CharEffectsProperty, wp::HighlightProperty, wp::CharDirectionProperty,
                        wp::AssociatedFontProperty, wp::AssociatedCharsetProperty, wp::AssociatedSizeProperty,
                        wp::AssociatedLanguageProperty, wp::FontCharsetProperty})
        if (f.hasProperty(p))
            s += QStringLiteral(" p%1=%2").arg(p - wp::CharEffectsProperty).arg(f.property(p).toString());
    return s + QLatin1Char('}');
}

// Encodes a paragraph as P[...] holding its formats, with spacing first passed through
// wp::userSpacing. After that come the mark of an empty paragraph, each run's character format
// followed by its text, and pictures as IMG.
inline QString describeBlock(const wp::TextDocument &d, const QTextBlock &b)
{
    const QTextBlockFormat f = wp::userSpacing(b.blockFormat());
    // Only the horizontal alignment bits are kept, and AlignAbsolute is dropped, so absolute and
    // ordinary left or right alignment read alike.
    QString s = QStringLiteral("P[a%1 li%2 ri%3 fi%4 sb%5 sa%6")
                    .arg(int(f.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute))
                    .arg(wp::leftIndent(f))
                    .arg(wp::rightIndent(f))
                    .arg(wp::firstIndent(f))
                    .arg(wp::spaceBefore(f))
                    .arg(wp::spaceAfter(f));
    if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
        s += QStringLiteral(" lh%1/%2").arg(f.lineHeightType()).arg(f.lineHeight(), 0, 'f', 1);
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        s += QStringLiteral(" pb");
    for (const auto &t : wp::marginTabs(f)) // the document's own, from the margin
        s += QStringLiteral(" tab%1/%2").arg(wp::pxToTwips(t.position)).arg(int(t.type));
    // A FrameStyleProperty of 0, or none at all, adds nothing; the line width and distance are
    // shown only alongside a style.
    if (int style = f.intProperty(wp::FrameStyleProperty))
        s += QStringLiteral(" frame%1/%2/%3")
                 .arg(style)
                 .arg(f.intProperty(wp::FrameLineWidthProperty))
                 .arg(f.intProperty(wp::FrameDistanceProperty));
    if (f.hasProperty(wp::ParagraphStyleProperty))
        s += QStringLiteral(" s%1").arg(f.intProperty(wp::ParagraphStyleProperty));
    if (f.hasProperty(wp::OutlineLevelProperty))
        s += QStringLiteral(" outline%1").arg(f.intProperty(wp::OutlineLevelProperty));
    if (b.textList())
        s += QStringLiteral(" list%1 %2").arg(int(b.textList()->format().style())).arg(b.textList()->itemText(b));
    s += QStringLiteral("] ");
    if (b.length() == 1) // an empty paragraph's format, which typed text takes
        s += QStringLiteral("mark") + describeChar(b.charFormat(), b.document());
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        // A picture reads as its shown size in twips, the format the document recorded for its
        // name, and the stored image's pixel size; a missing resource gives 0x0.
        if (fr.charFormat().isImageFormat()) {
            const QTextImageFormat im = fr.charFormat().toImageFormat();
            const QImage img = b.document()->resource(QTextDocument::ImageResource, QUrl(im.name())).value<QImage>();
            s += QStringLiteral("IMG(%1x%2 %3 %4x%5)")
                     .arg(wp::pxToTwips(im.width()))
                     .arg(wp::pxToTwips(im.height()))
                     .arg(d.pictureFormat(im.name()))
                     .arg(img.width())
                     .arg(img.height());
            continue;
        }
        s += describeChar(fr.charFormat(), b.document()) + fr.text();
    }
    return s;
}

// Walks a frame's direct children in order. A block becomes one line, and a table becomes a T line
// followed, for each cell, by lines for its border sides, table style and blocks, tagged C
// row,col; a child frame that is not a table adds nothing.
inline void describeFrame(const wp::TextDocument &d, QTextFrame *frame, QStringList &out)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *t = qobject_cast<QTextTable *>(child)) {
                const QTextTableFormat tf = t->format();
                QString w;
                for (const auto &l : tf.columnWidthConstraints())
                    w += QString::number(wp::pxToTwips(l.rawValue())) + QLatin1Char(',');
                out << QStringLiteral("T[%1x%2 borders%3 w%4]")
                           .arg(t->rows())
                           .arg(t->columns())
                           .arg(tf.boolProperty(wp::TableBordersProperty))
                           .arg(w);
                // cellAt returns the cell that covers a position, so a merged cell's lines repeat
                // under each row and column it spans.
                for (int r = 0; r < t->rows(); ++r)
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell cell = t->cellAt(r, c);
                        // Border sides are listed only when some are set.
                        if (const int sides = wp::cellBorderSides(cell.format().toTableCellFormat()))
                            out << QStringLiteral("  C%1,%2 sides%3").arg(r).arg(c).arg(sides);
                        if (cell.format().hasProperty(wp::RowTableStyleProperty))
                            out << QStringLiteral("  C%1,%2 ts%3")
                                       .arg(r)
                                       .arg(c)
                                       .arg(cell.format().intProperty(wp::RowTableStyleProperty));
                        for (auto ci = cell.begin(); !ci.atEnd(); ++ci)
                            if (ci.currentBlock().isValid())
                                out << QStringLiteral("  C%1,%2 ").arg(r).arg(c) + describeBlock(d, ci.currentBlock());
                    }
            }
        } else if (it.currentBlock().isValid()) {
            out << describeBlock(d, it.currentBlock());
        }
    }
}

inline QStringList describe(wp::TextDocument &d)
{
    QStringList out;
    const wp::PageSetup &p = d.pageSetup();
    // Size, margins as left, top, right and bottom, then the header and footer positions, all as
    // the PageSetup holds them.
    out << QStringLiteral("page %1x%2 m%3,%4,%5,%6 h%7 f%8")
               .arg(p.width)
               .arg(p.height)
               .arg(p.left)
               .arg(p.top)
               .arg(p.right)
               .arg(p.bottom)
               .arg(p.headerY)
               .arg(p.footerY);
    out << QStringLiteral("flags %1").arg(d.headerFooterFlags());
    // The stylesheet: each entry's kind, number, name, based-on and next style, and formats.
    for (const wp::ParagraphStyle &s : d.paragraphStyles()) {
        // Each table word prints as a backslash and its name, followed by its color name, its
        // value when one is given, or nothing.
        QString words;
        for (const wp::StyleWord &w : s.tableWords)
            words += QLatin1Char('\\') + QString::fromLatin1(w.name) +
                     (w.isColor ? w.color.name()
                      : w.given ? QString::number(w.value)
                                : QString());
        out << QStringLiteral("style %1 %2 %3 %4 %5 ")
                       .arg(int(s.kind))
                       .arg(s.number)
                       .arg(s.name)
                       .arg(s.basedOn)
                       .arg(s.next) +
                   words + QLatin1Char(' ') + describeChar(s.chars, d.body());
    }
    // Flags 1, 2, 4 and 8 each select one header or footer story. Only those set in
    // headerFooterFlags are described, in this fixed order, each after its story line.
    for (int flag : {1, 2, 4, 8}) {
        if (!(d.headerFooterFlags() & flag))
            continue;
        out << QStringLiteral("story %1").arg(flag);
        describeFrame(d, d.headerFooter(flag)->rootFrame(), out);
    }
    out << QStringLiteral("body");
    describeFrame(d, d.body()->rootFrame(), out);
    return out;
}

} // namespace testing
