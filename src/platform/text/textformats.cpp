#include "textformats.h"

#include "linemetrics.h"
#include "listnumbers.h"
#include "pagefields.h"
#include "paragraphformats.h"
#include "textdocument.h"
#include "units.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <vector>

namespace wp {

void setBoldEverywhere(QTextCharFormat &format, bool on)
{
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    format.setProperty(AssociatedBoldProperty, on);
}

void setItalicEverywhere(QTextCharFormat &format, bool on)
{
    format.setFontItalic(on);
    format.setProperty(AssociatedItalicProperty, on);
}

void setUnderlineKind(QTextCharFormat &format, int kind)
{
    format.clearProperty(UnderlineKindProperty);
    switch (kind) {
    case UnderlineNone:
        format.setUnderlineStyle(QTextCharFormat::NoUnderline);
        break;
    case UnderlineDotted:
        format.setUnderlineStyle(QTextCharFormat::DotLine);
        break;
    case UnderlineDash:
        format.setUnderlineStyle(QTextCharFormat::DashUnderline);
        break;
    case UnderlineDashDot:
        format.setUnderlineStyle(QTextCharFormat::DashDotLine);
        break;
    case UnderlineDashDotDot:
        format.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
        break;
    case UnderlineWave:
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        break;
    default:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        if (kind > UnderlineSingle && kind < kUnderlineKinds)
            format.setProperty(UnderlineKindProperty, kind);
        break;
    }
}

int underlineKind(const QTextCharFormat &format)
{
    switch (format.underlineStyle()) {
    case QTextCharFormat::NoUnderline:
        return UnderlineNone;
    case QTextCharFormat::DotLine:
        return UnderlineDotted;
    case QTextCharFormat::DashUnderline:
        return UnderlineDash;
    case QTextCharFormat::DashDotLine:
        return UnderlineDashDot;
    case QTextCharFormat::DashDotDotLine:
        return UnderlineDashDotDot;
    case QTextCharFormat::WaveUnderline:
        return UnderlineWave;
    case QTextCharFormat::SingleUnderline: {
        const int kind = format.intProperty(UnderlineKindProperty);
        return kind > UnderlineSingle && kind < kUnderlineKinds ? kind : UnderlineSingle;
    }
    default:
        return UnderlineSingle;
    }
}

namespace {
// Effects the layout's own formats change: outlined characters are hollow, embossed and engraved
// black ones white (their relief is drawn by drawCharEffects).
constexpr int kOverlaidEffects = EffectOutline | EffectEmboss | EffectEngrave;
constexpr int kRelief = EffectEmboss | EffectEngrave;

bool roomFor(const QTextCharFormat &cf, const QFont &fallback, QString *family, qreal *offset);

// Whether a format is laid out otherwise than Qt lays it out by itself.
bool overlaid(const QTextCharFormat &f, const QFont &fallback)
{
    if (f.fontCapitalization() == QFont::SmallCaps || (f.intProperty(CharEffectsProperty) & kOverlaidEffects) ||
        !f.stringProperty(AssociatedFontProperty).isEmpty() || f.intProperty(AssociatedSizeProperty) > 0 ||
        f.hasProperty(AssociatedBoldProperty) || f.hasProperty(AssociatedItalicProperty) ||
        f.hasProperty(ScriptProperty) || f.hasProperty(RaiseProperty))
        return true;
    QString family;
    qreal offset = 0;
    return roomFor(f, fallback, &family, &offset); // lines of its own height
}

// Writer makes room in a line for what is raised or lowered in it: raised text takes its font's
// ascent up with it and lowered text its descent down; superscript and subscript take the ascent,
// descent and line gap of their full-size text. Qt's layout counts only the drawn font's own, so
// the characters are drawn in a face of their own with those figures (roomyFamily) and their
// baseline offset measured again on it. Gives the family and offset to overlay, false where the
// characters need no more room than their font gives (or no such face can be had). Text neither
// raised nor lowered gets a face of its own only where its lines would not be Writer's height.
bool roomFor(const QTextCharFormat &cf, const QFont &fallback, QString *family, qreal *offset)
{
    const int script = cf.intProperty(ScriptProperty);
    const int raise = cf.intProperty(RaiseProperty);
    const QFont drawn = cf.font().resolve(fallback);
    // Every change to a paragraph looks its runs over again: each kind of run is measured once.
    thread_local QHash<QString, std::pair<QString, qreal>> known;
    const QString key = drawn.key() + QLatin1Char('/') + QString::number(script) + QLatin1Char('/') +
                        QString::number(raise) + QLatin1Char('/') + QString::number(cf.baselineOffset());
    if (auto it = known.constFind(key); it != known.cend()) {
        *family = it->first;
        *offset = it->second;
        return !family->isEmpty();
    }
    family->clear();
    *offset = 0;
    const auto remember = [&] {
        known.insert(key, {*family, *offset});
        return !family->isEmpty();
    };
    if (!script && !raise) {
        // Qt makes a line as high as the font's figures, rounded up to a whole twip; Writer rounds
        // its figures its own way (writerLineHeight), so a line may be a twip higher or lower
        // there. Where they differ the characters are drawn in a face whose ascent makes the line
        // Writer's height, halfway between whole twips so that Qt's rounding up lands on it.
        // A face Qt has from Type 1 files gives no figures to go by: the family's OpenType
        // faces with the header's figures stand in for it where it has them.
        QFont measured = drawn;
        if (const QRawFont raw = QRawFont::fromFont(drawn); raw.isValid() && raw.fontTable("hhea").isEmpty())
            if (const QString header = headerLinesFamily(raw.familyName()); !header.isEmpty())
                measured.setFamilies(QStringList{header});
        const int writer = writerLineHeight(measured);
        const QFontMetricsF own(measured, TextDocument::twipDevice());
        const qreal above = own.ascent(), below = own.descent(), gap = std::max<qreal>(0, own.leading());
        constexpr qreal kWithin = 1.0 / 128; // Qt's figures are in 64ths of a twip
        const bool standIn = measured.families() != drawn.families();
        if (writer <= 0 || !(above > 0) || !(below > 0) || std::ceil(above + below + gap - kWithin) == writer) {
            if (standIn && writer > 0) {
                *family = measured.families().constFirst();
                *offset = cf.baselineOffset();
            }
            return remember();
        }
        const qreal ascent = writer - 0.5 - below - gap;
        if (!(ascent > 0))
            return remember();
        *family = roomyFamily(measured, ascent / above, 1, 1);
        if (family->isEmpty())
            return remember();
        QFont roomy = measured;
        roomy.setFamilies(QStringList{*family});
        const QFontMetricsF m(roomy, TextDocument::twipDevice());
        // Faces whose figures Qt does not take from those tables keep their own lines.
        if (std::ceil(m.ascent() + m.descent() + std::max<qreal>(0, m.leading()) - kWithin) != writer)
            family->clear();
        else
            *offset = m.height() > 0 ? cf.baselineOffset() * own.height() / m.height() : cf.baselineOffset();
        return remember();
    }
    QFont full = drawn;
    if (script && drawn.pointSizeF() > 0)
        full.setPointSizeF(drawn.pointSizeF() / kScriptScale);
    const QFontMetricsF big(full, TextDocument::twipDevice()), small(drawn, TextDocument::twipDevice());
    if (!(small.ascent() > 0) || !(small.descent() > 0))
        return remember();
    qreal above = script ? big.ascent() : small.ascent();
    qreal below = script ? big.descent() : small.descent();
    const qreal gap = script ? big.leading() : small.leading();
    // As setScriptAndRaise raises it: the half-points' share of the size, of the line height.
    const qreal halfPoints = full.pointSizeF() * 2;
    const qreal shift = raise && halfPoints > 0 ? raise / halfPoints * big.lineSpacing() : 0;
    above += std::max<qreal>(0, shift);
    below += std::max<qreal>(0, -shift);
    constexpr qreal kSame = 0.01; // of a device pixel: no room to make
    if (above <= small.ascent() + kSame && below <= small.descent() + kSame)
        return remember();
    *family = roomyFamily(drawn, above / small.ascent(), below / small.descent(),
                          small.leading() > 0 ? gap / small.leading() : 1);
    if (family->isEmpty())
        return remember();
    QFont roomy = drawn;
    roomy.setFamilies(QStringList{*family});
    const QFontMetricsF m(roomy, TextDocument::twipDevice());
    *offset = m.height() > 0 ? cf.baselineOffset() * small.height() / m.height() : cf.baselineOffset();
    return remember();
}

// The colour characters are given, black where they have none.
QColor textColor(const QTextCharFormat &f)
{
    return f.foreground().style() != Qt::NoBrush ? f.foreground().color() : QColor(Qt::black);
}

// The colour characters are drawn in: black ones in relief come out white, as their relief is
// black (the other word processor has no automatic colour there).
QColor drawnColor(const QTextCharFormat &f)
{
    const QColor c = textColor(f);
    return (f.intProperty(CharEffectsProperty) & kRelief) && c.rgb() == qRgb(0, 0, 0) ? QColor(Qt::white) : c;
}

// Whether a character is of a script other word processors give the associated font: right to
// left and complex scripts. Digits, spaces and punctuation (0) take the script of the text before.
int complexScript(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Unknown:
        return 0;
    case QChar::Script_Hebrew:
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Thaana:
    case QChar::Script_Nko:
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Tibetan:
    case QChar::Script_Khmer:
        return 1;
    default:
        return -1;
    }
}

// Overlays the layout of paragraphs, as a highlighter overlays colours: small capitals as Writer
// sizes them, outlined characters hollow, complex script in its associated font. The document's
// formats stay as they are, so saving and undo never see it.
class SmallCapsLayout : public QObject {
public:
    explicit SmallCapsLayout(QTextDocument *doc) : QObject(doc), m_doc(doc)
    {
        setObjectName(QStringLiteral("wpSmallCapsLayout"));
        connect(doc, &QTextDocument::contentsChange, this, &SmallCapsLayout::changed);
        refresh();
    }
    // Every paragraph looked at again, as after a change made with the story's signals blocked.
    void refresh() { changed(0, 0, m_doc->characterCount()); }

private:
    QTextDocument *m_doc;
    bool m_busy = false;

