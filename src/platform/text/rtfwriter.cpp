#include "rtfwriter.h"

#include "cp1252.h"
#include "listnumbers.h"
#include "pagefields.h"
#include "paragraphformats.h"
#include "textdocument.h"
#include "textformats.h"
#include "units.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <functional>

namespace wp {
namespace {

// The rightmost cell edge a reader takes (44 inches).
constexpr int kMaxEdge = 63360;
// Half the room between cells, which other word processors draw a row's edges to the left of its
// \trleft and \cellx by.
constexpr int kRowGap = kTableCellPadding;

// A bullet level's text: the level's text where it has no numbers, else the disc.
QString listBulletText(const QString &text)
{
    if (text.isEmpty() || text.size() > 8 ||
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 9; }))
        return QString(QChar(0x2022));
    return text;
}
// Tables inside table cells are written as tables this deep (as deep as the reader takes them).
constexpr int kMaxWrittenDepth = 8;

// The header and footer destinations by their flags.
constexpr struct {
    int flag;
    const char *dest;
} kHeaderFooters[] = {{Header, "header"}, {FirstHeader, "headerf"}, {Footer, "footer"}, {FirstFooter, "footerf"}};

class Writer {
public:
    explicit Writer(const TextDocument &doc) : m_doc(doc), m_styles(doc.paragraphStyles())
    {
        // The notes' paragraphs take the stylesheet's "Footnote" style where it has one, else one
        // of ours under a number the stylesheet leaves free.
        for (const ParagraphStyle &st : m_styles)
            if (st.name == QLatin1String("Footnote") && st.kind == StyleKind::Paragraph)
                m_noteStyle = st.number;
        while (m_noteStyle < 0 || (m_noteStyle > 0 && !isNoteStyle(m_noteStyle) && style(m_noteStyle)))
            m_noteStyle = m_noteStyle < 0 ? 1 : m_noteStyle + 1;
    }
    QByteArray run();

private:
    const TextDocument &m_doc;
    std::vector<ParagraphStyle> m_styles;
    int m_noteStyle = -1;
    // Starts the next paragraph of the note being written, by its number in the note.
    std::function<void(qsizetype)> m_noteParagraph;
    // The style of the paragraph being written: its characters' formats are what the reader starts
    // them with, so a format it has and they do not is switched off.
    const ParagraphStyle *m_paraStyle = nullptr;
    // The character formats the reader starts the characters being written with; nullptr none.
    const QTextCharFormat *m_styleChars = nullptr;
    // A style's formats with those of the styles it builds on, where the file gave them.
    static const QTextBlockFormat &wholeBlock(const ParagraphStyle &st)
    {
        return st.resolved ? st.wholeBlock : st.block;
    }
    static const QTextCharFormat &wholeChars(const ParagraphStyle &st)
    {
        return st.resolved ? st.wholeChars : st.chars;
    }
    // A style of any kind: the kinds share the numbers.
    const ParagraphStyle *style(int number) const
    {
        for (const ParagraphStyle &st : m_styles)
            if (st.number == number)
                return &st;
        return nullptr;
    }
    const ParagraphStyle *style(int number, StyleKind kind) const
    {
        const ParagraphStyle *st = style(number);
        return st && st->kind == kind ? st : nullptr;
    }
    bool isNoteStyle(int number) const
    {
        const ParagraphStyle *st = style(number, StyleKind::Paragraph);
        return st && st->name == QLatin1String("Footnote");
    }
    QByteArray styleSheet(const QTextDocument *doc);
    // The font table: each font's family and the character set its entry gives, 0 none.
    QList<std::pair<QString, int>> m_fonts;
    // The text being written is in a font whose character set is not the file's code page: its
    // characters beyond ASCII go as Unicode, which every reader takes in any font.
    bool m_unicodeText = false;
    QList<QColor> m_colors;
    // The size (half-points) of the paragraph style the footnotes are written in; 0 while none.
    int m_noteSize = 0;
    QStringList m_noteFamilies; // and its face, where the notes' number has its own
    // The lists of the list table, by override number less one: a list alone, or the levels of a
    // group (listnumbers.h), each level as its first list met.
    struct TableList {
        int group = 0;
        std::array<const QTextList *, 9> levels{};
    };
    QList<TableList> m_lists;
    QByteArray m_out;
    // Where the later sections start in the body: block number to section number, each until it
    // is written; and the block whose page break the section before it gives.
    QHash<int, int> m_sectionStarts;
    int m_sectionBlock = -1;

    int fontIndex(const QString &family, int charset = 0)
    {
        int i = int(m_fonts.indexOf(std::pair(family, charset)));
        if (i < 0) {
            m_fonts.append({family, charset});
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }
    int colorIndex(const QColor &c)
    {
        const QColor rgb = c.toRgb();
        for (int i = 0; i < m_colors.size(); ++i)
            if (m_colors[i].rgb() == rgb.rgb())
                return i + 1;
        m_colors.append(rgb);
        return int(m_colors.size());
    }

    // A side's line as read: its kind's word, its width (`width` where it has none of its own;
    // none where neither has one) and its colour, where it is not the automatic one.
    void borderLineWords(const BorderLine &line, int width)
    {
        word(borderKindWord(line.kind));
        if (const int w = line.width > 0 ? line.width : width; w > 0)
            word("brdrw", w);
        if (line.color.isValid())
            word("brdrcf", colorIndex(line.color));
    }

    int listIndex(const QTextList *list)
    {
        const QTextListFormat f = list->format();
        const int group = f.intProperty(ListGroupProperty);
        const auto found = std::find_if(m_lists.begin(), m_lists.end(), [&](const TableList &t) {
            return group > 0 ? t.group == group : t.group == 0 && t.levels[0] == list;
        });
        TableList &entry = found != m_lists.end() ? *found : m_lists.emplace_back();
        entry.group = std::max(group, 0);
        const size_t level = group > 0 ? size_t(std::clamp(f.intProperty(ListLevelProperty), 0, 8)) : 0;
        if (!entry.levels[level])
            entry.levels[level] = list;
        return int(&entry - m_lists.data()) + 1;
    }
    // One level of the list table: its number format, first number and number text, and its
    // items' indents where the list has them (left and first-line pairs by level).
    // `follow` and `align` say what follows the number and where it stands (ListFollow, ListAlign).
    void listLevel(QByteArray &lists, int style, int start, const QString &numberText, int own,
                   const QList<int> &indents = {}, int follow = ListFollowTab, int align = ListAlignLeft,
                   const QString &bulletFont = QString(), int numberSize = 0);
    QByteArray listTable();

    void word(const char *w, int n)
    {
        m_out += '\\';
        m_out += w;
        m_out += QByteArray::number(n);
    }
    void word(const char *w)
    {
        m_out += '\\';
        m_out += w;
    }
    void text(const QString &s);
    void footnote(const QString &note, const QList<QTextLayout::FormatRange> &formats, const QTextDocument *doc);
    // A run's formats; with `whole` false (a character or table style's) only the font and size it
    // has, not the document's in their place.
    void charProps(const QTextCharFormat &f, const QTextDocument *doc, bool whole = true);
    void paraProps(const QTextBlock &b, bool inTable);
    // A paragraph format's alignment, indents and spacing, and its keeps, shading, direction and
    // tabs. Against a style (`style`), a length the style sets and the format does not is written 0.
    void spacingWords(const QTextBlockFormat &f, const QTextBlockFormat *style, bool listItem = false);
    void flagWords(const QTextBlockFormat &f);
    void block(const QTextBlock &b, bool inTable, const char *end);
    void frame(QTextFrame *f, bool inTable);
    // A table at a depth: 1 in the story, 2 in a cell of such a table and so on.
    void table(QTextTable *t, int depth = 1);
    // A row's properties, and its cells as they are written (an invalid one where a cell above
    // covers it).
    QByteArray rowDefinition(const QTextTable *t, int r, const QList<int> &widths, int left, int gap,
                             QList<QTextTableCell> &cells);
    int m_tableDepth = 0; // how deep in tables the paragraphs being written are
    // The instruction of the kept field whose result is being written; its group is open.
    QString m_fieldCode;
    void fieldCode(const QString &code);
    bool fieldGoesOn(const QTextBlock &b, bool inTable) const;
    // Writes a cell's paragraphs and the tables inside it; whether it holds a table.
    bool cellContents(const QTextTableCell &cell, int depth);
    void picture(const QTextImageFormat &f, const QTextDocument *doc);
    void shapedPicture(const QTextImageFormat &f, const QTextDocument *doc);
    void hexLines(const QByteArray &bytes);
    void story(const QTextDocument *doc);
    bool startsSection(const QTextBlock &b) const
    {
        return b.document() == m_doc.body() && m_sectionStarts.contains(b.blockNumber());
    }
    void columns(const Columns &c);
    void pageNumberStyle(int style);
    void sectionBreak(const QTextBlock &b);
    void headerFooter(const char *dest, const QTextDocument *d);
};

void Writer::text(const QString &s)
{
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            m_out += '\\';
            m_out += char(u);
        } else if (u == '\t') {
            m_out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            m_out += "\\line ";
        } else if (u == QChar::Nbsp) {
            m_out += "\\~";
        } else if (u < 32 || u == QChar::ObjectReplacementCharacter || u == 0xFDD0 || u == 0xFDD1 ||
                   u == QChar::ParagraphSeparator) {
            continue;
        } else if (u < 0x80) {
            m_out += char(u);
        } else {
            const int b = m_unicodeText ? -1 : toCp1252(u);
            if (b >= 0) {
                m_out += "\\'";
                m_out += QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                m_out += "\\u";
                m_out += QByteArray::number(qint16(u));
                m_out += '?';
            }
        }
    }
}

