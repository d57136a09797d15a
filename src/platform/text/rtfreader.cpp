#include "rtfreader.h"
#include "units.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtEndian>

#include <cctype>
#include <limits>
#include <vector>

namespace wp {
namespace {

// Windows-1252 for \'hh and stray 8-bit bytes; 0x80-0x9F differ from Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                  0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

QChar cp1252(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0)
        return QChar(kCp1252High[c - 0x80]);
    return QChar(c);
}

struct CharState {
    bool bold = false, italic = false, underline = false, strike = false;
    int halfPoints = 24;
    int font = 0;
    int fg = 0, bg = 0;
    int valign = 0; // 1 super, 2 sub
    bool operator==(const CharState &) const = default;
};

struct ParaState {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slmult = false;
    QList<QTextOption::Tab> tabs;
    int tabType = 0; // for the next \tx
    int sides = 0;
    bool dbl = false;
    int frameWidth = 0, frameDist = 0;
    int frameStyleOwn = -1; // our own full style, when written
    bool inTable = false;
    bool pageBreakBefore = false;
    int listStyle = 0;    // QTextListFormat::Style, 0 none
    int ls = 0, ilvl = 0; // a list of the list table, by its override number
};

struct Run {
    QString text;
    CharState cs;
    QString picture; // resource name; then text is U+FFFC
    int picW = 0, picH = 0;
};

struct Para {
    ParaState ps;
    std::vector<Run> runs;
    bool hasContent() const { return !runs.empty(); }
};

struct Row {
    std::vector<std::vector<Para>> cells;
    std::vector<int> cellx;
    bool borders = false;
};

struct Item {
    bool isRow = false;
    Para para;
    Row row;
};

struct Story {
    std::vector<Item> items;
    Para cur;
    std::vector<Para> cellParas;
    Row row;
    bool pageBreakNext = false;
    bool present = false;
};

enum Dest {
    DestBody,
    DestStory, // a header or footer; the state's story index says which
    DestFontTable,
    DestColorTable,
    DestPict,
    DestSkip,
    DestPn,
    DestObject,
    DestOwnFrame,
    DestListTable,
    DestListOverride,
};

struct State {
    Dest dest = DestBody;
    int story = 0; // 0 body, 1..4 header, first header, footer, first footer
    CharState cs;
    ParaState ps;
    int uc = 1;
    bool fontEntryName = false;
    int groupKind = 0; // 1 a list of the list table, 2 a list override
};

struct Picture {
    QByteArray data;
    int nibble = -1;
    QByteArray kind; // "png", "jpeg", "dib", "other"
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    bool overflow = false;
};

class Parser {
public:
    Parser(TextDocument &doc, const QByteArray &in, const RtfLimits &limits) : m_doc(doc), m_in(in), m_limits(limits) {}

    LoadResult parse();

    Story stories[5];
    PageSetup page;
    bool pageSeen = false;
    QHash<int, QString> fonts;
    std::vector<QColor> colors;
    int defaultFont = 0;

private:
    TextDocument &m_doc;
    const QByteArray &m_in;
    RtfLimits m_limits;
    qsizetype m_pos = 0;
    std::vector<State> m_stack;
    State m_st;
    int m_skipChars = 0;
    Picture m_pict;
    QString m_fontName;
    int m_fontIndex = -1;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    int m_borderTarget = 0; // side bit of the last \brdrX, or -1 for cell borders
    bool m_rowBorders = false;
    std::vector<int> m_cellx;
    int m_borderSideForCell = 0;
    LoadResult m_error;
    // The list table: number formats per level of each list, and which list each override names.
    QHash<int, std::vector<int>> m_listLevels;
    QHash<int, int> m_overrides;
    std::vector<int> m_curLevels;
    int m_curListId = 0, m_ovListId = 0, m_ovLs = 0;
    void resolveList(ParaState &ps) const;

    bool fail(int code, const QString &msg)
    {
        if (m_error.ok()) {
            m_error.error = code;
            m_error.message = msg;
        }
        return false;
    }
    Story &story() { return stories[m_st.story]; }
    bool inText() const { return m_st.dest == DestBody || m_st.dest == DestStory || m_st.dest == DestObject; }
    bool emitsText() const { return m_st.dest == DestBody || m_st.dest == DestStory; }

