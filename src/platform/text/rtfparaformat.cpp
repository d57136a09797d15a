// Paragraph formats: alignment, indents, spacing, tab stops, table and list membership, page
// breaks; paragraph frames and table borders; and the list-table lists a paragraph names.
#include "rtfparser.h"
#include "textformats.h"

#include <QTextListFormat>

#include <algorithm>

namespace wp::rtf {
namespace {

constexpr int kMaxLength = 31680; // 22 inches
constexpr int kMaxTabs = 64;
constexpr int kMaxListLevel = 8;
constexpr int kMaxFrameWidth = 255;
// The width Writer gives a line whose kind comes without \brdrw (and writes back).
constexpr int kUnsetLineWidth = 15;
// Past any colour table a file can hold within the reader's limits; the emitter skips indexes past the table.
constexpr int kMaxColorIndex = 32767;

// The list style a level's number format is drawn in; 0 for a level without a number.
int listStyleOf(int nfc)
{
    switch (nfc) {
    case NfcDecimal:
        return QTextListFormat::ListDecimal;
    case NfcUpperRoman:
        return QTextListFormat::ListUpperRoman;
    case NfcLowerRoman:
        return QTextListFormat::ListLowerRoman;
    case NfcUpperLetter:
        return QTextListFormat::ListUpperAlpha;
    case NfcLowerLetter:
        return QTextListFormat::ListLowerAlpha;
    case NfcNone:
        return 0;
    case NfcBullet:
        return QTextListFormat::ListDisc;
    default:
        return QTextListFormat::ListDecimal;
    }
}

} // namespace

void Parser::paragraphFormatWord(Word w, Param param, int value)
{
    ParaState &ps = m_st.ps;
    const int length = clampInt(param.value, -kMaxLength, kMaxLength);
    switch (w) {
    case Word::ParagraphDefault:
        ps = m_st.dest == DestStyleSheet ? ParaState() : m_pardState;
        m_borderTarget = 0;
        if (m_st.dest != DestStyleSheet)
            restyleCharacters();
        break;
    case Word::Align:
        ps.align = Qt::Alignment(value);
        break;
    case Word::LeftIndent:
        ps.li = length;
        break;
    case Word::RightIndent:
        ps.ri = length;
        break;
    case Word::FirstIndent:
        ps.fi = length;
        ps.firstIndentGiven = true;
        break;
    case Word::SpaceBefore:
        ps.sb = clampInt(param.value, 0, kMaxLength);
        break;
    case Word::SpaceAfter:
        ps.sa = clampInt(param.value, 0, kMaxLength);
        break;
    case Word::LineSpacing:
        ps.sl = length;
        break;
    case Word::LineMultiple:
        ps.slmult = param.on();
        break;
    case Word::TabKind:
        ps.tabType = QTextOption::TabType(value);
        break;
    case Word::TabStop:
        if (ps.tabs.size() < kMaxTabs) {
            QTextOption::Tab t;
            t.position = clampInt(param.value, 0, kMaxLength);
            t.type = ps.tabType;
            if (t.type == QTextOption::DelimiterTab)
                t.delimiter = QLatin1Char('.');
            // A stop given again (a style's and the paragraph's own) is one stop.
            const auto same = std::find_if(ps.tabs.begin(), ps.tabs.end(),
                                           [&](const QTextOption::Tab &o) { return o.position == t.position; });
            if (same != ps.tabs.end()) {
                ps.tabs.erase(same);
                for (qsizetype i = 0; i + 1 < ps.tabLeaders.size(); i += 2)
                    if (ps.tabLeaders[i] == int(t.position))
                        ps.tabLeaders.remove(i, 2);
            }
            ps.tabs.append(t);
            if (ps.tabLeader != LeaderNone)
                ps.tabLeaders << int(t.position) << ps.tabLeader;
        }
        ps.tabType = QTextOption::LeftTab;
        ps.tabLeader = LeaderNone;
        break;
    case Word::InTable:
        ps.inTable = true;
        break;
    case Word::TableDepth:
        ps.itap = clampInt(param.value, 0, kMaxTableDepth);
        ps.inTable = ps.inTable || ps.itap > 0;
        break;
    case Word::ListOverrideIndex:
        ps.ls = clampInt(param.value, 0, 32767);
        break;
    case Word::ListLevel:
        ps.ilvl = clampInt(param.value, 0, kMaxListLevel);
        break;
    case Word::PageBreakBefore:
        ps.pageBreakBefore = true;
        break;
    case Word::Shading:
        ps.shading = clampInt(param.value, 0, 4096);
        break;
    case Word::Direction:
        ps.rightToLeft = value == 1;
        break;
    case Word::KeepNext:
        ps.keepNext = param.on();
        break;
    case Word::KeepTogether:
        ps.keepTogether = param.on();
        break;
    case Word::WidowControl:
        ps.widowControl = value;
        break;
    case Word::TabLeader:
        ps.tabLeader = value;
        break;
    case Word::Style:
        ps.style = clampInt(param.value, 0, 32767);
        if (m_st.dest != DestStyleSheet) {
            applyParagraphStyle(ps.style);
            restyleCharacters();
        }
        break;
    case Word::OutlineLevel:
        ps.outline = clampInt(param.value, 0, 9);
        break;
    default:
        break;
    }
}

void Parser::borderWord(Word w, Param param, int value)
{
    // Border words describe the side or the cells named last.
    ParaState &ps = m_st.ps;
    constexpr int box = FrameLeft | FrameRight | FrameTop | FrameBottom;
    // Changes the line of each side being described.
    const auto eachLine = [&](auto change) {
        for (const int side : {FrameLeft, FrameRight, FrameTop, FrameBottom}) {
            const size_t i = size_t(cellSideIndex(side));
            if (m_borderTarget > 0 && (m_paraBorderSides & side))
                change(ps.lines[i]);
            else if (m_borderTarget == kCellBorders && (m_tableBorderSide & side))
                change(m_nextCellLines[i]);
            else if (m_borderTarget == kRowBorders && (m_tableBorderSide & side))
                change(m_rowLines[i]);
        }
        for (const int inner : {kInnerHorizontal, kInnerVertical})
            if (m_borderTarget == kRowBorders && (m_tableBorderSide & inner))
                change(m_rowLines[size_t(rowLineIndex(inner))]);
    };
    switch (w) {
    case Word::BorderSide:
    case Word::BorderBox:
        // Each side's line starts afresh: its kind, width and colour follow.
        m_paraBorderSides = w == Word::BorderBox ? box : value;
        ps.sides |= m_paraBorderSides;
        m_borderTarget = w == Word::BorderBox ? FrameLeft : value;
        eachLine([](SideLine &l) { l = SideLine(); });
        break;
    case Word::CellBorder:
    case Word::RowBorder:
        m_borderTarget = w == Word::CellBorder ? kCellBorders : kRowBorders;
        m_tableBorderSide = value;
        eachLine([](SideLine &l) { l = SideLine(); });
        break;
    case Word::BorderLine: {
        // A table side has a line once a line word names its kind; the last such word holds.
        if (value == int(BorderKind::Double) && m_borderTarget > 0)
            ps.dbl = true;
        else if (m_borderTarget == kCellBorders)
            m_nextCellSides |= m_tableBorderSide;
        else if (m_borderTarget == kRowBorders)
            m_rowSides |= m_tableBorderSide;
        eachLine([&](SideLine &l) { l.kind = std::clamp(value, 0, int(BorderKind::Count) - 1); });
        // A line given no width takes Writer's; a \brdrw after the kind still sets its own. (A
        // thick line without a width is no line in Writer, and the row's own lines are drawn on
        // no cell: both are left as they are read.)
        if (value != int(BorderKind::Thick) && m_borderTarget != kRowBorders) {
            eachLine([](SideLine &l) {
                if (l.width == 0)
                    l.width = kUnsetLineWidth;
            });
            if (m_borderTarget > 0 && ps.frameWidth == 0)
                ps.frameWidth = kUnsetLineWidth;
        }
        break;
    }
    case Word::BorderNone: {
        const int side = m_tableBorderSide;
        if (m_borderTarget > 0)
            ps.sides &= ~m_borderTarget;
        else if (m_borderTarget == kCellBorders)
            m_nextCellSides &= ~side;
        else if (m_borderTarget == kRowBorders)
            m_rowSides &= ~side;
        break;
    }
    case Word::BorderWidth: {
        // No width, or a width below none, is as if none were given.
        if (param.value <= 0)
            break;
        const int width = clampInt(param.value, 1, kMaxFrameWidth);
        if (m_borderTarget > 0)
            ps.frameWidth = width;
        eachLine([&](SideLine &l) { l.width = width; });
        break;
    }
    case Word::BorderColor: {
        const int color = clampInt(param.value, 0, kMaxColorIndex);
        eachLine([&](SideLine &l) { l.color = color; });
        break;
    }
    case Word::BorderSpace:
        if (m_borderTarget > 0) {
            // Each side keeps its own distance; the last one read stands for the frame's.
            ps.frameDist = clampInt(param.value, 0, kMaxLength);
            for (const int side : {FrameLeft, FrameRight, FrameTop, FrameBottom})
                if (m_paraBorderSides & side)
                    ps.dists[size_t(cellSideIndex(side))] = ps.frameDist;
        }
        break;
    default:
        break;
    }
}

void Parser::resolveList(ParaState &ps) const
{
    // List-table lists: the override names a list, whose level gives the number format. The
    // paragraph keeps the override's number: paragraphs of one list count on together.
    if (!ps.ls) {
        ps.ls = m_st.ps.ls;
        ps.ilvl = m_st.ps.ilvl;
    }
    if (ps.listStyle != 0 || ps.ls <= 0)
        return;
    const int ls = ps.ls;
    const int ilvl = ps.ilvl;
    // A list the file's list table does not describe is no list: its paragraphs stay plain.
    if (!m_overrides.contains(ls) || !m_listLevels.contains(m_overrides.value(ls))) {
        ps.ls = 0;
        return;
    }
    const auto levels = m_listLevels.value(m_overrides.value(ls, -1));
    const ListLevel level = ilvl < int(levels.size()) ? levels[ilvl] : ListLevel();
    ps.listPrefix = level.prefix;
    ps.listSuffix = level.suffix;
    ps.listStart = m_overrideStarts.value(ls).value(ilvl, level.start);
    ps.listBullet = level.nfc == NfcBullet ? level.bullet : QString();
    ps.listBulletFont = ps.listBullet.isEmpty() ? QString() : content.fonts.value(level.font);
    ps.listLevelStyles.clear();
    ps.listLevelStarts.clear();
    ps.listLevelTexts.clear();
    ps.listLevelIndents.clear();
    ps.listLevelFollows.clear();
    ps.listLevelAligns.clear();
    ps.listLevelSizes.clear();
    const int count = std::max(int(levels.size()), ilvl + 1);
    for (int k = 0; k < count; ++k) {
        const ListLevel l = k < int(levels.size()) ? levels[size_t(k)] : ListLevel();
        ps.listLevelStyles.append(listStyleOf(l.nfc));
        ps.listLevelStarts.append(m_overrideStarts.value(ls).value(k, l.start));
        // A bullet level's text is its bullet, kept for writing back where no item shows it.
        ps.listLevelTexts.append(l.nfc == NfcBullet && !l.bullet.isEmpty() ? l.bullet : l.text);
        ps.listLevelIndents << l.li << l.fi;
        ps.listLevelFollows << l.follow;
        ps.listLevelAligns << l.align;
        ps.listLevelSizes << l.halfPoints;
    }
    ps.listStyle = ps.listLevelStyles.at(ilvl);
}

} // namespace wp::rtf