// A footnote's text, its paragraphs ended by \\par, each stretch of it in a group with its format.
void Writer::footnote(const QString &note, const QList<QTextLayout::FormatRange> &formats, const QTextDocument *doc)
{
    qsizetype paragraph = 0;
    const auto plain = [this, &paragraph](const QString &s) {
        const QStringList paras = s.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < paras.size(); ++i) {
            if (i > 0) {
                m_out += "\\par";
                if (m_noteParagraph)
                    m_noteParagraph(++paragraph);
                else
                    m_out += ' ';
            }
            text(paras[i]);
        }
    };
    const int size = int(note.size());
    int at = 0;
    for (const QTextLayout::FormatRange &r : formats) {
        const int start = std::clamp(r.start, at, size);
        const int end = std::clamp(r.start + r.length, start, size);
        if (start > at)
            plain(note.mid(at, start - at));
        if (end > start) {
            m_out += '{';
            charProps(r.format, doc);
            plain(note.mid(start, end - start));
            m_out += '}';
        }
        at = std::max(at, end);
    }
    if (at < size)
        plain(note.mid(at));
}

// The size a run is written in, in half-points: its own (a superscript's before it was drawn
// smaller), else the document's.
static int halfPoints(const QTextCharFormat &f, const QTextDocument *doc)
{
    double pt = ownPointSize(f);
    if (pt <= 0)
        pt = doc->defaultFont().pointSizeF();
    if (pt <= 0)
        pt = 12;
    return qRound(pt * 2);
}