    void addText(const QString &s);
    void addChar(QChar c)
    {
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        addText(QString(c));
    }
    void endParagraph(bool inCell);
    void endCell();
    void endRow();
    void finishStory(Story &s);
    void pageBreak();
    bool controlWord(const QByteArray &word, bool hasParam, int param);
    void popGroup();
    void finishPicture();
};

void Parser::addText(const QString &s)
{
    if (s.isEmpty())
        return;
    if (m_st.dest == DestFontTable) {
        m_fontName += s;
        return;
    }
    if (!emitsText())
        return;
    Story &st = story();
    Para &p = st.cur;
    if (p.runs.empty())
        p.ps = m_st.ps;
    if (!p.runs.empty() && p.runs.back().picture.isEmpty() && p.runs.back().cs == m_st.cs)
        p.runs.back().text += s;
    else
        p.runs.push_back(Run{s, m_st.cs, QString(), 0, 0});
}

void Parser::resolveList(ParaState &ps) const
{
    // List-table lists: the override names a list, whose level gives the number format.
    if (ps.listStyle != 0)
        return;
    const int ls = ps.ls ? ps.ls : m_st.ps.ls;
    if (ls <= 0)
        return;
    const int ilvl = ps.ls ? ps.ilvl : m_st.ps.ilvl;
    const auto levels = m_listLevels.value(m_overrides.value(ls, -1));
    const int nfc = ilvl < int(levels.size()) ? levels[ilvl] : 23;
    switch (nfc) {
    case 0:
        ps.listStyle = QTextListFormat::ListDecimal;
        break;
    case 1:
        ps.listStyle = QTextListFormat::ListUpperRoman;
        break;
    case 2:
        ps.listStyle = QTextListFormat::ListLowerRoman;
        break;
    case 3:
        ps.listStyle = QTextListFormat::ListUpperAlpha;
        break;
    case 4:
        ps.listStyle = QTextListFormat::ListLowerAlpha;
        break;
    case 255:
        break; // no number
    default:
        ps.listStyle = nfc == 23 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
        break;
    }
}

void Parser::endParagraph(bool inCell)
{
    Story &st = story();
    Para p = std::move(st.cur);
    st.cur = Para();
    if (p.runs.empty())
        p.ps = m_st.ps;
    resolveList(p.ps);
    if (st.pageBreakNext) {
        p.ps.pageBreakBefore = true;
        st.pageBreakNext = false;
    }
    if (inCell || p.ps.inTable || m_st.ps.inTable) {
        st.cellParas.push_back(std::move(p));
        return;
    }
    Item item;
    item.para = std::move(p);
    st.items.push_back(std::move(item));
}

void Parser::endCell()
{
    Story &st = story();
    // "text\par\cell" is common: the \par already ended the cell's last paragraph.
    if (st.cur.hasContent() || st.cellParas.empty())
        endParagraph(true);
    if (int(st.row.cells.size()) >= m_limits.maxColumns) {
        // Too many cells for one row: keep the text in the last cell instead of widening.
        auto &last = st.row.cells.back();
        for (auto &p : st.cellParas)
            last.push_back(std::move(p));
    } else {
        st.row.cells.push_back(std::move(st.cellParas));
    }
    st.cellParas.clear();
}

void Parser::endRow()
{
    Story &st = story();
    if (st.cur.hasContent() || !st.cellParas.empty())
        endCell();
    if (st.row.cells.empty())
        return;
    st.row.cellx = m_cellx;
    st.row.borders = m_rowBorders;
    Item item;
    item.isRow = true;
    item.row = std::move(st.row);
    st.row = Row();
    st.items.push_back(std::move(item));
}

void Parser::finishStory(Story &s)
{
    // A paragraph without its final \par still counts; an empty one does not.
    if (s.cur.hasContent()) {
        Para p = std::move(s.cur);
        s.cur = Para();
        if (s.pageBreakNext)
            p.ps.pageBreakBefore = true;
        if (!s.cellParas.empty() || p.ps.inTable) {
            s.cellParas.push_back(std::move(p));
        } else {
            Item item;
            item.para = std::move(p);
            s.items.push_back(std::move(item));
        }
    }
    if (!s.cellParas.empty() || !s.row.cells.empty()) {
        if (!s.cellParas.empty()) {
            s.row.cells.push_back(std::move(s.cellParas));
            s.cellParas.clear();
        }
        Item item;
        item.isRow = true;
        item.row = std::move(s.row);
        item.row.cellx = m_cellx;
        s.row = Row();
        s.items.push_back(std::move(item));
    }
}

void Parser::pageBreak()
{
    Story &st = story();
    if (st.cur.hasContent())
        endParagraph(false);
    st.pageBreakNext = true;
}

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool Parser::controlWord(const QByteArray &w, bool hasParam, int param)
{
    const int n = hasParam ? param : 1;
    const int tw = clampInt(param, -31680, 31680); // lengths: at most 22 inches either way
    State &s = m_st;

    // Destinations first: they change what the group's text means.
    if (w == "fonttbl") {
        s.dest = DestFontTable;
        return true;
    }
    if (w == "colortbl") {
        s.dest = DestColorTable;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        return true;
    }
    if (w == "listtable" || w == "listoverridetable") {
        s.dest = w == "listtable" ? DestListTable : DestListOverride;
        return true;
    }
    if (w == "stylesheet" || w == "info" || w == "listtext" || w == "pntext" || w == "fldinst" || w == "objdata" ||
        w == "nonshppict" || w == "nonesttables" || w == "xmlnstbl" || w == "rsidtbl" || w == "generator" ||
        w == "themedata" || w == "colorschememapping" || w == "latentstyles" || w == "datastore" || w == "pgdsctbl" ||
        w == "revtbl" || w == "filetbl") {
        s.dest = DestSkip;
        return true;
    }
    if (w == "header" || w == "headerl" || w == "headerr" || w == "headerf" || w == "footer" || w == "footerl" ||
        w == "footerr" || w == "footerf") {
        if (s.dest != DestBody) {
            s.dest = DestSkip;
            return true;
        }
        int idx = 1;
        if (w == "headerf")
            idx = 2;
        else if (w.startsWith("footer"))
            idx = w == "footerf" ? 4 : 3;
        // Left and right pages share our one header; the first one read wins.
        if (stories[idx].present && (w.endsWith('l') || w.endsWith('r'))) {
            s.dest = DestSkip;
            return true;
        }
        stories[idx] = Story();
        stories[idx].present = true;
        s.dest = DestStory;
        s.story = idx;
        s.ps = ParaState();
        s.cs = CharState();
        if (defaultFont >= 0)
            s.cs.font = defaultFont;
        return true;
    }
    if (w == "pict") {
        if (!emitsText()) {
            s.dest = DestSkip;
            return true;
        }
        s.dest = DestPict;
        m_pict = Picture();
        return true;
    }
    if (w == "pn") {
        s.dest = DestPn;
        return true;
    }
    if (w == "object") {
        if (emitsText())
            s.dest = DestObject;
        else
            s.dest = DestSkip;
        return true;
    }
    if (w == "result") {
        if (s.dest == DestObject)
            s.dest = m_stack.empty() ? DestBody : (s.story ? DestStory : DestBody);
        return true;
    }
    if (w == "wpfrm") { // our own full frame style, in an ignorable group
        s.dest = DestOwnFrame;
        if (hasParam)
            s.ps.frameStyleOwn = clampInt(param, 0, 0xffff);
        return true;
    }

    if (s.dest == DestFontTable) {
        if (w == "f") {
            m_fontIndex = param;
            m_fontName.clear();
        }
        return true;
    }
    if (s.dest == DestColorTable) {
        if (w == "red")
            m_red = clampInt(param, 0, 255);
        else if (w == "green")
            m_green = clampInt(param, 0, 255);
        else if (w == "blue")
            m_blue = clampInt(param, 0, 255);
        m_colorSet = true;
        return true;
    }
    if (s.dest == DestPict) {
        if (w == "pngblip")
            m_pict.kind = "png";
        else if (w == "jpegblip")
            m_pict.kind = "jpeg";
        else if (w == "dibitmap")
            m_pict.kind = "dib";
        else if (w == "wmetafile" || w == "emfblip" || w == "macpict" || w == "wbitmap" || w == "pmmetafile")
            m_pict.kind = "other";
        else if (w == "picw")
            m_pict.picw = clampInt(param, 0, 100000);
        else if (w == "pich")
            m_pict.pich = clampInt(param, 0, 100000);
        else if (w == "picwgoal")
            m_pict.goalw = clampInt(param, 0, 32767);
        else if (w == "pichgoal")
            m_pict.goalh = clampInt(param, 0, 32767);
        else if (w == "picscalex")
            m_pict.scalex = clampInt(param, 1, 1000);
        else if (w == "picscaley")
            m_pict.scaley = clampInt(param, 1, 1000);
        else if (w == "bin") {
            // Raw bytes follow; take them as they are, within the input.
            if (param < 0 || qsizetype(param) > m_in.size() - m_pos)
                return fail(ErrNotRichText, QStringLiteral("picture data runs past the end"));
            if (m_pict.data.size() + param > m_limits.maxPictureBytes)
                m_pict.overflow = true;
            else
                m_pict.data.append(m_in.constData() + m_pos, param);
            m_pos += param;
        }
        return true;
    }
    if (s.dest == DestPn) {
        if (w == "pnlvlblt")
            s.ps.listStyle = QTextListFormat::ListDisc;
        else if (w == "pndec")
            s.ps.listStyle = QTextListFormat::ListDecimal;
        else if (w == "pnlcltr")
            s.ps.listStyle = QTextListFormat::ListLowerAlpha;
        else if (w == "pnucltr")
            s.ps.listStyle = QTextListFormat::ListUpperAlpha;
        else if (w == "pnlcrm")
            s.ps.listStyle = QTextListFormat::ListLowerRoman;
        else if (w == "pnucrm")
            s.ps.listStyle = QTextListFormat::ListUpperRoman;
        else if (w == "pnlvlbody" && s.ps.listStyle == 0)
            s.ps.listStyle = QTextListFormat::ListDecimal;
        return true;
    }
    if (s.dest == DestListTable) {
        if (w == "list") {
            s.groupKind = 1;
            m_curLevels.clear();
            m_curListId = 0;
        } else if (w == "listlevel" && m_curLevels.size() < 9) {
            m_curLevels.push_back(0);
        } else if ((w == "levelnfc" || w == "levelnfcn") && !m_curLevels.empty()) {
            m_curLevels.back() = param;
        } else if (w == "listid") {
            m_curListId = param;
        }
        return true;
    }
    if (s.dest == DestListOverride) {
        if (w == "listoverride") {
            s.groupKind = 2;
            m_ovListId = m_ovLs = 0;
        } else if (w == "listid") {
            m_ovListId = param;
        } else if (w == "ls") {
            m_ovLs = param;
        }
        return true;
    }
    if (s.dest == DestSkip || s.dest == DestOwnFrame)
        return true;

    // Document and section settings.
    if (w == "paperw") {
        page.width = clampInt(param, 567, 32767);
        pageSeen = true;
    } else if (w == "paperh") {
        page.height = clampInt(param, 567, 32767);
        pageSeen = true;
    } else if (w == "margl") {
        page.left = clampInt(param, 0, 32767);
        pageSeen = true;
    } else if (w == "margr") {
        page.right = clampInt(param, 0, 32767);
        pageSeen = true;
    } else if (w == "margt") {
        page.top = clampInt(param, 0, 32767);
        pageSeen = true;
    } else if (w == "margb") {
        page.bottom = clampInt(param, 0, 32767);
        pageSeen = true;
    } else if (w == "headery") {
        page.headerY = clampInt(param, 0, 32767);
    } else if (w == "footery") {
        page.footerY = clampInt(param, 0, 32767);
    } else if (w == "deff") {
        defaultFont = param;
        if (s.cs.font < 0)
            s.cs.font = param;
    } else if (w == "uc") {
        s.uc = clampInt(param, 0, 10);
    }
    // Special characters.
    else if (w == "par") {
        endParagraph(false);
    } else if (w == "line") {
        addChar(QChar::LineSeparator);
    } else if (w == "tab") {
        addChar(QLatin1Char('\t'));
    } else if (w == "page") {
        pageBreak();
    } else if (w == "sect") {
        endParagraph(false);
    } else if (w == "cell" || w == "nestcell") {
        if (w == "cell")
            endCell();
        else
            addChar(QLatin1Char('\t'));
    } else if (w == "row") {
        endRow();
    } else if (w == "nestrow") {
        // Nested tables are flattened into their cell's text.
    } else if (w == "emdash") {
        addChar(QChar(0x2014));
    } else if (w == "endash") {
        addChar(QChar(0x2013));
    } else if (w == "bullet") {
        addChar(QChar(0x2022));
    } else if (w == "lquote") {
        addChar(QChar(0x2018));
    } else if (w == "rquote") {
        addChar(QChar(0x2019));
    } else if (w == "ldblquote") {
        addChar(QChar(0x201C));
    } else if (w == "rdblquote") {
        addChar(QChar(0x201D));
    } else if (w == "u") {
        int v = param;
        if (v < 0)
            v += 65536;
        if (v >= 0 && v <= 0xffff)
            addText(QString(QChar(char16_t(v))));
        m_skipChars = s.uc;
        return true;
    }
    // Character formatting.
    else if (w == "plain") {
        const int f = defaultFont;
        s.cs = CharState();
        s.cs.font = f;
    } else if (w == "b")
        s.cs.bold = n != 0;
    else if (w == "i")
        s.cs.italic = n != 0;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw")
        s.cs.underline = n != 0;
    else if (w == "ulnone")
        s.cs.underline = false;
    else if (w == "strike")
        s.cs.strike = n != 0;
    else if (w == "fs")
        s.cs.halfPoints = clampInt(param, 2, 3276);
    else if (w == "f")
        s.cs.font = param;
    else if (w == "cf")
        s.cs.fg = clampInt(param, 0, 4096);
    else if (w == "cb" || w == "highlight" || w == "chcbpat")
        s.cs.bg = clampInt(param, 0, 4096);
    else if (w == "super")
        s.cs.valign = 1;
    else if (w == "sub")
        s.cs.valign = 2;
    else if (w == "nosupersub")
        s.cs.valign = 0;
    // Paragraph formatting.
    else if (w == "pard") {
        s.ps = ParaState();
        m_borderTarget = 0;
    } else if (w == "ql")
        s.ps.align = 0;
    else if (w == "qc")
        s.ps.align = 1;
    else if (w == "qr")
        s.ps.align = 2;
    else if (w == "qj")
        s.ps.align = 3;
    else if (w == "li")
        s.ps.li = tw;
    else if (w == "ri")
        s.ps.ri = tw;
    else if (w == "fi")
        s.ps.fi = tw;
    else if (w == "sb")
        s.ps.sb = clampInt(param, 0, 31680);
    else if (w == "sa")
        s.ps.sa = clampInt(param, 0, 31680);
    else if (w == "sl")
        s.ps.sl = tw;
    else if (w == "slmult")
        s.ps.slmult = n != 0;
    else if (w == "tqr")
        s.ps.tabType = QTextOption::RightTab;
    else if (w == "tqc")
        s.ps.tabType = QTextOption::CenterTab;
    else if (w == "tqdec")
        s.ps.tabType = QTextOption::DelimiterTab;
    else if (w == "tx" || w == "tb") {
        if (s.ps.tabs.size() < 64) {
            QTextOption::Tab t;
            t.position = clampInt(param, 0, 31680);
            t.type = QTextOption::TabType(s.ps.tabType);
            if (t.type == QTextOption::DelimiterTab)
                t.delimiter = QLatin1Char('.');
            s.ps.tabs.append(t);
        }
        s.ps.tabType = 0;
    } else if (w == "intbl")
        s.ps.inTable = true;
    else if (w == "ls")
        s.ps.ls = clampInt(param, 0, 32767);
    else if (w == "ilvl")
        s.ps.ilvl = clampInt(param, 0, 8);
    else if (w == "pagebb")
        s.ps.pageBreakBefore = true;
    else if (w == "brdrt") {
        s.ps.sides |= FrameTop;
        m_borderTarget = FrameTop;
    } else if (w == "brdrb") {
        s.ps.sides |= FrameBottom;
        m_borderTarget = FrameBottom;
    } else if (w == "brdrl") {
        s.ps.sides |= FrameLeft;
        m_borderTarget = FrameLeft;
    } else if (w == "brdrr") {
        s.ps.sides |= FrameRight;
        m_borderTarget = FrameRight;
    } else if (w == "box") {
        s.ps.sides |= FrameLeft | FrameRight | FrameTop | FrameBottom;
        m_borderTarget = FrameLeft;
    } else if (w == "clbrdrt" || w == "clbrdrb" || w == "clbrdrl" || w == "clbrdrr" || w == "trbrdrt" ||
               w == "trbrdrb" || w == "trbrdrl" || w == "trbrdrr" || w == "trbrdrh" || w == "trbrdrv") {
        m_borderTarget = -1;
    } else if (w == "brdrdb") {
        if (m_borderTarget > 0)
            s.ps.dbl = true;
        else if (m_borderTarget < 0)
            m_rowBorders = true;
    } else if (w == "brdrs" || w == "brdrth" || w == "brdrsh" || w == "brdrdot" || w == "brdrdash") {
        if (m_borderTarget < 0)
            m_rowBorders = true;
    } else if (w == "brdrnone") {
        if (m_borderTarget > 0)
            s.ps.sides &= ~m_borderTarget;
    } else if (w == "brdrw") {
        if (m_borderTarget > 0)
            s.ps.frameWidth = clampInt(param, 0, 255);
    } else if (w == "brsp") {
        if (m_borderTarget > 0)
            s.ps.frameDist = clampInt(param, 0, 31680);
    }
    // Tables.
    else if (w == "trowd") {
        m_cellx.clear();
        m_rowBorders = false;
        m_borderTarget = 0;
    } else if (w == "cellx") {
        if (int(m_cellx.size()) < m_limits.maxColumns)
            m_cellx.push_back(clampInt(param, 0, 63360));
    }
    return true;
}

void Parser::finishPicture()
{
    Picture &p = m_pict;
    if (p.nibble >= 0) // an odd hex digit left over
        p.nibble = -1;
    if (p.overflow || p.data.isEmpty() || p.kind.isEmpty() || p.kind == "other")
        return; // pictures we cannot show are dropped, the text around them stays
    QByteArray bytes = p.data;
    if (p.kind == "dib") {
        // A device-independent bitmap lacks the file header; give it one.
        if (bytes.size() < 40)
            return;
        const quint32 headerSize = qFromLittleEndian<quint32>(bytes.constData());
        const quint16 bitCount = qFromLittleEndian<quint16>(bytes.constData() + 14);
        quint32 colors = qFromLittleEndian<quint32>(bytes.constData() + 32);
        if (headerSize < 40 || headerSize > quint32(bytes.size()))
            return;
        if (colors == 0 && bitCount <= 8)
            colors = 1u << bitCount;
        if (colors > 256)
            return;
        const quint32 offset = 14 + headerSize + colors * 4;
        QByteArray file("BM");
        quint32 size = quint32(bytes.size()) + 14;
        char buf[4];
        qToLittleEndian<quint32>(size, buf);
        file.append(buf, 4);
        file.append(4, '\0');
        qToLittleEndian<quint32>(offset, buf);
        file.append(buf, 4);
        bytes = file + bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize natural = reader.size();
    if (!natural.isValid() || qint64(natural.width()) * natural.height() > 64LL * 1024 * 1024)
        return;
    QImage image = reader.read();
    if (image.isNull())
        return;
    const QString name = m_doc.addPicture(bytes, image);
    if (name.isEmpty())
        return;
    int w = p.goalw > 0
                ? p.goalw
                : (p.picw > 0 && p.kind != "dib" && p.kind != "png" && p.kind != "jpeg" ? p.picw : image.width() * 15);
    int h = p.goalh > 0 ? p.goalh : image.height() * 15;
    w = clampInt(int(qint64(w) * p.scalex / 100), 1, 32767);
    h = clampInt(int(qint64(h) * p.scaley / 100), 1, 32767);
    Story &st = story();
    if (st.cur.runs.empty())
        st.cur.ps = m_st.ps;
    st.cur.runs.push_back(Run{QString(QChar::ObjectReplacementCharacter), m_st.cs, name, w, h});
}

void Parser::popGroup()
{
    const State closing = m_st;
    if (closing.dest == DestFontTable && m_fontIndex >= 0) {
        // Entries may be grouped or not; a name ends at ';'.
        QString name = m_fontName.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        if (!name.isEmpty() && !fonts.contains(m_fontIndex))
            fonts.insert(m_fontIndex, name.trimmed());
        m_fontName.clear();
    }
    m_st = m_stack.back();
    m_stack.pop_back();
    if (closing.dest == DestPict && m_st.dest != DestPict) {
        const State inner = m_st;
        m_st.cs = closing.cs;
        m_st.ps = closing.ps;
        finishPicture();
        m_st.cs = inner.cs;
        m_st.ps = inner.ps;
    }
    if (closing.dest == DestStory && m_st.dest != DestStory)
        finishStory(stories[closing.story]);
    if (closing.dest == DestPn && m_st.dest != DestPn) {
        m_st.ps.listStyle = closing.ps.listStyle; // \pn describes the paragraph it sits in
    }
    if (closing.groupKind == 1 && m_curListId != 0 && m_listLevels.size() < 4096)
        m_listLevels.insert(m_curListId, m_curLevels);
    if (closing.groupKind == 2 && m_ovLs != 0 && m_overrides.size() < 4096)
        m_overrides.insert(m_ovLs, m_ovListId);
    if (closing.dest == DestOwnFrame && m_st.dest != DestOwnFrame)
        m_st.ps.frameStyleOwn = closing.ps.frameStyleOwn;
}

LoadResult Parser::parse()
{
    const qsizetype size = m_in.size();
    const char *d = m_in.constData();
    // Leading blanks and a UTF-8 mark are tolerated before "{\rtf".
    while (m_pos < size && (d[m_pos] == ' ' || d[m_pos] == '\r' || d[m_pos] == '\n' || d[m_pos] == '\t'))
        ++m_pos;
    if (!m_in.mid(m_pos, 5).startsWith("{\\rtf")) {
        fail(ErrNotRichText, QStringLiteral("not rich text"));
        return m_error;
    }
    bool started = false;
    QString textRun;
    auto flushText = [&] {
        if (!textRun.isEmpty()) {
            addText(textRun);
            textRun.clear();
        }
    };
    while (m_pos < size && m_error.ok()) {
        const unsigned char c = uchar(d[m_pos]);
        if (c == '{') {
            flushText();
            ++m_pos;
            if (started && m_stack.empty())
                break; // text after the document's closing brace is ignored
            if (int(m_stack.size()) >= m_limits.maxDepth) {
                fail(ErrUnsupportedData, QStringLiteral("groups nested too deeply"));
                break;
            }
            if (!started) {
                started = true;
                m_stack.push_back(m_st); // sentinel: the document group
                continue;
            }
            m_stack.push_back(m_st);
            m_skipChars = 0;
            // "{\*\word": unknown ignorable destinations are skipped whole.
            if (m_pos + 1 < size && d[m_pos] == '\\' && d[m_pos + 1] == '*') {
                m_pos += 2;
                while (m_pos < size && (d[m_pos] == '\r' || d[m_pos] == '\n' || d[m_pos] == ' '))
                    ++m_pos;
                qsizetype p = m_pos;
                if (p < size && d[p] == '\\') {
                    ++p;
                    qsizetype q = p;
                    while (q < size && q - p < 32 && std::isalpha(uchar(d[q])))
                        ++q;
                    const QByteArray word(d + p, q - p);
                    if (word != "shppict" && word != "wpfrm" && word != "fldinst" && word != "pn" &&
                        word != "listtable" && word != "listoverridetable")
                        m_st.dest = DestSkip;
                    if (word == "shppict")
                        m_pos = q; // just a wrapper around \pict
                } else {
                    m_st.dest = DestSkip;
                }
            }
            continue;
        }
        if (c == '}') {
            flushText();
            ++m_pos;
            if (m_stack.size() == 1) {
                m_stack.pop_back();
                // Document group closed.
                break;
            }
            if (m_stack.empty())
                break;
            popGroup();
            continue;
        }
        if (!started) {
            ++m_pos;
            continue;
        }
        if (c == '\\') {
            ++m_pos;
            if (m_pos >= size) {
                fail(ErrNotRichText, QStringLiteral("truncated control word"));
                break;
            }
            const unsigned char e = uchar(d[m_pos]);
            if (std::isalpha(e)) {
                qsizetype p = m_pos;
                while (m_pos < size && std::isalpha(uchar(d[m_pos])) && m_pos - p <= 32)
                    ++m_pos;
                if (m_pos - p > 32) {
                    fail(ErrUnsupportedData, QStringLiteral("control word too long"));
                    break;
                }
                const QByteArray word(d + p, m_pos - p);
                bool hasParam = false;
                bool neg = false;
                qint64 value = 0;
                if (m_pos < size && d[m_pos] == '-') {
                    neg = true;
                    ++m_pos;
                }
                int digits = 0;
                while (m_pos < size && std::isdigit(uchar(d[m_pos]))) {
                    value = value * 10 + (d[m_pos] - '0');
                    ++m_pos;
                    hasParam = true;
                    if (++digits > 10) {
                        fail(ErrUnsupportedData, QStringLiteral("number too large"));
                        break;
                    }
                }
                if (!m_error.ok())
                    break;
                if (neg)
                    value = -value;
                if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) {
                    fail(ErrUnsupportedData, QStringLiteral("number too large"));
                    break;
                }
                if (m_pos < size && d[m_pos] == ' ')
                    ++m_pos; // the delimiting blank belongs to the word
                flushText();
                if (m_skipChars > 0 && word != "u") {
                    // A control word stands for one of the characters after \u.
                    --m_skipChars;
                    continue;
                }
                controlWord(word, hasParam, int(value));
                continue;
            }
            ++m_pos;
            switch (e) {
            case '\'': {
                if (m_pos + 2 > size) {
                    fail(ErrNotRichText, QStringLiteral("truncated escape"));
                    break;
                }
                bool ok = std::isxdigit(uchar(d[m_pos])) && std::isxdigit(uchar(d[m_pos + 1]));
                const int v = ok ? QByteArray(d + m_pos, 2).toInt(&ok, 16) : 0;
                m_pos += 2;
                if (!ok)
                    break; // a bad escape is dropped
                if (m_skipChars > 0) {
                    --m_skipChars;
                    break;
                }
                if (m_st.dest == DestFontTable)
                    m_fontName += cp1252(uchar(v));
                else if (inText())
                    textRun += cp1252(uchar(v));
                break;
            }
            case '\\':
            case '{':
            case '}':
                if (m_skipChars > 0) {
                    --m_skipChars;
                    break;
                }
                textRun += QLatin1Char(char(e));
                break;
            case '~':
                textRun += QChar(0xA0);
                break;
            case '_':
                textRun += QChar(0x2011);
                break;
            case '-':
                break; // optional hyphen
            case '\r':
            case '\n':
                flushText();
                endParagraph(false);
                break;
            case '*':
                break;
            case '\t':
                textRun += QLatin1Char('\t');
                break;
            default:
                break; // unknown control symbols are ignored
            }
            continue;
        }
        ++m_pos;
        if (c == '\r' || c == '\n' || c == 0)
            continue;
        if (m_st.dest == DestPict) {
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            if (v < 0)
                continue;
            if (m_pict.nibble < 0) {
                m_pict.nibble = v;
            } else {
                if (m_pict.data.size() >= m_limits.maxPictureBytes)
                    m_pict.overflow = true;
                else
                    m_pict.data.append(char(m_pict.nibble * 16 + v));
                m_pict.nibble = -1;
            }
            continue;
        }
        if (m_st.dest == DestColorTable) {
            if (c == ';') {
                colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_colorSet = false;
                m_red = m_green = m_blue = 0;
            }
            continue;
        }
        if (m_skipChars > 0) {
            --m_skipChars;
            continue;
        }
        if (m_st.dest == DestFontTable) {
            m_fontName += cp1252(c);
            if (c == ';' && m_fontIndex >= 0) {
                QString name = m_fontName.trimmed();
                name.chop(1);
                if (!name.isEmpty() && !fonts.contains(m_fontIndex))
                    fonts.insert(m_fontIndex, name.trimmed());
                m_fontName.clear();
            }
            continue;
        }
        if (!inText())
            continue;
        textRun += cp1252(c);
    }
    if (m_error.ok() && !m_stack.empty())
        fail(ErrNotRichText, QStringLiteral("the file ends inside a group"));
    if (m_error.ok() && !started)
        fail(ErrNotRichText, QStringLiteral("not rich text"));
    if (m_error.ok())
        finishStory(stories[0]);
    return m_error;
}

// Turns the parsed stories into Qt documents.
class Emitter {
public:
    Emitter(TextDocument &doc, Parser &p) : m_doc(doc), m_p(p) {}