    void changed(int from, int removed, int added)
    {
        (void)removed;
        if (m_busy)
            return;
        const QList<QTextFormat> formats = m_doc->allFormats();
        if (std::none_of(formats.begin(), formats.end(), [this](const QTextFormat &f) {
                return (f.isCharFormat() && overlaid(f.toCharFormat(), m_doc->defaultFont())) ||
                       (f.isListFormat() && f.hasProperty(ListLevelSizesProperty));
            }))
            return;
        m_busy = true;
        for (QTextBlock b = m_doc->findBlock(from); b.isValid() && b.position() <= from + added; b = b.next())
            apply(b);
        m_busy = false;
    }

    void apply(const QTextBlock &b)
    {
        QList<QTextLayout::FormatRange> ranges;
        const QString text = b.text();
        // Writer draws digits and other characters of no script in the script of the letter before
        // them in the paragraph, whatever run it is in; before any letter, in that of the
        // paragraph's direction. A footnote's mark takes the paragraph's direction.
        const int paragraphScript = b.blockFormat().layoutDirection() == Qt::RightToLeft ? 1 : -1;
        int script = paragraphScript;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const bool mark = f.charFormat().hasProperty(FootnoteProperty);
            if (!overlaid(f.charFormat(), m_doc->defaultFont())) {
                for (int i = f.position() - b.position(), end = std::min(int(text.size()), i + f.length());
                     i < end && !mark; ++i)
                    if (const int own = complexScript(text.at(i)))
                        script = own;
                continue;
            }
            const QTextCharFormat cf = f.charFormat();
            qreal points = cf.fontPointSize();
            if (points <= 0)
                points = m_doc->defaultFont().pointSizeF();
            QTextCharFormat base;
            const int effects = cf.intProperty(CharEffectsProperty);
            if (effects & EffectOutline) {
                // Hollow glyphs: the outline in the text's colour; white inside where a shadow or
                // relief is drawn under them, else nothing.
                base.setTextOutline(
                    QPen(drawnColor(cf), std::max<qreal>(points, 1) * 0.8)); // in twips: 1/25 of the size
                base.setForeground(effects & (kRelief | EffectShadow) ? QColor(Qt::white) : QColor(Qt::transparent));
            } else if ((effects & kRelief) && drawnColor(cf) != textColor(cf)) {
                base.setForeground(drawnColor(cf));
            }
            // The layout's fixed line height does not grow with its text, and its baseline would move.
            if (b.blockFormat().lineHeightType() != QTextBlockFormat::FixedHeight) {
                QString roomy;
                qreal offset = 0;
                if (roomFor(cf, m_doc->defaultFont(), &roomy, &offset)) {
                    base.setFontFamilies(QStringList{roomy});
                    base.setBaselineOffset(offset);
                }
            }
            const QString assoc = cf.stringProperty(AssociatedFontProperty);
            const int assocSize = cf.intProperty(AssociatedSizeProperty);
            // Complex script letters in their own font, size, weight and slant, where the file
            // gave them any of those apart from the other letters.
            const bool ownWeight = cf.hasProperty(AssociatedBoldProperty);
            const bool ownSlant = cf.hasProperty(AssociatedItalicProperty);
            const bool complex = !assoc.isEmpty() || assocSize > 0 || ownWeight || ownSlant;
            const bool smallCaps = cf.fontCapitalization() == QFont::SmallCaps;
            const int from = f.position() - b.position();
            const int to = std::min(int(text.size()), from + f.length());
            // The script of the letters up to the piece's end; key() moves it on as it looks ahead.
            int ahead = script;
            const auto key = [&](int i) {
                if (!mark)
                    if (const int own = complexScript(text.at(i)))
                        ahead = own;
                const int drawn = mark ? paragraphScript : ahead;
                return (drawn > 0 && complex ? 2 : 0) | (smallCaps && text.at(i).isLower() ? 1 : 0);
            };
            for (int i = from; i < to;) {
                const int k = key(i);
                script = ahead;
                int end = i + 1;
                while (end < to && key(end) == k) {
                    ++end;
                    script = ahead;
                }
                // key() has looked one character past `end`; the next piece starts there afresh.
                ahead = script;
                QTextCharFormat piece = base;
                qreal size = points;
                if (k & 2) {
                    if (!assoc.isEmpty())
                        piece.setFontFamilies(QStringList{assoc});
                    if (ownWeight)
                        piece.setFontWeight(cf.boolProperty(AssociatedBoldProperty) ? QFont::Bold : QFont::Normal);
                    if (ownSlant)
                        piece.setFontItalic(cf.boolProperty(AssociatedItalicProperty));
                    // A slanted face without the script's letters (DejaVu Sans Oblique has no
                    // Arabic) would draw boxes: such letters stay upright.
                    if (piece.fontItalic()) {
                        const auto letter = std::find_if(text.begin() + i, text.begin() + end,
                                                         [](QChar ch) { return complexScript(ch) > 0; });
                        if (letter != text.begin() + end && !QFontMetricsF(piece.font()).inFont(*letter))
                            piece.setFontItalic(false);
                    }
                    const int raised = cf.intProperty(ScriptProperty);
                    if (assocSize > 0) {
                        // Superscript and subscript in their smaller size.
                        size = assocSize / 2.0 * (raised ? kScriptScale : 1);
                        piece.setFontPointSize(size);
                    }
                    // Raised or lowered as far as the face drawn asks.
                    if (raised || cf.intProperty(RaiseProperty)) {
                        QTextCharFormat drawn = cf;
                        if (!assoc.isEmpty())
                            drawn.setFontFamilies(QStringList{assoc});
                        setScriptAndRaise(drawn, raised, cf.intProperty(RaiseProperty),
                                          assocSize > 0 ? assocSize / 2.0 : ownPointSize(cf), m_doc->defaultFont());
                        piece.setBaselineOffset(drawn.baselineOffset());
                    }
                }
                if (smallCaps) {
                    piece.setFontCapitalization((k & 1) ? QFont::AllUppercase : QFont::MixedCase);
                    if ((k & 1) && size > 0)
                        piece.setFontPointSize(size * 0.8);
                }
                if (piece.propertyCount() > 0)
                    ranges.append({i, end - i, piece});
                i = end;
            }
        }
        // A list item's number bigger than its first character makes the first line room for it:
        // that character is drawn in a face whose lines are as high as the number's.
        if (b.textList() && b.length() > 1 && b.blockFormat().lineHeightType() != QTextBlockFormat::FixedHeight &&
            b.textList()->format().hasProperty(ListLevelSizesProperty)) {
            const QFont text = QTextCursor(b).charFormat().font().resolve(m_doc->defaultFont());
            const QFont number = listNumberFont(b);
            const QFontMetricsF own(text, TextDocument::twipDevice()), big(number, TextDocument::twipDevice());
            if (own.ascent() > 0 && own.descent() > 0 && big.height() > own.height()) {
                const QString roomy =
                    roomyFamily(text, std::max<qreal>(1, big.ascent() / own.ascent()),
                                std::max<qreal>(1, big.descent() / own.descent()),
                                own.leading() > 0 ? std::max<qreal>(1, big.leading() / own.leading()) : 1);
                if (!roomy.isEmpty()) {
                    QTextCharFormat room;
                    room.setFontFamilies(QStringList{roomy});
                    ranges.append({0, 1, room});
                }
            }
        }
        QTextLayout *layout = b.layout();
        if (!layout || layout->formats() == ranges)
            return;
        layout->setFormats(ranges);
        m_doc->markContentsDirty(b.position(), b.length());
    }
};
} // namespace