void Writer::charProps(const QTextCharFormat &f, const QTextDocument *doc, bool whole)
{
    // Against the paragraph's style and the characters' own: a format either has and these
    // characters not is switched off.
    QTextCharFormat against;
    if (m_styleChars)
        against = *m_styleChars;
    const ParagraphStyle *charStyle = f.hasProperty(CharacterStyleProperty)
                                          ? style(f.intProperty(CharacterStyleProperty), StyleKind::Character)
                                          : nullptr;
    if (charStyle) {
        word("cs", charStyle->number);
        against.merge(charStyle->chars);
    }
    QString family;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        family = families.first();
    if (family.isEmpty() && whole)
        family = doc->defaultFont().family();
    const int charset = f.intProperty(FontCharsetProperty);
    const QString assocFamily = f.stringProperty(AssociatedFontProperty);
    const int assocCharset = f.intProperty(AssociatedCharsetProperty);
    m_unicodeText = charset != 0 || (!assocFamily.isEmpty() && assocCharset != 0);
    if (!family.isEmpty())
        word("f", fontIndex(family, charset));
    if (whole || f.hasProperty(QTextFormat::FontPointSize))
        word("fs", halfPoints(f, doc));
    // Kerning as the file gave it, repeated where the style gives it too: Writer reads characters
    // after \plain without the formats their paragraph's style sets itself.
    if (f.hasProperty(KerningProperty))
        word("kerning", f.intProperty(KerningProperty));
    const QTextCharFormat *st = m_styleChars || charStyle ? &against : nullptr;
    // Bold and italic where Writer takes them for all but complex script letters: outside \rtlch.
    const auto latinWords = [&] {
        if (f.fontWeight() >= QFont::DemiBold)
            word("b");
        else if (st && st->fontWeight() >= QFont::DemiBold)
            word("b", 0);
        if (f.fontItalic())
            word("i");
        else if (st && st->fontItalic())
            word("i", 0);
    };
    // Complex script letters made bold or italic of their own, as Writer takes them: from \ab and
    // \ai after \rtlch only.
    const auto complexOwn = [](const QTextCharFormat &c, int property) {
        return c.hasProperty(property) && c.boolProperty(property);
    };
    const bool complexBold = complexOwn(f, AssociatedBoldProperty);
    const bool complexItalic = complexOwn(f, AssociatedItalicProperty);
    const bool styleBold = st && complexOwn(*st, AssociatedBoldProperty);
    const bool styleItalic = st && complexOwn(*st, AssociatedItalicProperty);
    const bool complexWords = complexBold || complexItalic || styleBold || styleItalic;
    // Direction and the associated font as other word processors write them: the associated
    // words after \rtlch, then \ltrch for text that is left to right (and after complex script
    // words given to text of neither direction).
    int direction = f.intProperty(CharDirectionProperty);
    const int assocSize = f.intProperty(AssociatedSizeProperty);
    const int assocLang = f.intProperty(AssociatedLanguageProperty);
    const bool associated = !assocFamily.isEmpty() || assocSize > 0 || assocLang > 0 || complexWords;
    if (direction == 0 && complexWords)
        direction = 2;
    if (direction == 1)
        latinWords();
    if (direction == 1 || (direction == 2 && associated))
        word("rtlch");
    // Right-to-left text shows in the run's font and size; other word processors take those of
    // such text from the associated words, so they are written there too where the file gave none.
    if (!assocFamily.isEmpty())
        word("af", fontIndex(assocFamily, assocCharset));
    else if (direction == 1 && !family.isEmpty())
        word("af", fontIndex(family, charset));
    if (assocSize > 0)
        word("afs", assocSize);
    else if (direction == 1 && (whole || f.hasProperty(QTextFormat::FontPointSize)))
        word("afs", halfPoints(f, doc));
    if (assocLang > 0)
        word("alang", assocLang);
    if (complexBold)
        word("ab");
    else if (styleBold)
        word("ab", 0);
    if (complexItalic)
        word("ai");
    else if (styleItalic)
        word("ai", 0);
    if (direction == 2)
        word("ltrch");
    if (direction != 1)
        latinWords();
    if (const int kind = underlineKind(f))
        word(kUnderlineWords[kind]);
    else if (st && underlineKind(*st))
        word("ulnone");
    if (f.boolProperty(DoubleStrikeProperty))
        word("striked", 1);
    else if (f.fontStrikeOut())
        word("strike");
    else if (st && st->fontStrikeOut())
        word(st->boolProperty(DoubleStrikeProperty) ? "striked" : "strike", 0);
    if (f.fontCapitalization() == QFont::AllUppercase)
        word("caps");
    else if (f.fontCapitalization() == QFont::SmallCaps)
        word("scaps");
    if (st && st->fontCapitalization() == QFont::AllUppercase && f.fontCapitalization() != QFont::AllUppercase)
        word("caps", 0);
    if (st && st->fontCapitalization() == QFont::SmallCaps && f.fontCapitalization() != QFont::SmallCaps)
        word("scaps", 0);
    if (f.fontLetterSpacingType() == QFont::AbsoluteSpacing && pxToTwips(f.fontLetterSpacing()) != 0) {
        const int twips = pxToTwips(f.fontLetterSpacing());
        word("expnd", twips / 5);
        word("expndtw", twips);
    }
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        word("cf", colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
        const int i = colorIndex(f.background().color());
        if (f.boolProperty(HighlightProperty)) {
            word("highlight", i);
        } else {
            word("chcbpat", i);
            word("cb", i);
        }
    }
    const int effects = f.intProperty(CharEffectsProperty);
    const int styleEffects = st ? st->intProperty(CharEffectsProperty) : 0;
    for (int i = 0; i < int(std::size(kEffectWords)); ++i) {
        if (effects & (1 << i))
            word(kEffectWords[i]);
        else if (styleEffects & (1 << i))
            word(kEffectWords[i], 0);
    }
    const int script = f.intProperty(ScriptProperty);
    if (script > 0 || f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        word("super");
    else if (script < 0 || f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        word("sub");
    if (const int raise = f.intProperty(RaiseProperty))
        word(raise > 0 ? "up" : "dn", std::abs(raise));
    else if (st && st->intProperty(RaiseProperty))
        word("up", 0);
    const int scale = f.hasProperty(QTextFormat::FontStretch) ? f.fontStretch() : 0;
    if (scale > 0 && scale != 100)
        word("charscalex", scale);
    else if (st && st->hasProperty(QTextFormat::FontStretch) && st->fontStretch() != 100)
        word("charscalex", 100);
    m_out += ' ';
}

void Writer::spacingWords(const QTextBlockFormat &f, const QTextBlockFormat *style, bool listItem)
{
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        word("qc");
    else if (a & Qt::AlignRight)
        word("qr");
    else if (a & Qt::AlignJustify)
        word("qj");
    else
        word("ql");
    const auto length = [&](const char *w, int v, int inStyle) {
        if (v || inStyle)
            word(w, v);
    };
    // A right-to-left paragraph's \li is its indent at the side it starts from (the right), as
    // its reader takes it.
    const auto startIndent = [](const QTextBlockFormat &b) {
        return b.layoutDirection() == Qt::RightToLeft ? rightIndent(b) : leftIndent(b);
    };
    const auto endIndent = [](const QTextBlockFormat &b) {
        return b.layoutDirection() == Qt::RightToLeft ? leftIndent(b) : rightIndent(b);
    };
    // A list item's indents of 0 are written too: a reader would take its list level's instead.
    // So are those of an item left of the least indent of lists made here, which a reader (ours,
    // Writer) gives no hang where it names no first-line indent.
    const bool listIndents = f.hasProperty(ListHangProperty) || (listItem && startIndent(f) < kLeastListIndent);
    length("li", startIndent(f), listIndents || (style && startIndent(*style)));
    // Writer loses a right-to-left item's start indent where it equals its level's and the item
    // names no end indent: the item's end indent is written, 0 too.
    const bool rightToLeftItem = listIndents && f.layoutDirection() == Qt::RightToLeft;
    length("ri", endIndent(f), rightToLeftItem || (style && endIndent(*style)));
    length("fi", firstIndent(f), listIndents || (style && firstIndent(*style)));
    length("sb", spaceBefore(f), style ? spaceBefore(*style) : 0);
    length("sa", spaceAfter(f), style ? spaceAfter(*style) : 0);
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (qRound(f.lineHeight()) != 100) {
            word("sl", qRound(f.lineHeight() * 240 / 100));
            word("slmult", 1);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        word("sl", pxToTwips(f.lineHeight()));
        word("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        word("sl", -pxToTwips(f.lineHeight()));
        word("slmult", 0);
        break;
    default:
        break;
    }
}

void Writer::flagWords(const QTextBlockFormat &f)
{
    if (f.boolProperty(KeepWithNextProperty))
        word("keepn");
    if (f.boolProperty(KeepTogetherProperty))
        word("keep");
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        word("cbpat", colorIndex(f.background().color()));
    if (f.layoutDirection() == Qt::RightToLeft)
        word("rtlpar");
    const int origin = tabOrigin(f);
    const bool own = !f.boolProperty(WindowTabsProperty);
    // In order of position, as other word processors keep them, whatever order the format has.
    QList<QTextOption::Tab> stops = own ? marginTabs(f) : QList<QTextOption::Tab>();
    std::stable_sort(stops.begin(), stops.end(),
                     [](const QTextOption::Tab &a, const QTextOption::Tab &b) { return a.position < b.position; });
    for (const QTextOption::Tab &t : stops) {
        if (const int leader = tabLeader(f, pxToTwips(t.position) - origin))
            word(kLeaderWords[leader]);
        if (isDecimalTab(t))
            word("tqdec");
        else if (t.type == QTextOption::RightTab)
            word("tqr");
        else if (t.type == QTextOption::CenterTab)
            word("tqc");
        word("tx", pxToTwips(t.position));
    }
}

void Writer::paraProps(const QTextBlock &b, bool inTable)
{
    const QTextBlockFormat f = userSpacing(b.blockFormat());
    const bool pageBreak = startsPage(b) && !(b.document() == m_doc.body() && b.blockNumber() == m_sectionBlock);
    // A column break goes between the paragraphs, as other programs write it.
    const bool columnBreak = pageBreak && !inTable && f.boolProperty(ColumnBreakProperty);
    if (columnBreak)
        word("column");
    word("pard");
    if (inTable)
        word("intbl");
    if (inTable && m_tableDepth > 1)
        word("itap", m_tableDepth);
    m_paraStyle = f.hasProperty(ParagraphStyleProperty)
                      ? style(f.intProperty(ParagraphStyleProperty), StyleKind::Paragraph)
                      : nullptr;
    if (m_paraStyle)
        word("s", m_paraStyle->number);
    // Other word processors give a paragraph that names no style the formats of style 0.
    const ParagraphStyle *base = m_paraStyle ? m_paraStyle : style(0);
    if (base && base->kind != StyleKind::Paragraph)
        base = nullptr;
    // Formats the style has and the text not are written off, whether a reader starts the text
    // with the style's inherited character formats (Writer) or with all of them.
    m_styleChars = base && (m_paraStyle || base->resolved) ? &wholeChars(*base) : nullptr;
    if (f.hasProperty(OutlineLevelProperty))
        word("outlinelevel", std::clamp(f.intProperty(OutlineLevelProperty), 0, 9));
    // Widow control the paragraph has from a style its style builds on is left to the styles, as
    // Writer writes it (a heading then keeps its own style there); a style's own is repeated.
    const QTextBlockFormat *styleBlock = base ? &wholeBlock(*base) : nullptr;
    const bool inherited = styleBlock && !base->block.hasProperty(WidowControlProperty) &&
                           styleBlock->hasProperty(WidowControlProperty) &&
                           styleBlock->boolProperty(WidowControlProperty) == f.boolProperty(WidowControlProperty);
    if (f.hasProperty(WidowControlProperty) && !inherited)
        word(f.boolProperty(WidowControlProperty) ? "widctlpar" : "nowidctlpar");
    spacingWords(f, styleBlock, b.textList() != nullptr);
    if (pageBreak && !columnBreak)
        word("pagebb");
    flagWords(f);
    const int style = f.intProperty(FrameStyleProperty);
    if (style & FrameSides) {
        const int width = f.intProperty(FrameLineWidthProperty);
        static const struct {
            int bit;
            const char *name;
        } sides[] = {{FrameTop, "brdrt"}, {FrameLeft, "brdrl"}, {FrameBottom, "brdrb"}, {FrameRight, "brdrr"}};
        const bool own = hasBorderLines(f);
        const BorderLines lines = borderLines(f);
        for (const auto &s : sides) {
            if (!(style & s.bit))
                continue;
            word(s.name);
            if (own) {
                borderLineWords(lines[size_t(cellSideIndex(s.bit))], width);
            } else {
                word(style & FrameDouble ? "brdrdb" : "brdrs");
                word("brdrw", std::max(width, 1));
            }
            word("brsp", frameDistance(f, s.bit));
        }
        m_out += "{\\*\\wpfrm";
        m_out += QByteArray::number(style);
        m_out += '}';
    }
    if (QTextList *list = b.textList()) {
        // Each list is a list of the list table (listTable), so other word processors count as we
        // do; the list text is what readers without lists show. The old paragraph numbering is not
        // written: with it, other word processors join lists of one style into one.
        word("ls", listIndex(list));
        const int group = list->format().intProperty(ListGroupProperty);
        word("ilvl", group > 0 ? std::clamp(list->format().intProperty(ListLevelProperty), 0, 8) : 0);
        const QTextListFormat lf = list->format();
        const bool bullet = lf.style() == QTextListFormat::ListDisc || lf.style() == QTextListFormat::ListCircle ||
                            lf.style() == QTextListFormat::ListSquare;
        const QString item = listItemText(b);
        m_out += "{\\pntext ";
        text(bullet           ? listBulletText(lf.stringProperty(ListBulletProperty))
             : item.isEmpty() ? QString(QChar(0x2022))
                              : item);
        m_out += "\\tab}";
    }
    if (!m_out.endsWith('}'))
        m_out += ' '; // ends the last control word; after a group a blank would be text
}

void Writer::listLevel(QByteArray &lists, int style, int start, const QString &numberText, int own,
                       const QList<int> &indents, int follow, int align, const QString &bulletFont, int numberSize)
{
    QByteArray indent;
    if (indents.size() >= 2 * own + 2)
        indent =
            "\\fi" + QByteArray::number(indents.at(2 * own + 1)) + "\\li" + QByteArray::number(indents.at(2 * own));
    // The number's or bullet's own size, where it has one.
    if (numberSize > 0)
        indent.prepend("\\fs" + QByteArray::number(numberSize));
    static const struct {
        QTextListFormat::Style style;
        int nfc;
    } formats[] = {{QTextListFormat::ListDecimal, 0},
                   {QTextListFormat::ListUpperRoman, 1},
                   {QTextListFormat::ListLowerRoman, 2},
                   {QTextListFormat::ListUpperAlpha, 3},
                   {QTextListFormat::ListLowerAlpha, 4}};
    const auto *f =
        std::find_if(std::begin(formats), std::end(formats), [&](const auto &e) { return e.style == style; });
    const bool numbered = f != std::end(formats);
    // A level without numbers or bullets (no items of ours) is written as one.
    const QByteArray nfc = QByteArray::number(numbered ? f->nfc : style == 0 ? 255 : 23);
    lists += "{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc + "\\leveljc" + QByteArray::number(align) +
             "\\leveljcn" + QByteArray::number(align) + "\\levelfollow" + QByteArray::number(follow) +
             "\\levelstartat" + QByteArray::number(start);
    if (style == 0) {
        lists += "{\\leveltext\\'00;}{\\levelnumbers;}" + indent + "}";
        return;
    }
    if (!numbered) {
        // The level's own bullet where it has one (a text without numbers), in its own font.
        const QString bullet = listBulletText(numberText);
        const QByteArray out = m_out;
        m_out.clear();
        text(bullet);
        lists += "{\\leveltext\\'" + QByteArray::number(bullet.size(), 16).rightJustified(2, '0') + m_out +
                 ";}{\\levelnumbers;}";
        m_out = out;
        if (!bulletFont.isEmpty())
            lists += "\\f" + QByteArray::number(fontIndex(bulletFont));
        lists += indent + "}";
        return;
    }
    // The number text: the first byte counts what follows, \'0n stands for level n's number and
    // \levelnumbers says where the numbers are.
    const auto hex = [](qsizetype n) { return QByteArray::number(n, 16).rightJustified(2, '0'); };
    const QString kept = numberText.left(120);
    QString shown = kept.contains(QChar(char16_t(own))) ? kept : QString(QChar(char16_t(own))) + QLatin1Char('.');
    const QByteArray out = m_out;
    m_out.clear();
    QByteArray numbers;
    QString literal;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const int k = shown.at(i).unicode();
        if (k < 9) {
            text(literal);
            literal.clear();
            m_out += "\\'" + hex(k);
            numbers += "\\'" + hex(i + 1);
        } else {
            literal += shown.at(i);
        }
    }
    text(literal);
    lists += "{\\leveltext\\'" + hex(shown.size()) + m_out + ";}{\\levelnumbers" + numbers + ";}" + indent + "}";
    m_out = out;
}

// A list's value for `level` of a per-level property, within its bounds; `low` where it has none.
static int levelValue(const QTextListFormat &f, int property, int level, int low, int high)
{
    return std::clamp(f.property(property).value<QList<int>>().value(level, low), low, high);
}

QByteArray Writer::listTable()
{
    if (m_lists.isEmpty())
        return QByteArray();
    QByteArray lists = "{\\*\\listtable";
    QByteArray overrides = "{\\*\\listoverridetable";
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        const QByteArray id = QByteArray::number(i + 1);
        const TableList &entry = m_lists[i];
        lists += "\n{\\list\\listtemplateid" + id;
        if (entry.group == 0) {
            // A list alone: its own number with the text round it ("a)", "(i)", "A.").
            const QTextListFormat lf = entry.levels[0]->format();
            const QString prefix = lf.numberPrefix().left(60);
            const QString suffix =
                lf.hasProperty(QTextFormat::ListNumberSuffix) ? lf.numberSuffix().left(60) : QStringLiteral(".");
            const int start = lf.hasProperty(ListStartProperty) ? lf.intProperty(ListStartProperty) : 1;
            lists += "\\listsimple";
            const bool numbered = isNumberedListStyle(lf.style());
            listLevel(lists, lf.style(), start,
                      numbered ? prefix + QChar(char16_t(0)) + suffix : lf.stringProperty(ListBulletProperty), 0, {},
                      levelValue(lf, ListLevelFollowsProperty, 0, ListFollowTab, ListFollowNothing),
                      levelValue(lf, ListLevelAlignsProperty, 0, ListAlignLeft, ListAlignRight),
                      lf.stringProperty(ListBulletFontProperty), levelValue(lf, ListLevelSizesProperty, 0, 0, 3276));
        } else {
            // A group's nine levels, each as its list describes it, else as the group's other
            // lists describe the levels.
            const QTextList *any = *std::find_if(entry.levels.begin(), entry.levels.end(),
                                                 [](const QTextList *l) { return l != nullptr; });
            const QTextListFormat described = any->format();
            const QList<int> styles = described.property(ListLevelStylesProperty).value<QList<int>>();
            const QList<int> starts = described.property(ListLevelStartsProperty).value<QList<int>>();
            const QStringList texts = described.property(ListLevelTextsProperty).toStringList();
            const QList<int> indents = described.property(ListLevelIndentsProperty).value<QList<int>>();
            for (int k = 0; k < 9; ++k) {
                int style = styles.value(k, QTextListFormat::ListDecimal);
                int start = starts.value(k, 1);
                QString text = texts.value(k);
                QString bulletFont;
                if (const QTextList *own = entry.levels[size_t(k)];
                    own && !isNumberedListStyle(own->format().style())) {
                    // A bullet level with items: its own bullet and font.
                    style = own->format().style();
                    start =
                        own->format().hasProperty(ListStartProperty) ? own->format().intProperty(ListStartProperty) : 1;
                    text = own->format().stringProperty(ListBulletProperty);
                    bulletFont = own->format().stringProperty(ListBulletFontProperty);
                } else if (own) {
                    const QTextListFormat lf = own->format();
                    style = lf.style();
                    start = lf.hasProperty(ListStartProperty) ? lf.intProperty(ListStartProperty) : 1;
                    text = lf.property(ListLevelTextsProperty).toStringList().value(k);
                    if (!text.contains(QChar(char16_t(k))))
                        text = lf.numberPrefix().left(60) + QChar(char16_t(k)) +
                               (lf.hasProperty(QTextFormat::ListNumberSuffix) ? lf.numberSuffix().left(60)
                                                                              : QStringLiteral("."));
                } else if (isNumberedListStyle(style) && !text.contains(QChar(char16_t(k)))) {
                    text = QString(QChar(char16_t(k))) + QLatin1Char('.');
                }
                const QTextListFormat of = entry.levels[size_t(k)] ? entry.levels[size_t(k)]->format() : described;
                listLevel(lists, style, start, text, k, indents,
                          levelValue(of, ListLevelFollowsProperty, k, ListFollowTab, ListFollowNothing),
                          levelValue(of, ListLevelAlignsProperty, k, ListAlignLeft, ListAlignRight), bulletFont,
                          levelValue(of, ListLevelSizesProperty, k, 0, 3276));
            }
        }
        lists += "{\\listname ;}\\listid" + id + "}";
        overrides += "\n{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + "}";
    }
    return lists + "}\n" + overrides + "}\n";
}