    void emitStory(const Story &story, QTextCursor &cursor, bool keepFirstBreak);

private:
    TextDocument &m_doc;
    Parser &m_p;
    QHash<int, QTextCharFormat> m_cache;

    QTextCharFormat charFormat(const CharState &cs)
    {
        QTextCharFormat f;
        if (cs.font >= 0) {
            const QString family = m_p.fonts.value(cs.font);
            if (!family.isEmpty())
                f.setFontFamilies({family});
        }
        f.setFontPointSize(cs.halfPoints / 2.0);
        if (cs.bold)
            f.setFontWeight(QFont::Bold);
        if (cs.italic)
            f.setFontItalic(true);
        if (cs.underline)
            f.setFontUnderline(true);
        if (cs.strike)
            f.setFontStrikeOut(true);
        if (cs.fg > 0 && cs.fg < int(m_p.colors.size()) && m_p.colors[cs.fg].isValid())
            f.setForeground(m_p.colors[cs.fg]);
        if (cs.bg > 0 && cs.bg < int(m_p.colors.size()) && m_p.colors[cs.bg].isValid())
            f.setBackground(m_p.colors[cs.bg]);
        if (cs.valign == 1)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (cs.valign == 2)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        return f;
    }

    void emitPara(const Para &p, QTextCursor &c, bool newBlock, bool keepBreak, QTextList *&list, int &listStyle);
    QTextBlockFormat blockFormat(const ParaState &ps);
};

QTextBlockFormat Emitter::blockFormat(const ParaState &ps)
{
    QTextBlockFormat b;
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    b.setAlignment(aligns[ps.align & 3] | Qt::AlignAbsolute);
    if (ps.li)
        b.setLeftMargin(ps.li);
    if (ps.ri)
        b.setRightMargin(ps.ri);
    if (ps.fi)
        b.setTextIndent(ps.fi);
    if (ps.sb)
        b.setTopMargin(twipsToPx(ps.sb));
    if (ps.sa)
        b.setBottomMargin(twipsToPx(ps.sa));
    if (ps.sl != 0) {
        if (ps.slmult && ps.sl > 0)
            b.setLineHeight(qreal(ps.sl) * 100 / 240, QTextBlockFormat::ProportionalHeight);
        else if (ps.sl > 0)
            b.setLineHeight(twipsToPx(ps.sl), QTextBlockFormat::MinimumHeight);
        else
            b.setLineHeight(twipsToPx(-ps.sl), QTextBlockFormat::FixedHeight);
    }
    if (!ps.tabs.isEmpty()) {
        QList<QTextOption::Tab> tabs = ps.tabs;
        for (auto &t : tabs)
            t.position = twipsToPx(int(t.position));
        b.setTabPositions(tabs);
    }
    int style = 0;
    if (ps.frameStyleOwn >= 0)
        style = ps.frameStyleOwn;
    else if (ps.sides)
        style = ps.sides | (ps.dbl ? FrameDouble : FrameSingle);
    if (style & FrameSides) {
        b.setProperty(FrameStyleProperty, style);
        b.setProperty(FrameLineWidthProperty, ps.frameWidth);
        b.setProperty(FrameDistanceProperty, ps.frameDist);
        applyFrameSpacing(b);
    }
    if (ps.pageBreakBefore)
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return b;
}

void Emitter::emitPara(const Para &p, QTextCursor &c, bool newBlock, bool keepBreak, QTextList *&list, int &listStyle)
{
    QTextBlockFormat bf = blockFormat(p.ps);
    const QTextCharFormat first = charFormat(p.runs.empty() ? CharState() : p.runs.front().cs);
    if (newBlock) {
        c.insertBlock(bf, first);
    } else {
        if (keepBreak && c.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.setBlockFormat(bf);
        c.setBlockCharFormat(first);
    }
    if (p.ps.listStyle) {
        if (!list || listStyle != p.ps.listStyle) {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::Style(p.ps.listStyle));
            lf.setIndent(0);
            list = c.createList(lf);
            listStyle = p.ps.listStyle;
        } else {
            list->add(c.block());
        }
    } else {
        list = nullptr;
        listStyle = 0;
    }
    for (const Run &r : p.runs) {
        if (!r.picture.isEmpty()) {
            QTextImageFormat img;
            img.merge(charFormat(r.cs));
            img.setName(r.picture);
            img.setWidth(twipsToPx(r.picW));
            img.setHeight(twipsToPx(r.picH));
            c.insertImage(img);
            continue;
        }
        QString t = r.text;
        t.replace(QChar(0x2029), QChar::LineSeparator);
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        t.replace(QChar(0xFDD0), QLatin1Char(' '));
        t.replace(QChar(0xFDD1), QLatin1Char(' '));
        t.replace(QChar::ObjectReplacementCharacter, QLatin1Char(' '));
        c.insertText(t, charFormat(r.cs));
    }
}

void Emitter::emitStory(const Story &story, QTextCursor &c, bool keepFirstBreak)
{
    bool first = true;
    bool afterTable = false;
    QTextList *list = nullptr;
    int listStyle = 0;
    const auto &items = story.items;
    for (size_t i = 0; i < items.size();) {
        const Item &it = items[i];
        if (!it.isRow) {
            emitPara(it.para, c, !first && !afterTable, first && keepFirstBreak, list, listStyle);
            first = false;
            afterTable = false;
            ++i;
            continue;
        }
        // Consecutive rows form one table.
        size_t j = i;
        int cols = 0;
        while (j < items.size() && items[j].isRow) {
            cols = std::max(cols, int(items[j].row.cells.size()));
            ++j;
        }
        const int rows = int(j - i);
        list = nullptr;
        listStyle = 0;
        if (afterTable) {
            // Two tables in a row need a paragraph between them in our model.
            c.insertBlock();
        }
        QTextTable *table = m_doc.insertTable(c, rows, std::max(cols, 1));
        QTextTableFormat tf = table->format();
        const Row &firstRow = items[i].row;
        if (!firstRow.cellx.empty()) {
            QList<QTextLength> widths;
            int prev = 0;
            for (int x : firstRow.cellx) {
                widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(std::max(x - prev, 15))));
                prev = x;
            }
            while (widths.size() < cols)
                widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(1440)));
            widths.resize(std::max(cols, 1));
            tf.setColumnWidthConstraints(widths);
        }
        tf.setProperty(TableBordersProperty, firstRow.borders);
        tf.setBorder(firstRow.borders ? 1 : 0);
        tf.setBorderStyle(firstRow.borders ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        table->setFormat(tf);
        for (int r = 0; r < rows; ++r) {
            const Row &row = items[i + r].row;
            for (int col = 0; col < int(row.cells.size()) && col < cols; ++col) {
                QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
                QTextList *cellList = nullptr;
                int cellListStyle = 0;
                bool firstPara = true;
                for (const Para &p : row.cells[col]) {
                    emitPara(p, cc, !firstPara, false, cellList, cellListStyle);
                    firstPara = false;
                }
            }
        }
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        first = false;
        afterTable = true;
        i = j;
    }
}

} // namespace