void setScriptAndRaise(QTextCharFormat &format, int script, int raise, qreal points, const QFont &fallback)
{
    script = script > 0 ? 1 : script < 0 ? -1 : 0;
    if (script)
        format.setProperty(ScriptProperty, script);
    else
        format.clearProperty(ScriptProperty);
    if (raise)
        format.setProperty(RaiseProperty, raise);
    else
        format.clearProperty(RaiseProperty);
    if (points > 0)
        format.setFontPointSize(script ? points * kScriptScale : points);
    if (!script && !raise) {
        format.clearProperty(QTextFormat::TextBaselineOffset);
        return;
    }
    // Measured on the layout's own device, where a point is many pixels and hinting rounds little.
    QFont full = format.font().resolve(fallback);
    if (points > 0)
        full.setPointSizeF(points);
    const QFontMetricsF big(full, TextDocument::twipDevice());
    QFont drawn = full;
    if (full.pointSizeF() > 0) // a font sized in pixels has no point size to scale
        drawn.setPointSizeF(full.pointSizeF() * (script ? kScriptScale : 1));
    const QFontMetricsF small(drawn, TextDocument::twipDevice());
    // Writer sets a font's line gap above its ascent; a superscript's top meets the full-size
    // text's top, a subscript's foot the full-size text's foot.
    qreal shift = 0;
    if (script > 0)
        shift = big.ascent() + std::max<qreal>(0, big.leading()) - (small.ascent() + std::max<qreal>(0, small.leading()));
    else if (script < 0)
        shift = small.descent() - big.descent();
    // Raised text stands higher by the share of its size the half-points are, of the line height.
    const qreal halfPoints = full.pointSizeF() * 2;
    if (raise && halfPoints > 0)
        shift += raise / halfPoints * big.lineSpacing();
    // Qt offsets a run by a share of its own font's ascent and descent.
    format.setBaselineOffset(small.height() > 0 ? 100.0 * shift / small.height() : 0);
}