void Writer::picture(const QTextImageFormat &f, const QTextDocument *doc)
{
    const QString name = f.name();
    const QByteArray kept = m_doc.pictureRtfKind(name);
    if (!kept.isEmpty()) {
        m_out += "{\\pict" + kept;
        word("picwgoal", pxToTwips(f.width()));
        word("pichgoal", pxToTwips(f.height()));
        hexLines(m_doc.pictureBytes(name));
        m_out += '}';
        return;
    }
    QByteArray bytes = m_doc.pictureBytes(name);
    QString format = m_doc.pictureFormat(name);
    const QImage image = doc->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    if (bytes.isEmpty()) {
        if (image.isNull())
            return;
        bytes = pngBytes(image);
        format = QStringLiteral("png");
    }
    const int wTw = f.width() > 0 ? pxToTwips(f.width()) : image.width() * kTwipsPer96DpiPixel;
    const int hTw = f.height() > 0 ? pxToTwips(f.height()) : image.height() * kTwipsPer96DpiPixel;
    m_out += "{\\pict";
    word(format == QLatin1String("jpeg") ? "jpegblip" : "pngblip");
    // The picture's own pixels, which a very large one has more of than the image drawn.
    QSize pixels = pictureSize(bytes);
    if (!pixels.isValid())
        pixels = image.size();
    word("picw", pixels.width());
    word("pich", pixels.height());
    word("picwgoal", wTw);
    word("pichgoal", hTw);
    hexLines(bytes);
    m_out += '}';
}

