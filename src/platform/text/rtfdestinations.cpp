// Destinations: the words that start a group of their own kind, the font, colour and list tables
// and the old paragraph numbering read inside them, and what each kind leaves behind when its
// group ends.
#include "rtfparser.h"

#include "codepages.h"
#include "pagefields.h"
#include "textformats.h"

#include <QTextListFormat>
#include <algorithm>

namespace wp::rtf {
namespace {

constexpr int kMaxListLevels = 9;
constexpr int kMaxLevelIndent = 31680; // 22 inches, as a paragraph's indents
constexpr int kMaxListEntries = 4096;

int storyOf(Word w)
{
    switch (w) {
    case Word::HeaderFirst:
        return FirstHeaderStory;
    case Word::Footer:
    case Word::FooterLeft:
    case Word::FooterRight:
        return FooterStory;
    case Word::FooterFirst:
        return FirstFooterStory;
    default:
        return HeaderStory;
    }
}

} // namespace

void Parser::destinationWord(Word w, Param param)
{
    State &s = m_st;
    switch (w) {
    case Word::FontTable:
        s.dest = DestFontTable;
        break;
    case Word::ColorTable:
        s.dest = DestColorTable;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case Word::ListTable:
        s.dest = DestListTable;
        break;
    case Word::ListOverrideTable:
        s.dest = DestListOverride;
        break;
    case Word::Skipped:
        s.dest = DestSkip;
        break;
    case Word::FootnoteSeparator:
        // Other word processors draw the line above the notes only where the group holds a
        // \chftnsep: an empty group draws none. The line is kept, not the group's other content.
        s.dest = s.dest == DestBody && m_st.story == BodyStory ? DestNoteSeparator : DestSkip;
        if (s.dest == DestNoteSeparator && !content.footnoteSeparator)
            content.footnoteSeparator = false;
        break;
    case Word::StyleSheet:
        // Only the document's own stylesheet counts; its entries start from no format.
        if (s.dest != DestBody || m_st.story != BodyStory) {
            s.dest = DestSkip;
            break;
        }
        s.dest = DestStyleSheet;
        s.ps = ParaState();
        s.cs = CharState();
        s.charGiven = 0;
        s.effectsGiven = 0;
        s.cs.font = m_defaultFont;
        s.styleBasedOn = s.styleNext = -1;
        m_styleName.clear();
        m_styleWords.clear();
        m_entryFormatWords.clear();
        m_paragraphStyleWords.clear();
        m_styleSheetDepth = int(m_stack.size());
        break;
    case Word::Header:
    case Word::HeaderLeft:
    case Word::HeaderRight:
    case Word::HeaderFirst:
    case Word::Footer:
    case Word::FooterLeft:
    case Word::FooterRight:
    case Word::FooterFirst: {
        if (s.dest != DestBody) {
            s.dest = DestSkip;
            break;
        }
        const int idx = storyOf(w);
        // Left and right pages share our one header; the first one read wins.
        const bool firstWins = w != Word::HeaderFirst && w != Word::FooterFirst;
        Story &st = storyAt(m_section, idx);
        if (st.present && firstWins) {
            s.dest = DestSkip;
            break;
        }
        st = Story();
        st.present = true;
        s.dest = DestStory;
        s.story = idx;
        s.section = m_section;
        s.ps = ParaState();
        s.cs = CharState();
        s.charGiven = 0;
        s.effectsGiven = 0;
        if (m_defaultFont >= 0)
            s.cs.font = m_defaultFont;
        break;
    }
    case Word::Picture:
        if (!emitsText() && s.dest != DestShapeValue) {
            s.dest = DestSkip;
            break;
        }
        s.dest = DestPict;
        m_pict = Picture();
        break;
    case Word::Numbering:
        s.dest = DestPn;
        break;
    case Word::ShapeInstance:
        // Other word processors write a picture as a shape, often with no picture of its own
        // beside it: the shape's picture is read in its place, at the shape's size. A shape in
        // a shape (a group) is not read.
        if (!emitsText()) {
            s.dest = DestSkip;
            break;
        }
        s.dest = DestShape;
        m_shapeLeft = m_shapeTop = m_shapeRight = m_shapeBottom = 0;
        m_shapeTookPicture = false;
        m_shapeWordsFrom = m_tokens.position();
        m_shapeDepth = m_stack.size();
        m_shapePropertyFrom = m_pictureWordsFrom = m_pictureWordsTo = m_shapeRun = -1;
        break;
    case Word::ShapeName:
        s.dest = s.dest == DestShape ? DestShapeName : DestSkip;
        if (s.dest == DestShapeName)
            m_shapeProperty.clear();
        break;
    case Word::ShapeValue:
        // Only the shape's own picture: a fill picture (fillBlip) is often the same one again.
        s.dest = s.dest == DestShape && !m_shapeTookPicture && m_shapeProperty == QLatin1String("pib") ? DestShapeValue
                                                                                                       : DestSkip;
        break;
    case Word::ShapeResult:
        if (m_shapeTookPicture)
            s.dest = DestSkip;
        m_shapeTookPicture = false;
        break;
    case Word::LevelText:
        if (s.dest == DestListTable && !m_curLevels.empty()) {
            s.dest = DestLevelText;
            m_levelText.clear();
        } else {
            s.dest = DestSkip;
        }
        break;
    case Word::Object:
        s.dest = emitsText() ? DestObject : DestSkip;
        break;
    case Word::Result:
        if (s.dest == DestObject)
            s.dest = m_stack.empty() ? DestBody : (s.story ? DestStory : DestBody);
        break;
    case Word::FieldInstruction:
        s.dest = emitsText() ? DestFieldInstruction : DestSkip;
        m_fieldInstruction.clear();
        break;
    case Word::Footnote:
        // A note within a note is part of its text, as other word processors show it.
        if (s.dest == DestFootnote)
            break;
        s.dest = emitsText() ? DestFootnote : DestSkip;
        m_footnote.clear();
        m_footnoteRuns.clear();
        m_footnoteParas.clear();
        m_endnote = false;
        break;
    case Word::NestedTableProps:
        // Read where text is read; what it defines is the nested row's, the outer row's back after.
        if (!emitsText() || s.nestedRowProps) {
            s.dest = DestSkip;
            break;
        }
        s.nestedRowProps = true;
        m_outerRows.push_back(rowDefinition());
        break;
    case Word::OwnHeaderFooters:
        // Our own empty header and footer, kept where other word processors would show their room.
        if (param.given && s.dest == DestBody && s.story == BodyStory && m_section == 0)
            content.ownHeaderFooters |= param.value & (Header | Footer);
        s.dest = DestSkip;
        break;
    case Word::OwnFrame: // our own full frame style, in an ignorable group
        s.dest = DestOwnFrame;
        if (param.given)
            s.ps.frameStyleOwn = clampInt(param.value, 0, 0xffff);
        break;
    default:
        break;
    }
}

void Parser::fontTableWord(Word w, Param param)
{
    if (w == Word::Font) {
        m_fontIndex = param.value;
        m_fontName.clear();
    } else if (m_fontIndex >= 0 && m_fontCodePages.size() < kMaxListEntries) {
        // The character set says which code page the font's text is in; \cpg says it directly.
        const int cp = w == Word::FontCharset                                    ? codePageOfCharset(param.value)
                       : w == Word::FontCodePage && isKnownCodePage(param.value) ? param.value
                                                                                 : 0;
        if (cp != 0)
            m_fontCodePages.insert(m_fontIndex, cp);
        // Kept for writing back: other word processors choose a font for a script by it.
        if (w == Word::FontCharset && param.value > 0 && param.value <= 255 &&
            content.fontCharsets.size() < kMaxListEntries)
            content.fontCharsets.insert(m_fontIndex, param.value);
    }
}

void Parser::fontTableByte(uchar c)
{
    m_fontName += decodeByte(c);
    if (c == ';' && m_fontIndex >= 0)
        closeFontEntry();
}

void Parser::closeFontEntry()
{
    // Entries may be grouped or not; a name ends at ';'.
    QString name = m_fontName.trimmed();
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    if (!name.isEmpty() && !content.fonts.contains(m_fontIndex))
        content.fonts.insert(m_fontIndex, name.trimmed());
    m_fontName.clear();
}

void Parser::colorTableWord(Word w, Param param)
{
    if (w == Word::Red)
        m_red = clampInt(param.value, 0, 255);
    else if (w == Word::Green)
        m_green = clampInt(param.value, 0, 255);
    else if (w == Word::Blue)
        m_blue = clampInt(param.value, 0, 255);
    m_colorSet = true; // any word makes the entry a colour, black unless it says otherwise
}

void Parser::colorTableByte(uchar c)
{
    if (c != ';')
        return;
    content.colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_colorSet = false;
    m_red = m_green = m_blue = 0;
}

void Parser::numberingWord(Word w, int style)
{
    if (w == Word::NumberingStyle || (w == Word::NumberingBody && m_st.ps.listStyle == 0))
        m_st.ps.listStyle = style;
}

void Parser::listTableWord(Word w, Param param)
{
    if (w == Word::List) {
        m_st.listGroup = ListEntryGroup;
        m_curLevels.clear();
        m_curListId = 0;
    } else if (w == Word::ListLevelEntry && m_curLevels.size() < kMaxListLevels) {
        m_curLevels.push_back(ListLevel());
    } else if (w == Word::LevelNumberFormat && !m_curLevels.empty()) {
        m_curLevels.back().nfc = param.value;

    } else if (w == Word::ListId) {
        m_curListId = param.value;
    } else if (w == Word::LevelStartAt && !m_curLevels.empty()) {
        m_curLevels.back().start = clampInt(param.value, 0, 32767);
    } else if (w == Word::LeftIndent && !m_curLevels.empty()) {
        m_curLevels.back().li = clampInt(param.value, -kMaxLevelIndent, kMaxLevelIndent);
    } else if (w == Word::FirstIndent && !m_curLevels.empty()) {
        m_curLevels.back().fi = clampInt(param.value, -kMaxLevelIndent, kMaxLevelIndent);
    } else if (w == Word::LevelFollow && !m_curLevels.empty()) {
        m_curLevels.back().follow = clampInt(param.value, ListFollowTab, ListFollowNothing);
    } else if (w == Word::Font && !m_curLevels.empty()) {
        m_curLevels.back().font = param.value;
    } else if (w == Word::FontSize && !m_curLevels.empty()) {
        m_curLevels.back().halfPoints = param.value <= 0 ? 0 : clampInt(param.value, 2, 3276);
    } else if (w == Word::LevelAlign && !m_curLevels.empty()) {
        m_curLevels.back().align = clampInt(param.value, ListAlignLeft, ListAlignRight);
    }
}

void Parser::listOverrideWord(Word w, Param param)
{
    if (w == Word::ListOverride) {
        m_st.listGroup = ListOverrideGroup;
        m_ovListId = m_ovLs = 0;
        m_ovStarts.clear();
        m_ovLevel = -1;
    } else if (w == Word::OverrideLevel) {
        ++m_ovLevel;
    } else if (w == Word::LevelStartAt && m_ovLevel >= 0 && m_ovLevel < kMaxListLevels) {
        m_ovStarts.insert(m_ovLevel, clampInt(param.value, 0, 32767));
    } else if (w == Word::ListId) {
        m_ovListId = param.value;
    } else if (w == Word::ListOverrideIndex) {
        m_ovLs = param.value;
    }
}

void Parser::finishLevelText()
{
    // The first character counts those after it; characters below 9 stand for the numbers of the
    // levels (\'00 the first). A level shows its own number only: the text before the first
    // number and the text after its own up to the next number are its prefix and suffix.
    ListLevel &level = m_curLevels.back();
    const int own = int(m_curLevels.size()) - 1;
    if (m_levelText.endsWith(QLatin1Char(';')))
        m_levelText.chop(1); // the end of the entry, whatever its count says
    if (m_levelText.isEmpty())
        return;
    const QString text = m_levelText.mid(1, m_levelText.at(0).unicode());
    const auto isNumber = [](QChar c) { return c.unicode() < 9; };
    const qsizetype at = text.indexOf(QChar(char16_t(own)));
    if (std::none_of(text.begin(), text.end(), isNumber))
        level.bullet = text.left(8);
    if (at < 0)
        return;
    qsizetype first = 0;
    while (first < text.size() && !isNumber(text.at(first)))
        ++first;
    qsizetype end = at + 1;
    while (end < text.size() && !isNumber(text.at(end)))
        ++end;
    level.prefix = text.left(first);
    level.suffix = text.mid(at + 1, end - at - 1);
    level.text = text;
}

void Parser::styleSheetWord(QByteArrayView name, Word w, Param param, int value, const ControlWord *cw)
{
    switch (w) {
    case Word::StyleBasedOn:
        m_st.styleBasedOn = clampInt(param.value, 0, 32767);
        return;
    case Word::StyleNext:
        m_st.styleNext = clampInt(param.value, 0, 32767);
        return;
    case Word::Unicode:
        if (m_styleName.size() < 256 && param.value != 0)
            m_styleName += QChar(char16_t(param.value < 0 ? param.value + 65536 : param.value));
        m_skipChars = m_st.uc;
        return;
    case Word::CharacterStyle:
    case Word::TableStyle:
        // A character or table style sets only what its entry says: no font or size of its own
        // otherwise.
        m_st.styleKind = w == Word::CharacterStyle ? StyleKind::Character : StyleKind::Table;
        m_st.ps.style = clampInt(param.value, 0, 32767);
        m_st.cs.font = -1;
        m_st.cs.halfPoints = 0;
        m_styleWords.clear();
        return;
    default:
        break;
    }
    // An entry's formats are those a paragraph of the style starts with; lists and tables are
    // the paragraphs' own.
    // Kept as words too: the style's whole formats are known once the styles it builds on are.
    const auto keep = [&](bool character) {
        if (w != Word::Style && m_entryFormatWords.size() < size_t(kMaxStyleFormatWords))
            m_entryFormatWords.push_back({w, param, value, character});
    };
    if (cw && cw->kind == WordKind::CharacterFormat) {
        characterFormatWord(w, param, value);
        keep(true);
        // After \rtlch the font and size are those of right-to-left text only.
        if ((w == Word::FontSize || w == Word::AssociatedSize) && !m_st.rightToLeftChars)
            m_st.styleSizeGiven = true;
        else if (w == Word::Font && !m_st.rightToLeftChars)
            m_st.styleFontGiven = true;
    } else if (cw && cw->kind == WordKind::ParagraphFormat) {
        if (w != Word::ListOverrideIndex && w != Word::ListLevel && w != Word::InTable && w != Word::TableDepth) {
            paragraphFormatWord(w, param, value);
            keep(false);
        }
    } else if (m_st.styleKind == StyleKind::Table &&
               (!cw || cw->kind == WordKind::Table || cw->kind == WordKind::Border) && w != Word::Cell &&
               w != Word::NestedCell && w != Word::Row && w != Word::NestedRow &&
               m_styleWords.size() < kMaxStyleWords) {
        // A table style's borders, shading and cell padding are kept as words to write back: the
        // tables laid out carry their own. Colour words (\brdrcf, \trcbpat, \tscellcfpat …) keep
        // their colour.
        StyleWord sw;
        sw.name = name.toByteArray();
        sw.value = param.value;
        sw.given = param.given;
        sw.isColor = param.given && (sw.name.endsWith("cf") || sw.name.endsWith("cfpat") || sw.name.endsWith("cbpat"));
        if (sw.isColor && param.value > 0 && size_t(param.value) < content.colors.size())
            sw.color = content.colors[size_t(param.value)];
        m_styleWords.push_back(sw);
    }
}

void Parser::closeStyleEntry(const State &closing)
{
    QString name = m_styleName.trimmed();
    m_styleName.clear();
    QList<StyleWord> words;
    std::swap(words, m_styleWords);
    std::vector<StyleFormatWord> formatWords;
    std::swap(formatWords, m_entryFormatWords);
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    name = name.trimmed();
    // An entry without \s is the default paragraph style. Styles of all kinds share the numbers.
    const int number = std::max(closing.ps.style, 0);
    if (name.isEmpty() || content.styles.size() >= size_t(kMaxStyles) ||
        std::any_of(content.styles.begin(), content.styles.end(),
                    [&](const StyleRead &s) { return s.number == number; }))
        return;
    StyleRead style;
    style.number = number;
    style.name = name;
    style.basedOn = closing.styleBasedOn;
    style.next = closing.styleNext;
    style.ps = closing.ps;
    style.cs = closing.cs;
    style.cs.style = -1;
    style.sizeGiven = closing.styleSizeGiven;
    style.fontGiven = closing.styleFontGiven;
    style.kind = closing.styleKind;
    if (style.kind == StyleKind::Table)
        style.tableWords = words;
    else if (style.kind == StyleKind::Paragraph)
        m_paragraphStyleWords.insert(number, std::move(formatWords));
    content.styles.push_back(style);
}

// The shape's words go with its picture, but for the property that held the picture (the writer
// writes the picture there again). A shape whose words are too many, or whose picture property
// is not where it should be, leaves the picture alone, as if it had no shape.
void Parser::finishShape()
{
    const qsizetype to = m_tokens.position() - 1; // before the shape's closing brace
    const qsizetype from = m_shapeWordsFrom;
    const qsizetype runIndex = m_shapeRun;
    m_shapeRun = -1;
    m_shapeWordsFrom = -1;
    if (runIndex < 0 || from < 0 || m_pictureWordsFrom < from || m_pictureWordsTo < m_pictureWordsFrom ||
        to < m_pictureWordsTo)
        return;
    if ((m_pictureWordsFrom - from) + (to - m_pictureWordsTo) > kMaxShapeWords)
        return;
    std::vector<Run> &runs = story().cur.runs;
    if (size_t(runIndex) >= runs.size() || runs[size_t(runIndex)].picture.isEmpty())
        return;
    QByteArray words = m_tokens.slice(from, m_pictureWordsFrom).toByteArray();
    words += m_tokens.slice(m_pictureWordsTo, to);
    runs[size_t(runIndex)].shape = words;
}

void Parser::shapeWord(Word w, Param param)
{
    constexpr int kMaxShapeOffset = 31680 * 4; // far past any paper, yet no overflow in a difference
    const int v = clampInt(param.value, -kMaxShapeOffset, kMaxShapeOffset);
    if (w == Word::ShapeLeft)
        m_shapeLeft = v;
    else if (w == Word::ShapeTop)
        m_shapeTop = v;
    else if (w == Word::ShapeRight)
        m_shapeRight = v;
    else if (w == Word::ShapeBottom)
        m_shapeBottom = v;
}

NoteNumber Parser::noteNumber(int style, const QString &lead, bool endnote) const
{
    NoteNumber number;
    CharState &cs = number.cs;
    cs = CharState();
    cs.font = -1;
    cs.halfPoints = 0;
    // The paragraph's style; where it names none the notes' paragraph style, under the names word
    // processors give it, else the default one: its size and font with those of the styles it
    // builds on, where one of them names them.
    const auto named = [](const StyleRead &s, QLatin1String own, QLatin1String other) {
        return s.name.compare(own, Qt::CaseInsensitive) == 0 || s.name.compare(other, Qt::CaseInsensitive) == 0;
    };
    int at = std::max(style, 0);
    if (style < 0 && noteStyle(endnote) >= 0)
        at = noteStyle(endnote);
    if (m_appliedStyles.contains(at)) {
        const StyleRead &s = content.styles[m_appliedStyles.value(at)];
        if (s.wholeSizeGiven)
            cs.halfPoints = s.wholeCs.halfPoints;
        if (s.wholeFontGiven)
            cs.font = s.wholeCs.font;
    }
    if (cs.halfPoints <= 0)
        cs.halfPoints = CharState().halfPoints;
    // The notes' character style, by the names word processors give it: only its raising and size.
    for (const StyleRead &s : content.styles) {
        if (s.kind != StyleKind::Character ||
            !(endnote ? named(s, QLatin1String("Endnote Characters"), QLatin1String("endnote reference"))
                      : named(s, QLatin1String("Footnote Characters"), QLatin1String("footnote reference"))))
            continue;
        cs.valign = s.cs.valign;
        if (s.cs.halfPoints > 0)
            cs.halfPoints = s.cs.halfPoints;
        break;
    }
    // What stands between the number and the text: the spaces or tab the text starts with.
    number.lead = lead.mid(lead.lastIndexOf(QLatin1Char('\n')) + 1).left(8);
    return number;
}

void Parser::endDestination(const State &closing)
{
    if (closing.dest == DestStyleSheet) {
        if (m_st.dest == DestStyleSheet && int(m_stack.size()) == m_styleSheetDepth)
            closeStyleEntry(closing);
        else if (m_st.dest != DestStyleSheet)
            resolveStyles();
        return;
    }
    if (closing.dest == DestLevelText && m_st.dest != DestLevelText && !m_curLevels.empty())
        finishLevelText();
    if (closing.dest == DestFontTable && m_fontIndex >= 0)
        closeFontEntry();
    if (closing.dest == DestPict && m_st.dest != DestPict) {
        // The picture takes the formats of its own group.
        const State inner = m_st;
        m_st.cs = closing.cs;
        m_st.ps = closing.ps;
        if (m_st.dest == DestShapeValue) {
            // A shape's picture is drawn at the shape's size where the shape gives one.
            if (m_shapeRight > m_shapeLeft && m_shapeBottom > m_shapeTop) {
                m_pict.goalw = m_shapeRight - m_shapeLeft;
                m_pict.goalh = m_shapeBottom - m_shapeTop;
                m_pict.scalex = m_pict.scaley = 100;
            }
            const size_t before = story().cur.runs.size();
            finishPicture();
            m_shapeTookPicture = story().cur.runs.size() > before;
            if (m_shapeTookPicture) {
                m_shapeRun = qsizetype(before);
                m_pictureWordsFrom = m_shapePropertyFrom;
            }
        } else {
            finishPicture();
        }
        m_st.cs = inner.cs;
        m_st.ps = inner.ps;
    }
    if (m_st.dest == DestShape && m_stack.size() == m_shapeDepth && m_shapeRun >= 0 && m_pictureWordsTo < 0)
        m_pictureWordsTo = m_tokens.position(); // the property that held the picture ends
    if (closing.dest == DestShape && m_st.dest != DestShape)
        finishShape();
    if (closing.dest == DestStory && m_st.dest != DestStory)
        finishStory(storyAt(closing.section, closing.story));
    if (closing.dest == DestPn && m_st.dest != DestPn)
        m_st.ps.listStyle = closing.ps.listStyle; // \pn describes the paragraph it sits in
    if (closing.listGroup == ListEntryGroup && m_curListId != 0 && m_listLevels.size() < kMaxListEntries)
        m_listLevels.insert(m_curListId, m_curLevels);
    if (closing.listGroup == ListOverrideGroup && m_ovLs != 0 && m_overrides.size() < kMaxListEntries) {
        m_overrides.insert(m_ovLs, m_ovListId);
        if (!m_ovStarts.isEmpty())
            m_overrideStarts.insert(m_ovLs, m_ovStarts);
    }
    if (closing.dest == DestFieldInstruction && m_st.dest != DestFieldInstruction) {
        // PAGE, NUMPAGES and SECTIONPAGES stay fields; the result that follows is their text.
        const QString instruction = m_fieldInstruction.trimmed();
        const QString name = instruction.section(QLatin1Char(' '), 0, 0).toUpper();
        m_st.cs.field = name == QLatin1String("PAGE")           ? FieldPage
                        : name == QLatin1String("NUMPAGES")     ? FieldNumPages
                        : name == QLatin1String("SECTIONPAGES") ? FieldSectionPages
                                                                : 0;
        m_fieldHasText = false;
        if (!m_st.cs.field && name != QLatin1String("HYPERLINK") && !instruction.isEmpty()) {
            // Any other field keeps its instruction round the result we show, so that other word
            // processors still find it. The same instruction again is the same field: Writer
            // writes a table of contents' entries as a field within the field of its title.
            auto &codes = content.fieldCodes;
            if (!codes.empty() && codes.back() == instruction) {
                m_st.cs.fieldCode = int(codes.size());
            } else if (codes.size() < 32767) {
                codes.push_back(instruction);
                m_st.cs.fieldCode = int(codes.size());
            }
        }
        if (name == QLatin1String("HYPERLINK") && content.links.size() < 32767) {
            // HYPERLINK "target" or HYPERLINK target, a place in the document after \l.
            QString rest = m_fieldInstruction.trimmed().mid(9).trimmed();
            QString anchor;
            if (rest.startsWith(QLatin1String("\\l"))) {
                anchor = QStringLiteral("#");
                rest = rest.mid(2).trimmed();
            }
            QString target = rest.startsWith(QLatin1Char('"')) ? rest.mid(1).section(QLatin1Char('"'), 0, 0)
                                                               : rest.section(QLatin1Char(' '), 0, 0);
            if (!target.isEmpty()) {
                content.links.push_back(anchor + target);
                m_st.cs.link = int(content.links.size());
            }
        }
    }
    if (closing.cs.field && !m_st.cs.field && closing.dest == m_st.dest && emitsText() && !m_fieldHasText) {
        // A field without a result still shows its number.
        const CharState cs = m_st.cs;
        m_st.cs = closing.cs;
        addText(QStringLiteral("1"));
        m_st.cs = cs;
    }
    if (closing.dest == DestFootnote && m_st.dest != DestFootnote && emitsText() && content.footnotes.size() < 32767) {
        // The footnote is kept with its reference mark, numbered in order.
        // Its formats follow the text as trimmed.
        QString text = m_footnote.trimmed();
        qsizetype lead = 0;
        while (lead < m_footnote.size() && m_footnote.at(lead).isSpace())
            ++lead;
        // A note whose last paragraph is ended ends in an empty paragraph, as Writer shows it.
        qsizetype tail = m_footnote.size();
        while (tail > lead && m_footnote.at(tail - 1).isSpace())
            --tail;
        if (!text.isEmpty())
            text += QString(m_footnote.mid(tail).count(QLatin1Char('\n')), QLatin1Char('\n'));
        // The paragraph the note ends in takes the notes' style, as Writer reads it.
        ParaState end = closing.ps;
        restyleNoteEnd(end, m_footnoteRuns, int(m_footnote.lastIndexOf(QLatin1Char('\n')) + 1), m_endnote);
        std::vector<FootnoteRun> runs;
        for (FootnoteRun r : m_footnoteRuns) {
            const int from = std::max(0, r.start - int(lead));
            const int to = std::min(int(text.size()), r.start + r.length - int(lead));
            if (to <= from)
                continue;
            r.start = from;
            r.length = to - from;
            r.cs.field = r.cs.footnote = 0;
            runs.push_back(r);
        }
        // Each paragraph's format, less those of paragraphs trimmed away with the spaces.
        std::vector<ParaState> paras = m_footnoteParas;
        paras.push_back(end);
        const qsizetype leadBreaks = m_footnote.left(lead).count(QLatin1Char('\n'));
        paras.erase(paras.begin(), paras.begin() + std::min<qsizetype>(leadBreaks, qsizetype(paras.size())));
        paras.resize(std::min(paras.size(), size_t(text.count(QLatin1Char('\n')) + 1)));
        content.footnotes.push_back(text);
        content.footnoteRuns.push_back(std::move(runs));
        content.footnoteNumbers.push_back(
            noteNumber(paras.empty() ? -1 : paras.front().style, m_footnote.left(lead), m_endnote));
        content.footnoteParas.push_back(std::move(paras));
        content.endnotes.push_back(m_endnote);
        const CharState cs = m_st.cs;
        m_st.cs.valign = QTextCharFormat::AlignSuperScript;
        m_st.cs.footnote = int(content.footnotes.size());
        // Counted as they come, so that a file of many notes is read in time in step with them.
        const int count = ++m_noteCounts[m_endnote ? 1 : 0];
        addText(noteMark(count, m_endnote));
        m_st.cs = cs;
    }
    if (closing.nestedRowProps && !m_st.nestedRowProps && !m_outerRows.empty()) {
        setRowDefinition(m_outerRows.back());
        m_outerRows.pop_back();
    }
    if (closing.dest == DestOwnFrame && m_st.dest != DestOwnFrame)
        m_st.ps.frameStyleOwn = closing.ps.frameStyleOwn;
}

} // namespace wp::rtf