bool layoutRoomFor(const QTextCharFormat &format, const QFont &fallback, QString *family, qreal *offset)
{
    return roomFor(format, fallback, family, offset);
}

qreal ownPointSize(const QTextCharFormat &format)
{
    const qreal pt = format.fontPointSize();
    return format.intProperty(ScriptProperty) ? pt / kScriptScale : pt;
}

void mergeKeepingScripts(QTextCursor &cursor, const QTextCharFormat &format, const QFont &fallback)
{
    const bool sized = format.hasProperty(QTextFormat::FontPointSize);
    const bool refont = sized || format.hasProperty(QTextFormat::FontFamilies);
    // The run as it stands after the merge, its size given back reduced and its offset measured again.
    const auto remade = [&](const QTextCharFormat &before) {
        QTextCharFormat f = before;
        f.merge(format);
        setScriptAndRaise(f, f.intProperty(ScriptProperty), f.intProperty(RaiseProperty),
                          sized ? format.fontPointSize() : ownPointSize(before), fallback);
        return f;
    };
    if (!refont) {
        cursor.mergeCharFormat(format);
        return;
    }
    if (!cursor.hasSelection()) {
        const QTextCharFormat now = cursor.charFormat();
        cursor.mergeCharFormat(format);
        if (now.intProperty(ScriptProperty))
            cursor.setCharFormat(remade(now));
        return;
    }
    // Each script run keeps its reduced size: the runs are read before the merge changes them.
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    std::vector<std::tuple<int, int, QTextCharFormat>> scripts;
    QTextDocument *doc = cursor.document();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int start = std::max(from, frag.position()), end = std::min(to, frag.position() + frag.length());
            if (end > start && frag.charFormat().intProperty(ScriptProperty))
                scripts.emplace_back(start, end, frag.charFormat());
        }
    cursor.beginEditBlock();
    cursor.mergeCharFormat(format);
    for (const auto &[start, end, before] : scripts) {
        QTextCursor run(doc);
        run.setPosition(start);
        run.setPosition(end, QTextCursor::KeepAnchor);
        run.setCharFormat(remade(before));
    }
    cursor.endEditBlock();
}