// A picture read from a drawing shape goes back into the shape's words, as the property that holds
// its picture; the plain picture follows as the shape's result, for readers that know no shapes.
void Writer::shapedPicture(const QTextImageFormat &f, const QTextDocument *doc)
{
    const QByteArray words = f.property(PictureShapeProperty).toByteArray();
    if (words.isEmpty()) {
        picture(f, doc);
        return;
    }
    const qsizetype start = m_out.size();
    m_out += "{\\shp{\\*\\shpinst ";
    m_out += words;
    m_out += "{\\sp{\\sn pib}{\\sv ";
    const qsizetype pictureAt = m_out.size();
    picture(f, doc);
    const QByteArray plain = m_out.mid(pictureAt);
    if (plain.isEmpty()) {
        m_out.truncate(start); // no picture to write: nor its shape
        return;
    }
    m_out += "}}}{\\shprslt ";
    m_out += plain;
    m_out += "}}";
}

void Writer::hexLines(const QByteArray &bytes)
{
    m_out += '\n';
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        m_out += hex.mid(i, 128);
        m_out += '\n';
    }
}

void Writer::fieldCode(const QString &code)
{
    if (code == m_fieldCode)
        return;
    if (!m_fieldCode.isEmpty())
        m_out += "}}";
    m_fieldCode = code;
    if (code.isEmpty())
        return;
    m_out += "{\\field{\\*\\fldinst ";
    text(code);
    m_out += " }{\\fldrslt ";
}

// Whether the kept field open at the end of a paragraph goes on into the next one, as a table of
// contents' result runs over its entries. Not into or out of tables or sections.
bool Writer::fieldGoesOn(const QTextBlock &b, bool inTable) const
{
    const QTextBlock next = b.next();
    if (m_fieldCode.isEmpty() || inTable || m_tableDepth > 0 || !next.isValid() || startsSection(next))
        return false;
    const QTextDocument *doc = b.document();
    if (doc->frameAt(b.position()) != doc->frameAt(next.position()) || QTextCursor(next).currentTable())
        return false;
    const auto it = next.begin();
    return !it.atEnd() && it.fragment().isValid() &&
           it.fragment().charFormat().stringProperty(FieldCodeProperty) == m_fieldCode;
}

void Writer::block(const QTextBlock &b, bool inTable, const char *end)
{
    paraProps(b, inTable);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const QTextCharFormat cf = frag.charFormat();
        fieldCode(cf.stringProperty(FieldCodeProperty));
        if (cf.isImageFormat()) {
            const QString t = frag.text();
            for (QChar ch : t)
                if (ch == QChar::ObjectReplacementCharacter)
                    shapedPicture(cf.toImageFormat(), b.document());
            continue;
        }
        if (cf.hasProperty(FootnoteProperty)) {
            // The reference mark is numbered by the reader; the footnote follows it within the
            // mark's group, which gives the mark its font and size when read again.
            m_out += '{';
            charProps(cf, b.document());
            // The number before the note's text takes that text's font and size.
            const QList<QTextLayout::FormatRange> formats = footnoteFormats(cf);
            const bool sized = !formats.isEmpty() && formats.first().start == 0 && formats.first().length > 0;
            // Other word processors draw a footnote's number in the face and size of their
            // "Footnote" paragraph style, not of the number's own run: the notes' paragraphs get
            // that style, in the first note's number's.
            const bool endnote = cf.boolProperty(EndnoteProperty);
            if (!endnote && m_noteSize == 0) {
                const QTextCharFormat number =
                    qvariant_cast<QTextFormat>(cf.property(FootnoteNumberProperty)).toCharFormat();
                if (number.fontPointSize() > 0) {
                    m_noteSize = halfPoints(number, b.document());
                    m_noteFamilies = number.fontFamilies().toStringList();
                } else {
                    m_noteSize = sized ? halfPoints(formats.first().format, b.document()) : 20;
                }
            }
            if (endnote) {
                m_out += "\\chftn{\\footnote\\ftnalt\\pard\\plain";
            } else {
                m_out += "\\chftn{\\footnote\\pard\\plain";
                word("s", m_noteStyle);
            }
            // Each of the note's paragraphs with its own format, where it was read with one.
            const QList<QTextBlockFormat> paras =
                qvariant_cast<QList<QTextBlockFormat>>(cf.property(FootnoteParagraphsProperty));
            const ParagraphStyle *noteStyle = endnote ? nullptr : style(m_noteStyle, StyleKind::Paragraph);
            const auto noteParagraph = [&](qsizetype i) {
                if (i < paras.size()) {
                    spacingWords(paras[i], noteStyle ? &wholeBlock(*noteStyle) : nullptr);
                    flagWords(paras[i]);
                }
            };
            noteParagraph(0);
            m_out += "\\fs20 {";
            const ParagraphStyle *bodyStyle = m_paraStyle;
            const QTextCharFormat *bodyChars = m_styleChars;
            m_paraStyle = nullptr;
            m_styleChars = nullptr;
            if (sized)
                charProps(formats.first().format, b.document());
            // Then what the file had between the number and the text; else a tab where the first
            // line hangs, as other word processors write their notes, and nothing.
            m_out += "\\super\\chftn}";
            if (cf.hasProperty(FootnoteLeadProperty))
                text(cf.stringProperty(FootnoteLeadProperty));
            else if (!paras.isEmpty() && firstIndent(paras.first()) < 0)
                m_out += "\\tab ";
            m_noteParagraph = [&](qsizetype i) {
                m_out += "\\pard\\plain";
                if (!endnote)
                    word("s", m_noteStyle);
                noteParagraph(i);
                m_out += ' ';
            };
            footnote(cf.stringProperty(FootnoteProperty), formats, b.document());
            m_noteParagraph = nullptr;
            m_paraStyle = bodyStyle;
            m_styleChars = bodyChars;
            m_out += "}}";
            continue;
        }
        if (cf.objectType() == kHiddenTextObject) {
            for (qsizetype i = 0; i < frag.length(); ++i) {
                m_out += '{';
                charProps(cf, b.document());
                m_out += "\\v ";
                text(cf.stringProperty(HiddenTextProperty));
                m_out += '}';
            }
            continue;
        }
        if (cf.isAnchor() && !cf.anchorHref().isEmpty()) {
            // A hyperlink: the target in the field's instruction, the text as its result.
            QString target = cf.anchorHref();
            m_out += "{\\field{\\*\\fldinst HYPERLINK ";
            if (target.startsWith(QLatin1Char('#'))) {
                m_out += "\\\\l ";
                target.remove(0, 1);
            }
            m_out += '"';
            text(target.replace(QLatin1Char('"'), QLatin1String("%22")));
            m_out += "\" }{\\fldrslt {";
            charProps(cf, b.document());
            text(frag.text());
            m_out += "}}}";
            continue;
        }
        if (const int field = cf.intProperty(FieldProperty)) {
            // In the body each field is an object with its text beside it; elsewhere it is text.
            const bool objects = cf.objectType() == kPageFieldObject;
            const qsizetype count = objects ? frag.length() : 1;
            for (qsizetype i = 0; i < count; ++i) {
                m_out += '{';
                charProps(cf, b.document());
                if (field == FieldPageNumber) {
                    m_out += "\\chpgn}";
                    continue;
                }
                m_out += field == FieldNumPages       ? "{\\field{\\*\\fldinst NUMPAGES }{\\fldrslt "
                         : field == FieldSectionPages ? "{\\field{\\*\\fldinst SECTIONPAGES }{\\fldrslt "
                                                      : "{\\field{\\*\\fldinst PAGE }{\\fldrslt ";
                text(objects ? cf.stringProperty(FieldResultProperty) : frag.text());
                m_out += "}}}";
            }
            continue;
        }
        m_out += '{';
        charProps(cf, b.document());
        text(frag.text());
        m_out += '}';
    }
    // The paragraph's end stays within a field that goes on, and its properties with it.
    const bool goesOn = fieldGoesOn(b, inTable);
    if (!goesOn)
        fieldCode(QString());
    if (b.length() == 1 && (qstrcmp(end, "\\par") == 0 || qstrcmp(end, "\\cell") == 0)) {
        // An empty paragraph is as high as its font, and text typed into it takes its format: the
        // end carries it, in an empty cell too.
        m_out += '{';
        charProps(b.charFormat(), b.document());
        m_out += end;
        m_out += "}\n";
        m_paraStyle = nullptr;
        m_styleChars = nullptr;
        return;
    }
    m_out += end;
    m_out += '\n';
    m_paraStyle = nullptr;
    m_styleChars = nullptr;
}