bool RtfReader::looksLikeRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

LoadResult RtfReader::read(TextDocument &doc, const QByteArray &bytes, const RtfLimits &limits)
{
    TextDocument scratch; // pictures are collected here until the input proved sound
    Parser parser(scratch, bytes, limits);
    parser.page = doc.pageSetup(); // what the file does not set stays as it was
    LoadResult r = parser.parse();
    if (!r.ok())
        return r;
    const int flagsBefore = doc.headerFooterFlags();
    doc.clear();
    doc.setHeaderFooterFlags(flagsBefore);
    doc.setPageSetup(parser.page);
    // Pictures move to the real document under the same names.
    Parser &p = parser;
    auto movePictures = [&](Story &s) {
        auto fix = [&](Para &para) {
            for (Run &run : para.runs)
                if (!run.picture.isEmpty())
                    run.picture = doc.addPicture(scratch.pictureBytes(run.picture));
        };
        for (Item &it : s.items) {
            if (it.isRow) {
                for (auto &cell : it.row.cells)
                    for (Para &para : cell)
                        fix(para);
            } else {
                fix(it.para);
            }
        }
    };
    // Header and footer flags set before the load stay; the file adds its own.
    int flags = doc.headerFooterFlags();
    static const int flagOf[5] = {0, Header, FirstHeader, Footer, FirstFooter};
    for (int i = 0; i < 5; ++i) {
        movePictures(p.stories[i]);
        if (i > 0 && p.stories[i].present)
            flags |= flagOf[i];
    }
    doc.body()->blockSignals(true);
    Emitter em(doc, parser);
    {
        QTextCursor c(doc.body());
        c.beginEditBlock();
        em.emitStory(p.stories[0], c, false);
        c.endEditBlock();
    }
    for (int i = 1; i < 5; ++i) {
        if (!p.stories[i].present)
            continue;
        QTextCursor c(doc.headerFooter(flagOf[i]));
        em.emitStory(p.stories[i], c, false);
    }
    doc.setHeaderFooterFlags(flags);
    doc.body()->blockSignals(false);
    doc.body()->clearUndoRedoStacks();
    doc.numberTables();
    doc.relayout();
    return r;
}

LoadResult RtfReader::insert(TextDocument &doc, QTextCursor &cursor, const QByteArray &bytes, const RtfLimits &limits)
{
    TextDocument scratch;
    Parser parser(scratch, bytes, limits);
    LoadResult r = parser.parse();
    if (!r.ok())
        return r;
    for (Item &it : parser.stories[0].items) {
        auto fix = [&](Para &para) {
            for (Run &run : para.runs)
                if (!run.picture.isEmpty())
                    run.picture = doc.addPicture(scratch.pictureBytes(run.picture));
        };
        if (it.isRow) {
            for (auto &cell : it.row.cells)
                for (Para &para : cell)
                    fix(para);
        } else {
            fix(it.para);
        }
    }
    Emitter em(doc, parser);
    cursor.beginEditBlock();
    em.emitStory(parser.stories[0], cursor, true);
    cursor.endEditBlock();
    doc.numberTables();
    return r;
}

} // namespace wp