void layOutSmallCapsAsWriter(QTextDocument *doc)
{
    if (auto *own = static_cast<SmallCapsLayout *>(
            doc->findChild<QObject *>(QStringLiteral("wpSmallCapsLayout"), Qt::FindDirectChildrenOnly)))
        own->refresh();
    else
        new SmallCapsLayout(doc);
}

int tabLeader(const QTextFormat &format, int twips)
{
    const QList<int> leaders = qvariant_cast<QList<int>>(format.property(TabLeadersProperty));
    for (qsizetype i = 0; i + 1 < leaders.size(); i += 2)
        if (qAbs(leaders[i] - twips) <= 1)
            return std::clamp(leaders[i + 1], int(LeaderNone), int(LeaderEquals));
    return LeaderNone;
}

void drawHollowTextAsText(QPainter *painter, const QTextBlock &block, const QPointF &offset, qreal top, qreal bottom)
{
    const QTextLayout *layout = block.layout();
    if (!layout)
        return;
    painter->save();
    painter->setPen(QColor(Qt::transparent));
    for (const QTextLayout::FormatRange &r : layout->formats()) {
        if (r.format.textOutline().style() == Qt::NoPen)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal middle = offset.y() + line.y() + line.height() / 2;
            if (middle < top || middle >= bottom)
                continue;
            const int from = std::max(r.start, line.textStart());
            const int to = std::min(r.start + r.length, line.textStart() + line.textLength());
            if (to <= from)
                continue;
            for (const QGlyphRun &run : line.glyphRuns(from, to - from))
                painter->drawGlyphRun(offset, run);
        }
    }
    painter->restore();
}

namespace {
// Glyphs of a run as one shape, where the run puts them.
QPainterPath glyphShape(const QGlyphRun &run)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
        path.addPath(font.pathForGlyph(glyphs[i]).translated(positions[i]));
    return path;
}

// Draws a run's glyphs filled with `fill` and, where `outline` is a pen, outlined with it. A PDF
// gets them as shapes: the layout has written the characters as text once already.
void drawGlyphs(QPainter *painter, const QGlyphRun &run, const QPointF &at, const QColor &fill, const QPen &outline,
                bool asShapes)
{
    if (outline.style() == Qt::NoPen && !asShapes) {
        painter->setPen(fill);
        painter->drawGlyphRun(at, run);
        return;
    }
    const QPainterPath shape = glyphShape(run).translated(at);
    if (fill.alpha() > 0)
        painter->fillPath(shape, fill);
    if (outline.style() != Qt::NoPen)
        painter->strokePath(shape, outline);
}

// The luminance the other word processor weighs colours by, 0 to 255.
int luminance(const QColor &c)
{
    return (c.blue() * 29 + c.green() * 151 + c.red() * 76) >> 8;
}
} // namespace