QByteArray Writer::styleSheet(const QTextDocument *doc)
{
    // Each style with the formats it was read with, so that other word processors find the same
    // headings, outline levels and next styles; then our notes' style where the file had none.
    if (m_noteSize > 0 && !style(m_noteStyle)) {
        // Written as a style read back is written, so that saving again gives the same file.
        ParagraphStyle own;
        own.number = m_noteStyle;
        own.name = QStringLiteral("Footnote");
        own.chars.setFontPointSize(m_noteSize / 2.0);
        if (!m_noteFamilies.isEmpty())
            own.chars.setFontFamilies(m_noteFamilies);
        m_styles.push_back(own);
    }
    if (m_styles.empty())
        return {};
    const QByteArray saved = m_out;
    m_out = "{\\stylesheet";
    for (const ParagraphStyle &st : m_styles) {
        // Character and table styles are marked ignorable, as readers that know only paragraph
        // styles expect.
        if (st.kind == StyleKind::Paragraph) {
            m_out += '{';
            word("s", st.number);
        } else {
            m_out += "{\\*";
            word(st.kind == StyleKind::Character ? "cs" : "ts", st.number);
            for (const StyleWord &w : st.tableWords) {
                if (w.isColor)
                    word(w.name.constData(), w.color.isValid() ? colorIndex(w.color) : 0);
                else if (w.given)
                    word(w.name.constData(), w.value);
                else
                    word(w.name.constData());
            }
        }
        // A style builds on and is followed by one of its own kind.
        if (st.basedOn >= 0 && st.basedOn != st.number && style(st.basedOn, st.kind))
            word("sbasedon", st.basedOn);
        if (st.next >= 0 && style(st.next, st.kind))
            word("snext", st.next);
        if (st.block.hasProperty(OutlineLevelProperty))
            word("outlinelevel", std::clamp(st.block.intProperty(OutlineLevelProperty), 0, 9));
        if (st.block.hasProperty(WidowControlProperty))
            word(st.block.boolProperty(WidowControlProperty) ? "widctlpar" : "nowidctlpar");
        // Against the style it builds on, as a paragraph against its own style: what that one
        // sets and this one does not is written off.
        // A style the file gave is written whole against the whole style it builds on, so that
        // other word processors find the same formats in it.
        m_paraStyle = st.basedOn >= 0 && st.basedOn != st.number ? style(st.basedOn, st.kind) : nullptr;
        m_styleChars = m_paraStyle ? &wholeChars(*m_paraStyle) : nullptr;
        if (st.kind != StyleKind::Character) {
            spacingWords(wholeBlock(st), m_paraStyle ? &wholeBlock(*m_paraStyle) : nullptr);
            flagWords(wholeBlock(st));
        }
        charProps(wholeChars(st), doc, st.kind == StyleKind::Paragraph);
        m_paraStyle = nullptr;
        m_styleChars = nullptr;
        QString name = st.name;
        text(name.remove(QLatin1Char(';')));
        m_out += ";}\n";
    }
    m_out += "}\n";
    const QByteArray sheet = m_out;
    m_out = saved;
    return sheet;
}

QByteArray Writer::rowDefinition(const QTextTable *t, int r, const QList<int> &widths, int left, int gap,
                                 QList<QTextTableCell> &cells)
{
    const QTextTableFormat tf = t->format();
    const bool borders = hasTableBorders(t);
    const int cols = t->columns();
    QByteArray out;
    std::swap(out, m_out);
    word("trowd");
    word("trgaph", kRowGap);
    word("trleft", left);
    if (const Qt::Alignment a = tf.alignment() & Qt::AlignHorizontal_Mask; a == Qt::AlignHCenter)
        word("trqc");
    else if (a == Qt::AlignRight)
        word("trqr");
    // A right-to-left table's columns are its rows' cells mirrored: each row is written from its
    // last column on, with each cell's left and right as they are in the row's own order.
    const bool rightToLeft = tf.boolProperty(TableRightToLeftProperty);
    if (rightToLeft)
        word("rtlrow");
    // A row padding other than the gap is written, and with it every cell's own.
    if (gap != kRowGap) {
        word("trpaddfl", 3);
        word("trpaddl", gap);
    }
    if (r < tf.intProperty(TableHeaderRowsProperty))
        word("trhdr");
    if (const QTextTableCell first = t->cellAt(r, 0); first.row() == r && first.format().boolProperty(RowKeepProperty))
        word("trkeep");
    if (const int height = rowHeight(t, r); height != 0)
        word("trrh", height);
    // The lines the file gave the whole row, from a cell that starts in it, as read.
    for (int c = 0; c < cols; ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        if (cell.row() != r || cell.column() != c)
            continue;
        const RowLines row = rowLines(cell.format());
        static const struct {
            int side;
            const char *word;
        } rowSides[] = {{FrameTop, "trbrdrt"},   {FrameLeft, "trbrdrl"},           {FrameBottom, "trbrdrb"},
                        {FrameRight, "trbrdrr"}, {kRowInnerHorizontal, "trbrdrh"}, {kRowInnerVertical, "trbrdrv"}};
        for (const auto &s : rowSides) {
            if (!(row.sides & s.side))
                continue;
            word(s.word);
            borderLineWords(row.lines[size_t(rowLineIndex(s.side))], 0);
        }
        break;
    }
    // The row's table style, from a cell that starts in it (one merged from above does not).
    for (int c = 0; c < cols; ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        if (cell.row() != r)
            continue;
        if (const int number = cell.format().intProperty(RowTableStyleProperty);
            cell.format().hasProperty(RowTableStyleProperty) && style(number, StyleKind::Table))
            word("ts", number);
        break;
    }
    struct Column {
        QTextTableCell cell;
        int first, span;
    };
    std::vector<Column> row;
    for (int c = 0; c < cols;) {
        const QTextTableCell cell = t->cellAt(r, c);
        const int span = std::max(1, cell.isValid() ? cell.columnSpan() - (c - cell.column()) : 1);
        // The room right of a row that ends before others do is no cell of it, while empty.
        if (c + span >= cols && cell.row() == r && c > 0 && cell.format().boolProperty(RowEndFillerProperty) &&
            cell.firstPosition() == cell.lastPosition())
            break;
        row.push_back({cell, c, span});
        c += span;
    }
    if (rightToLeft)
        std::reverse(row.begin(), row.end());
    auto own = [&](int side) {
        if (!rightToLeft || !(side & (FrameLeft | FrameRight)))
            return side;
        return side == FrameLeft ? int(FrameRight) : int(FrameLeft);
    };
    int x = left;
    for (const auto &[cell, c, span] : row) {
        // The table's borders go round every cell; otherwise each cell has its own lines.
        static const struct {
            int side;
            const char *word;
        } cellSides[] = {
            {FrameTop, "clbrdrt"}, {FrameLeft, "clbrdrl"}, {FrameBottom, "clbrdrb"}, {FrameRight, "clbrdrr"}};
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        const int given = cellBorderSides(cf);
        const int sides = given | (borders ? FrameLeft | FrameRight | FrameTop | FrameBottom : 0);
        const BorderLines lines = borderLines(cf);
        for (const auto &s : cellSides) {
            const int side = own(s.side);
            if (!(sides & side))
                continue;
            word(s.word);
            // A line without a width of its own is written half a point wide, as it is drawn.
            borderLineWords((given & side) ? lines[size_t(cellSideIndex(side))] : BorderLine(),
                            cellLineWidth(cf, side));
        }
        if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
            word("clcbpat", colorIndex(cf.background().color()));
        // Word processors read \clpadl as the top padding and \clpadt as the left.
        QList<int> pad = cellPadding(cf);
        if (pad.isEmpty() && gap != kRowGap)
            pad = {kTableCellPadding, 0, kTableCellPadding, 0};
        if (!pad.isEmpty()) {
            static const char *const padWords[][2] = {
                {"clpadft", "clpadt"}, {"clpadfl", "clpadl"}, {"clpadfr", "clpadr"}, {"clpadfb", "clpadb"}};
            for (int side = 0; side < 4; ++side) {
                word(padWords[side][0], 3);
                word(padWords[side][1], pad[side]);
            }
        }
        // A cell merged with those below: the first row of it, then each row it covers.
        if (cell.isValid() && cell.row() < r)
            word("clvmrg");
        else if (cell.isValid() && cell.rowSpan() > 1)
            word("clvmgf");
        const QTextCharFormat::VerticalAlignment align = cell.format().verticalAlignment();
        if (align == QTextCharFormat::AlignMiddle)
            word("clvertalc");
        else if (align == QTextCharFormat::AlignBottom)
            word("clvertalb");
        for (int k = c; k < c + span && k < cols; ++k)
            x += widths[k];
        word("cellx", tf.boolProperty(TableZeroWidthProperty) ? left : std::min(x, kMaxEdge));
        cells.append(cell.row() == r ? cell : QTextTableCell());
    }
    std::swap(out, m_out);
    return out;
}

void Writer::table(QTextTable *t, int depth)
{
    const QTextTableFormat tf = t->format();
    const int cols = t->columns();
    QList<int> widths;
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    const int body = m_doc.pageSetup().bodyWidth();
    for (int c = 0; c < cols; ++c) {
        int w = body / std::max(cols, 1);
        if (c < constraints.size() && constraints[c].type() == QTextLength::FixedLength)
            w = std::max(1, pxToTwips(constraints[c].rawValue()));
        else if (c < constraints.size() && constraints[c].type() == QTextLength::PercentageLength)
            w = std::max(15, int(body * constraints[c].rawValue() / 100));
        widths.append(w);
    }
    // Where the rows start: other word processors draw the cell edges the row's left padding (the
    // gap read, else the usual) to the left of \trleft and of each \cellx, and put each cell's text
    // its own padding right of its edge.
    const int gap = std::clamp(tf.hasProperty(TableRowGapProperty) ? tf.intProperty(TableRowGapProperty) : kRowGap, 0,
                               kMaxEdge / 2);
    // The room the table's margin gives its outer left line is not the rows'.
    const int left = std::clamp(pxToTwips(tf.leftMargin()) + gap + tf.intProperty(TableLeftLineRoomProperty),
                                -kMaxEdge / 2, kMaxEdge / 2);
    const int outerDepth = m_tableDepth;
    m_tableDepth = depth;
    // Each row writes its own cells: a cell spanning columns ends at the edge of its last one.
    // Cells covered by one above are written empty, so every row keeps its edges. A table inside a
    // cell writes its rows' properties after their cells, where other word processors look for them.
    for (int r = 0; r < t->rows(); ++r) {
        QList<QTextTableCell> cells;
        const QByteArray definition = rowDefinition(t, r, widths, left, gap, cells);
        if (depth == 1) {
            m_out += definition;
            m_out += '\n';
        }
        bool nests = false;
        for (const QTextTableCell &cell : cells)
            nests = cellContents(cell, depth) || nests;
        if (depth > 1) {
            m_out += "{\\*\\nesttableprops";
            m_out += definition;
            m_out += "\\nestrow}{\\nonesttables\\line}\n";
        } else {
            // The nested tables' rows have been defined since: the row's own come again.
            if (nests)
                m_out += definition;
            m_out += "\\row\n";
        }
    }
    m_tableDepth = outerDepth;
}

bool Writer::cellContents(const QTextTableCell &cell, int depth)
{
    // Readers that know no nested tables read the text in \nonesttables instead: its cells apart
    // by tabs and its rows by line breaks, so that no two words run together.
    const char *const cellEnd = depth > 1 ? "\\nestcell{\\nonesttables\\tab}" : "\\cell";
    // The cell's paragraphs, and the tables inside it.
    QList<QTextBlock> blocks;
    QList<QTextTable *> tables; // each one before the paragraph of the same index, or null
    if (cell.isValid()) {
        QTextTable *pending = nullptr;
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (it.currentBlock().isValid()) {
                blocks.append(it.currentBlock());
                tables.append(pending);
                pending = nullptr;
            } else if (QTextFrame *f = it.currentFrame()) {
                if (auto *inner = qobject_cast<QTextTable *>(f); inner && depth < kMaxWrittenDepth) {
                    pending = inner;
                    continue;
                }
                // Other frames, and tables deeper than files hold them, are written as their paragraphs.
                for (QTextBlock b = f->firstCursorPosition().block(); b.isValid() && b.position() <= f->lastPosition();
                     b = b.next()) {
                    blocks.append(b);
                    tables.append(nullptr);
                }
            }
        }
    }
    if (blocks.isEmpty()) {
        m_out += "\\pard\\intbl";
        if (depth > 1)
            word("itap", depth);
        m_out += ' ';
        m_out += cellEnd;
        m_out += '\n';
        return false;
    }
    bool nests = false;
    for (int i = 0; i < blocks.size(); ++i) {
        if (tables[i]) {
            table(tables[i], depth + 1);
            m_tableDepth = depth;
            nests = true;
        } else if (i == 0 && i + 1 < blocks.size() && tables[1] && blocks[0].length() <= 1) {
            continue; // the empty paragraph our model keeps before a table that opens the cell
        }
        // "text\par\cell" is two paragraphs, the last one empty.
        const QByteArray end = i + 1 < blocks.size() ? QByteArray("\\par") : QByteArray(cellEnd);
        block(blocks[i], true, end.constData());
    }
    return nests;
}