void drawCharEffects(QPainter *painter, const QTextBlock &block, const QPointF &offset, qreal top, qreal bottom,
                     const QList<QPair<int, int>> &skip)
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    struct Piece {
        QGlyphRun run;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid() || !(f.charFormat().intProperty(CharEffectsProperty) & (EffectShadow | kRelief)))
            continue;
        // The fragment less the selected text, which the layout draws in the selection's colours.
        QList<QPair<int, int>> parts{{f.position(), f.position() + f.length()}};
        for (const auto &[from, to] : skip) {
            QList<QPair<int, int>> left;
            for (const auto &[a, b] : parts) {
                if (to <= a || from >= b) {
                    left.append({a, b});
                    continue;
                }
                if (a < from)
                    left.append({a, from});
                if (to < b)
                    left.append({to, b});
            }
            parts = left;
        }
        for (const auto &[a, b] : parts) {
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal middle = offset.y() + line.y() + line.height() / 2;
                if (middle < top || middle >= bottom)
                    continue;
                const int from = std::max(a - block.position(), line.textStart());
                const int to = std::min(b - block.position(), line.textStart() + line.textLength());
                if (to <= from)
                    continue;
                for (QGlyphRun run : line.glyphRuns(from, to - from)) {
                    run.setUnderline(false);
                    run.setOverline(false);
                    run.setStrikeOut(false);
                    pieces.push_back({run, f.charFormat()});
                }
            }
        }
    }
    if (pieces.empty())
        return;
    const bool asShapes = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Pdf;
    const QTransform device = painter->deviceTransform();
    // One pixel of the device in story units: the least a shadow or relief stands off by.
    const qreal pixel = 1 / std::max(std::sqrt(std::abs(device.determinant())), 1e-6);
    // Glyph runs stand from the layout's origin, which the story puts at `offset`.
    const QPointF at = offset;
    const auto outlinePen = [&](const Piece &p, const QColor &color) {
        if (!(p.format.intProperty(CharEffectsProperty) & EffectOutline))
            return QPen(Qt::NoPen);
        qreal points = p.format.fontPointSize();
        if (points <= 0)
            points = block.document()->defaultFont().pointSizeF();
        return QPen(color, std::max<qreal>(points, 1) * 0.8);
    };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // What lies under the characters first, then the characters again over it.
    for (const Piece &p : pieces) {
        const int effects = p.format.intProperty(CharEffectsProperty);
        const bool outlined = effects & EffectOutline;
        if (effects & kRelief) {
            // The relief stands a fixed step off: down and right for embossed characters, up
            // and left for engraved ones; black behind white characters, else light grey.
            const QColor relief = drawnColor(p.format) == QColor(Qt::white) ? QColor(Qt::black) : QColor(192, 192, 192);
            const qreal step = std::max<qreal>(6, pixel) * ((effects & EffectEmboss) ? 1 : -1);
            drawGlyphs(painter, p.run, at + QPointF(step, step), outlined ? QColor(Qt::white) : relief,
                       outlinePen(p, relief), asShapes);
        } else {
            // The shadow grows with the font's height; light grey under black characters, else black.
            const QRawFont font = p.run.rawFont();
            const int height = qRound(font.ascent() + font.descent());
            const qreal step = std::max<qreal>(1 + (height - 24) / 24 + (outlined ? 1 : 0), pixel);
            const QColor text = textColor(p.format);
            const QColor shadow =
                text.rgb() == qRgb(0, 0, 0) || luminance(text) < 8 ? QColor(192, 192, 192) : QColor(Qt::black);
            drawGlyphs(painter, p.run, at + QPointF(step, step), shadow, QPen(Qt::NoPen), asShapes);
        }
    }
    for (const Piece &p : pieces) {
        const bool outlined = p.format.intProperty(CharEffectsProperty) & EffectOutline;
        drawGlyphs(painter, p.run, at, outlined ? QColor(Qt::white) : drawnColor(p.format),
                   outlinePen(p, drawnColor(p.format)), asShapes);
    }
    painter->restore();
}

namespace {

// Where a paragraph's lines were last moved to: each line's start and x after the move (its width
// once widened, when justified), so that a line laid out again is known by it (the layout puts it
// back).
class MovedLines : public QTextBlockUserData {
public:
    std::vector<std::pair<int, qreal>> lines;
};

// Whether a right-to-left paragraph's lines are stretched to both edges.
bool justified(const QTextBlockFormat &format)
{
    return format.alignment() & Qt::AlignJustify;
}

// Whether a right-to-left paragraph's lines stand at the left.
bool alignedLeft(const QTextBlockFormat &format)
{
    const Qt::Alignment align = format.alignment();
    if (align & Qt::AlignJustify)
        return false;
    if (align & Qt::AlignAbsolute)
        return (align & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) == Qt::AlignLeft;
    return align & Qt::AlignTrailing;
}

bool movesLines(const QTextFormat &f)
{
    return f.isBlockFormat() && f.toBlockFormat().layoutDirection() == Qt::RightToLeft &&
           (alignedLeft(f.toBlockFormat()) || justified(f.toBlockFormat()));
}

} // namespace

namespace {

bool rightToLeftDecimal(const QTextFormat &f)
{
    if (!f.isBlockFormat() || f.toBlockFormat().layoutDirection() != Qt::RightToLeft)
        return false;
    const QList<QTextOption::Tab> tabs = f.toBlockFormat().tabPositions();
    return std::any_of(tabs.begin(), tabs.end(),
                       [](const QTextOption::Tab &t) { return t.type == QTextOption::DelimiterTab; });
}

// Whether the point at `at` ends a number: a digit or a left-to-right letter right before it, and
// none after it before right-to-left text or the text's end.
bool pointEndsNumber(const QString &text, qsizetype at)
{
    if (at == 0 || !(text.at(at - 1).isDigit() || text.at(at - 1).direction() == QChar::DirL))
        return false;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() || c.direction() == QChar::DirL)
            return false;
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            return true;
    }
    return true;
}

// Lays a laid-out line out again at its width (the layout passes over a last line that fits).
void relayLine(QTextLine &line)
{
    const qreal width = line.width();
    line.setLineWidth(1);
    line.setLineWidth(width);
}

// A number that a point ends ("99.") set at a decimal stop of a right-to-left paragraph: Writer
// puts the point's right edge at the stop, the digits starting there; the layout puts them a
// point's width or half a glyph's further right. Each such stop is moved by that much in the
// paragraph's layout, which counts its tabs again as it draws; the file's stops stay as they are.
// `formats` are the document's.
void placeRightToLeftDecimals(QTextDocument *doc, const QList<QTextFormat> &formats)
{
    if (std::none_of(formats.begin(), formats.end(), rightToLeftDecimal))
        return;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextLayout *layout = b.layout();
        if (!layout || layout->lineCount() == 0 || !rightToLeftDecimal(b.blockFormat()))
            continue;
        // Once each time the paragraph is laid out, with the file's stops.
        QTextOption option = layout->textOption();
        QList<QTextOption::Tab> tabs = option.tabs();
        const QList<QTextOption::Tab> own = b.blockFormat().tabPositions();
        if (tabs != own)
            continue;
        QList<qsizetype> order(tabs.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype x, qsizetype y) { return own[x].position < own[y].position; });
        const QString text = b.text();
        std::vector<int> lines; // the lines whose stops move
        qsizetype n = 0;
        for (qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0 && n < order.size();
             tab = text.indexOf(QLatin1Char('\t'), tab + 1), ++n) {
            QTextOption::Tab &stop = tabs[order[n]];
            if (own[order[n]].type != QTextOption::DelimiterTab)
                continue;
            qsizetype end = text.indexOf(QLatin1Char('\t'), tab + 1);
            if (end < 0)
                end = text.size();
            const qsizetype at = text.indexOf(QLatin1Char('.'), tab + 1);
            if (at <= tab + 1 || at >= end || !pointEndsNumber(text.left(end), at))
                continue;
            const QTextLine line = layout->lineForTextPosition(int(at));
            if (!line.isValid() || line.lineNumber() != layout->lineForTextPosition(int(tab)).lineNumber())
                continue;
            QRectF digits;
            for (const QGlyphRun &run : line.glyphRuns(int(tab + 1), int(at - tab - 1)))
                digits |= run.boundingRect();
            if (digits.isEmpty())
                continue;
            // The stops count from the line's right end, in pixels of the layout's 96 to an inch.
            const qreal at96 = (line.naturalTextRect().right() - digits.left()) / kTwipsPerPixel;
            if (std::abs(at96 - own[order[n]].position) < 0.01)
                continue;
            stop.position += own[order[n]].position - at96;
            lines.push_back(line.lineNumber());
        }
        if (lines.empty())
            continue;
        // The lines laid out again by the stops moved, as wide as they were; where one would then
        // hold other text, the paragraph keeps its stops.
        const QTextOption before = option;
        option.setTabs(tabs);
        layout->setTextOption(option);
        for (size_t i = 0; i < lines.size(); ++i) {
            QTextLine line = layout->lineAt(lines[i]);
            const int length = line.textLength();
            relayLine(line);
            if (line.textLength() != length) {
                layout->setTextOption(before);
                for (size_t j = 0; j <= i; ++j) {
                    QTextLine laid = layout->lineAt(lines[j]);
                    relayLine(laid);
                }
                break;
            }
        }
    }
}

} // namespace

void placeRightToLeftLines(QTextDocument *doc)
{
    const QList<QTextFormat> formats = doc->allFormats();
    placeRightToLeftDecimals(doc, formats);
    if (std::none_of(formats.begin(), formats.end(), movesLines))
        return;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        if (!layout || layout->lineCount() < 2 || !movesLines(b.blockFormat()))
            continue;
        auto *moved = dynamic_cast<MovedLines *>(b.userData());
        const QString text = b.text();
        std::vector<std::pair<int, qreal>> now;
        // A justified line is stretched over its spaces too, by widening it; other lines are moved.
        const bool stretched = justified(b.blockFormat());
        const auto where = [stretched](const QTextLine &line) { return stretched ? line.width() : line.x(); };
        // The last line keeps its spaces: the layout counts them.
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            const bool done = moved && size_t(i) < moved->lines.size() &&
                              moved->lines[size_t(i)] == std::make_pair(line.textStart(), where(line));
            if (done) {
                now.emplace_back(line.textStart(), where(line));
                continue;
            }
            // Spaces that right-to-left text follows on the next line: those before left-to-right
            // text stay at the right end of the line's left-to-right text, past its edge.
            const int next = line.textStart() + line.textLength();
            const QChar::Direction after = next < text.size() ? text.at(next).direction() : QChar::DirON;
            if (after != QChar::DirR && after != QChar::DirAL) {
                now.emplace_back(line.textStart(), qQNaN());
                continue;
            }
            int end = next;
            while (end > line.textStart() && text.at(end - 1) == QLatin1Char(' '))
                --end;
            // The spaces in the font the layout gave the character before them (the layout has
            // no glyphs for them).
            qreal spaces = 0;
            const int count = line.textStart() + line.textLength() - end;
            if (count > 0 && end > line.textStart()) {
                const QList<QGlyphRun> runs = line.glyphRuns(end - 1, 1);
                if (!runs.isEmpty()) {
                    const QRawFont font = runs.first().rawFont();
                    const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral(" "));
                    if (!glyphs.isEmpty())
                        spaces = count * font.advancesForGlyphIndexes(glyphs).value(0).x();
                }
            }
            if (spaces <= 0 || (!stretched && line.naturalTextWidth() + spaces > line.width())) {
                now.emplace_back(line.textStart(), qQNaN());
                continue;
            }
            if (stretched) {
                // The layout stretches the line's words to its width less these spaces, short of
                // the right end where its text starts.
                const int length = line.textLength();
                const qreal width = line.width();
                line.setLineWidth(width + spaces);
                if (line.textLength() != length) {
                    line.setLineWidth(width);
                    now.emplace_back(line.textStart(), qQNaN());
                    continue;
                }
                now.emplace_back(line.textStart(), line.width());
                continue;
            }
            line.setPosition(QPointF(line.x() + spaces, line.y()));
            now.emplace_back(line.textStart(), line.x());
        }
        if (!moved && std::all_of(now.begin(), now.end(), [](const auto &l) { return qIsNaN(l.second); }))
            continue;
        if (!moved) {
            moved = new MovedLines;
            b.setUserData(moved);
        }
        moved->lines = std::move(now);
    }
}