void Writer::frame(QTextFrame *f, bool inTable)
{
    bool afterTable = false;
    for (auto it = f->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *t = qobject_cast<QTextTable *>(child)) {
                // A section that starts in a table starts before it.
                for (QTextBlock b = t->document()->findBlock(t->firstPosition());
                     !m_sectionStarts.isEmpty() && b.isValid() && b.position() <= t->lastPosition(); b = b.next()) {
                    if (startsSection(b)) {
                        sectionBreak(b);
                        break;
                    }
                }
                table(t);
                afterTable = true;
            } else {
                frame(child, inTable);
                afterTable = false;
            }
        } else if (it.currentBlock().isValid()) {
            // A story that starts with a table has an empty paragraph before it in our model only.
            auto next = it;
            ++next;
            const bool beforeTable = !next.atEnd() && qobject_cast<QTextTable *>(next.currentFrame());
            if (it == f->begin() && !f->parentFrame() && beforeTable && it.currentBlock().length() == 1 &&
                !it.currentBlock().blockFormat().boolProperty(OpeningParagraphProperty))
                continue;
            // The empty paragraph right after a table takes no room; it is written only where no
            // paragraph follows it.
            if (afterTable && it.currentBlock().length() == 1 && !next.atEnd() && next.currentBlock().isValid() &&
                !startsSection(it.currentBlock())) {
                afterTable = false;
                continue;
            }
            afterTable = false;
            if (startsSection(it.currentBlock()))
                sectionBreak(it.currentBlock());
            block(it.currentBlock(), inTable, "\\par");
        }
    }
}

void Writer::story(const QTextDocument *doc)
{
    frame(doc->rootFrame(), false);
}

void Writer::headerFooter(const char *dest, const QTextDocument *d)
{
    m_out += "{\\";
    m_out += dest;
    m_out += ' ';
    if (d)
        story(d);
    else
        m_out += "\\pard\\par\n";
    m_out += "}\n";
}

void Writer::pageNumberStyle(int style)
{
    static const char *const words[] = {"pgndec", "pgnucrm", "pgnlcrm", "pgnucltr", "pgnlcltr"};
    if (style > PageNumberDecimal && style <= PageNumberLowerLetter)
        word(words[style]);
}

void Writer::columns(const Columns &c)
{
    if (c == Columns())
        return;
    word("cols", c.count);
    word("colsx", c.space);
    for (size_t i = 0; i < c.own.size() && i < size_t(c.count); ++i) {
        word("colno", int(i) + 1);
        word("colw", c.own[i].first);
        // The last column has no space to its right.
        if (i + 1 < size_t(c.count))
            word("colsr", c.own[i].second);
    }
    if (c.line)
        word("linebetcol");
}

void Writer::sectionBreak(const QTextBlock &b)
{
    // The section's own page setup, title page and headers and footers follow \sectd; it starts
    // on a new page where its first paragraph has a page break.
    const int number = m_sectionStarts.take(b.blockNumber());
    const Section *s = m_doc.section(number);
    if (!s)
        return;
    m_sectionBlock = b.blockNumber();
    m_out += "\\pard\\sect\\sectd";
    if (!startsPage(b) || s->breakKind == SectionBreakNone)
        word("sbknone");
    // One that goes on within the page but starts with a page break: the break is its first
    // paragraph's, as other word processors write it.
    if (startsPage(b) && s->breakKind == SectionBreakNone)
        m_sectionBlock = -1;
    else if (s->breakKind == SectionBreakColumn)
        word("sbkcol");
    else if (s->breakKind == SectionBreakEven)
        word("sbkeven");
    else if (s->breakKind == SectionBreakOdd)
        word("sbkodd");
    const PageSetup &p = s->page;
    word("pgwsxn", p.width);
    word("pghsxn", p.height);
    word("marglsxn", p.left);
    word("margrsxn", p.right);
    word("margtsxn", p.top);
    word("margbsxn", p.bottom);
    // As other word processors write a section's gutter: \guttersxn they pass over.
    if (p.gutter > 0)
        word("gutter", p.gutter);
    word("headery", p.headerY);
    word("footery", p.footerY);
    if (s->landscape)
        word("lndscpsxn");
    columns(s->columns);
    pageNumberStyle(s->pageNumberStyle);
    if (s->titlePage)
        word("titlepg");
    if (s->pageNumberStart > 0) {
        word("pgnrestart");
        word("pgnstarts", s->pageNumberStart);
    }
    m_out += '\n';
    for (const auto &h : kHeaderFooters)
        if (const QTextDocument *d = m_doc.existingSectionHeaderFooter(number, h.flag))
            headerFooter(h.dest, d);
}

QByteArray Writer::run()
{
    const PageSetup &p = m_doc.pageSetup();
    fontIndex(m_doc.body()->defaultFont().family());
    // Headers and footers go first, as section properties.
    const int flags = m_doc.headerFooterFlags();
    m_out.clear();
    int empty = 0;
    for (const auto &h : kHeaderFooters) {
        if (!(flags & h.flag))
            continue;
        // The document window gives every document a header and a footer to type in; one left
        // empty is kept in a group of ours other word processors pass over, or they would show
        // its room on every page. An empty first-page one stays: it keeps the first page bare.
        const QTextDocument *d = m_doc.existingHeaderFooter(h.flag);
        if ((h.flag == Header || h.flag == Footer) && (!d || d->characterCount() <= 1))
            empty |= h.flag;
        else
            headerFooter(h.dest, d);
    }
    if (empty)
        m_out += "{\\*\\wphf" + QByteArray::number(empty) + "}\n";
    const QByteArray stories = m_out;
    m_out.clear();
    for (const SectionStart &start : m_doc.sectionStarts())
        m_sectionStarts.insert(start.block, start.number);
    story(m_doc.body());
    const QByteArray body = m_out;
    // Before the font table: the styles' fonts join it.
    const QByteArray sheet = styleSheet(m_doc.body());
    // And the list table: bullets in fonts of their own join it too.
    const QByteArray lists = listTable();

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        const auto &[family, charset] = m_fonts[i];
        out += "{\\f" + QByteArray::number(i) + "\\fnil";
        if (charset != 0)
            out += "\\fcharset" + QByteArray::number(charset);
        out += ' ';
        m_out.clear();
        m_unicodeText = charset != 0;
        text(family);
        out += m_out + ";}";
    }
    out += "}\n";
    if (!m_colors.isEmpty()) {
        out += "{\\colortbl;";
        for (const QColor &c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ';';
        out += "}\n";
    }
    out += sheet;
    out += lists;
    // Said either way: other word processors draw no line where the file has no separator.
    out += m_doc.noteSeparator() ? "{\\*\\ftnsep\\chftnsep}" : "{\\*\\ftnsep}";
    out += "\\deftab" + QByteArray::number(m_doc.defaultTab());
    if (m_doc.largerSpaceBetween())
        out += "\\htmautsp";
    out += "\\paperw" + QByteArray::number(p.width) + "\\paperh" + QByteArray::number(p.height) + "\\margl" +
           QByteArray::number(p.left) + "\\margr" + QByteArray::number(p.right) + "\\margt" +
           QByteArray::number(p.top) + "\\margb" + QByteArray::number(p.bottom);
    // Mirroring is the document's: where only the later sections have it, the first section is
    // written as other word processors write theirs, one that goes on within a page, which they
    // then leave unmirrored.
    bool laterMirrored = false;
    for (const SectionStart &start : m_doc.sectionStarts())
        if (const Section *s = m_doc.section(start.number); s && s->page.mirrored)
            laterMirrored = true;
    if (p.mirrored || laterMirrored)
        out += "\\margmirror";
    out += "\n\\sectd";
    if (!p.mirrored && laterMirrored)
        out += "\\sbknone";
    out += "\\headery" + QByteArray::number(p.headerY) + "\\footery" + QByteArray::number(p.footerY);
    // The gutter after \sectd, which other word processors take to clear it.
    if (p.gutter > 0)
        out += "\\gutter" + QByteArray::number(p.gutter);
    if (p.gutterRight)
        out += "\\rtlgutter";
    if (flags & (FirstHeader | FirstFooter))
        out += "\\titlepg";
    m_out.clear();
    columns(m_doc.columns());
    pageNumberStyle(m_doc.pageNumberStyle());
    out += m_out;
    out += '\n';
    out += stories;
    out += body;
    out += "}\n";
    return out;
}

} // namespace

QByteArray RtfWriter::write(const TextDocument &doc)
{
    return Writer(doc).run();
}

} // namespace wp