void drawTabLeaders(QPainter *painter, const QTextBlock &block, const QPointF &offset, qreal top, qreal bottom)
{
    const QTextBlockFormat format = block.blockFormat();
    const QTextLayout *layout = block.layout();
    if (!format.hasProperty(TabLeadersProperty) || !layout)
        return;
    static const char16_t fill[] = {0, u'.', 0x00B7, u'-', u'_', u'_', u'='};
    QList<QTextOption::Tab> stops = format.tabPositions();
    const int origin = tabOrigin(format);
    std::sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.position < b.position; });
    const QString text = block.text();
    for (qsizetype i = text.indexOf(QLatin1Char('\t')); i >= 0; i = text.indexOf(QLatin1Char('\t'), i + 1)) {
        const QTextLine line = layout->lineForTextPosition(int(i));
        if (!line.isValid())
            continue;
        const qreal middle = offset.y() + line.y() + line.height() / 2;
        if (middle < top || middle >= bottom)
            continue;
        // The stop the tab goes to is the first one past where it starts.
        qreal from = line.cursorToX(int(i));
        qreal to = line.cursorToX(int(i) + 1);
        // The stops are kept from where the first line starts (tabOrigin). `from` is from the
        // margin; right to left, from where the line's text starts at its right end.
        const bool rightToLeft = format.layoutDirection() == Qt::RightToLeft;
        const qreal along = rightToLeft ? line.naturalTextRect().right() - from + origin : from;
        const auto stop = std::find_if(stops.begin(), stops.end(), [&](const QTextOption::Tab &t) {
            return pxToTwips(t.position) + origin > along + 1;
        });
        if (rightToLeft)
            std::swap(from, to);
        if (stop == stops.end())
            continue;
        const int leader = tabLeader(format, pxToTwips(stop->position));
        if (leader == LeaderNone)
            continue;
        // The leader's characters in the tab's own font, as many as fill the room, ending at
        // the text after the tab.
        QTextCharFormat cf;
        for (const QTextLayout::FormatRange &r : block.textFormats())
            if (r.start <= i && i < r.start + r.length)
                cf = r.format;
        const QFont font = cf.font().resolve(block.document()->defaultFont());
        QTextLayout one(QString(1, QChar(fill[leader])), font, TextDocument::twipDevice());
        one.beginLayout();
        const QTextLine probe = one.createLine();
        one.endLayout();
        const qreal width = probe.naturalTextWidth();
        const int count = width > 0 ? int((to - from) / width) : 0;
        if (count <= 0)
            continue;
        // Spread evenly over the room, as other word processors fill it.
        const qreal step = (to - from) / count;
        painter->save();
        painter->setPen(cf.foreground().style() != Qt::NoBrush ? cf.foreground().color() : QColor(Qt::black));
        for (int k = 0; k < count; ++k)
            one.draw(painter, offset + QPointF(from + k * step, line.y() + line.ascent() - probe.ascent()));
        painter->restore();
    }
}

QString listNumberText(int number, int style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        if (number <= 0)
            return QString::number(number);
        QString letters;
        const char16_t a = style == QTextListFormat::ListLowerAlpha ? u'a' : u'A';
        for (int n = number; n > 0; n = (n - 1) / 26)
            letters.prepend(QChar(char16_t(a + (n - 1) % 26)));
        return letters;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        if (number <= 0 || number > 3999)
            return QString::number(number);
        static const struct {
            int value;
            const char *digits;
        } numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
        QString roman;
        int n = number;
        for (const auto &numeral : numerals)
            for (; n >= numeral.value; n -= numeral.value)
                roman += QLatin1String(numeral.digits);
        return style == QTextListFormat::ListUpperRoman ? roman.toUpper() : roman;
    }
    default:
        return QString::number(number);
    }
}

} // namespace wp
