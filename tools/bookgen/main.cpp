// bookgen BOOK OUTDIR: turns a workbook source (data/booksrc/NAME.book) into the workbook file
// OUTDIR/NAME (.VTS in the native format, .XLS as Excel 97). The sources are line-oriented text
// that reviews well; see data/booksrc/README.md for the directives.
#include "../common/sourcetext.h"
#include "platform/sheet/cellref.h"
#include "platform/sheet/drawingobject.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <stdexcept>

using namespace sheet;

namespace {

using sourcetext::fail;
using sourcetext::isText;
using sourcetext::SourceError;

// A line split into words: bare words, "quoted texts" (a doubled quote stands for one) and the
// rest of the line after " = " (a formula) kept whole.
struct Line {
    QStringList words;
    QString formula;
    bool hasFormula = false;
};

// Scans one character at a time: spaces are skipped, a quote starts a quoted text that readQuoted
// consumes up to its closing quote, and any other character starts a bare word that runs to the
// next space.
Line splitLine(const QString &text)
{
    Line line;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            line.words << sourcetext::markedText(sourcetext::readQuoted(text, i));
            continue;
        }
        // An '=' at the start of a word counts as a formula only when exactly one word, the cell
        // or range, comes before it. So "A1 = B1+1" gives words ["A1"] and formula "B1+1", while
        // in "let X = 3" the '=' is read as a bare word.
        if (c == QLatin1Char('=') && line.words.size() == 1) {
            // The formula runs to the end of the line, less trailing @styles.
            QString rest = text.mid(i + 1).trimmed();
            // Compiled once. It matches the trailing run of @names, settings with the listed keys,
            // and bold, wrap or unlocked, each after a space. From "SUM(B1:B3) @total bold" it
            // peels off "@total" and "bold", leaving "SUM(B1:B3)".
            static const QRegularExpression styles(
                QStringLiteral("((?:\\s+(?:@[A-Za-z0-9_]+|(?:left|right|top|bottom|font|size|color|fmt|align|shade)=(?:"
                               "\"[^\"]*\"|\\S+)|bold|wrap|unlocked))+)\\s*$"));
            const auto m = styles.match(rest);
            if (m.hasMatch()) {
                // The peeled text has no '=' at the start of a word, so this inner call only
                // splits it into style words.
                line.words << splitLine(m.captured(1)).words;
                // captured(0) also holds the trailing spaces, so chopping its length leaves only
                // the formula.
                rest.chop(m.captured(0).size());
            }
            line.formula = rest.trimmed();
            line.hasFormula = true;
            return line;
        }
        // Inside a bare word, a quote jumps to its matching close quote, so key="a b" stays one
        // word, quotes included. applyProperty strips those quotes later.
        int j = i;
        while (j < n && !text.at(j).isSpace()) {
            if (text.at(j) == QLatin1Char('"')) { // key="a quoted value"
                const int close = int(text.indexOf(QLatin1Char('"'), j + 1));
                if (close < 0)
                    fail(QStringLiteral("a quoted text is not closed"));
                // j lands on the closing quote, and the ++j below moves past it.
                j = close;
            }
            ++j;
        }
        line.words << text.mid(i, j - i);
        i = j;
    }
    return line;
}

// Strips the quote mark from a marked text and returns a bare word unchanged, so let, include and
// chart series accept either form.
QString textOf(const QString &w)
{
    return isText(w) ? w.mid(1) : w;
}

// Shifts the relative references of a formula by dRow, dCol, as filling a range does.
QString shiftFormula(const QString &f, int dRow, int dCol)
{
    // With no offset the formula comes back as written, without being scanned.
    if (dRow == 0 && dCol == 0)
        return f;
    // Matches a whole word such as A1, $B2 or AB$10. The captured $ signs decide which parts stay
    // fixed.
    static const QRegularExpression ref(QStringLiteral("^(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]+)$"));
    QString out;
    int i = 0;
    const int n = int(f.size());
    // '$' and '.' count as word characters, so a dotted word is taken whole. It then fails the
    // reference pattern and is left unshifted.
    auto wordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.');
    };
    while (i < n) {
        const QChar c = f.at(i);
        // A text or quoted sheet name is copied through its closing quote untouched. If the quote
        // is never closed, the copy runs to the end and i passes n.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) { // a text or a quoted sheet name
            int j = i + 1;
            while (j < n && f.at(j) != c)
                ++j;
            out += f.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (!wordChar(c)) {
            out += c;
            ++i;
            continue;
        }
        int j = i;
        while (j < n && wordChar(f.at(j)))
            ++j;
        const QString word = f.mid(i, j - i);
        const QChar next = j < n ? f.at(j) : QChar();
        const auto m = ref.match(word);
        // A word followed by '(' is a function call and one followed by '!' is a sheet name.
        // Neither is shifted, even when it looks like a reference.
        if (m.hasMatch() && next != QLatin1Char('(') && next != QLatin1Char('!')) {
            int col = 0;
            // Letters are read in base 26: "AB" gives 1*26+2 = 28.
            for (QChar l : m.captured(2).toUpper())
                col = col * 26 + (l.unicode() - 'A' + 1);
            int row = m.captured(4).toInt();
            // Only parts without a leading $ move. "B$2" shifted by dRow 3, dCol 1 becomes "C$2".
            if (m.captured(1).isEmpty())
                col += dCol;
            if (m.captured(3).isEmpty())
                row += dRow;
            // Only the lower edge is checked: a shift before column A or row 1 stops the build.
            if (row < 1 || col < 1)
                fail(QStringLiteral("filling moves %1 off the sheet").arg(word));
            out += m.captured(1) + columnName(col) + m.captured(3) + QString::number(row);
        } else {
            out += word;
        }
        i = j;
    }
    return out;
}

// Accepts one of the listed names or #RRGGBB. Anything else, including a hex word of another
// length or with bad digits, fails.
quint32 colourOf(const QString &name)
{
    static const QHash<QString, quint32> named{{QStringLiteral("black"), 0x000000}, {QStringLiteral("blue"), 0xFF0000},
                                               {QStringLiteral("green"), 0x008000}, {QStringLiteral("red"), 0x0000FF},
                                               {QStringLiteral("white"), 0xFFFFFF}, {QStringLiteral("grey"), 0xC0C0C0},
                                               {QStringLiteral("navy"), 0x800000}};
    if (named.contains(name))
        return named.value(name);
    if (name.startsWith(QLatin1Char('#')) && name.size() == 7) { // #RRGGBB
        bool ok = false;
        const uint rgb = name.mid(1).toUInt(&ok, 16);
        // Swaps the outer bytes so red ends up in the low byte: "#112233" gives 0x112233, which
        // becomes (0x33<<16)|0x2200|0x11 = 0x332211.
        if (ok)
            return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    // fail never returns, so no value is needed after it.
    fail(QStringLiteral("unknown colour %1").arg(name));
}

// Maps a border word to its Border constant. Outline statements and the top/left/bottom/right
// properties both use it.
int borderStyleOf(const QString &name)
{
    static const QHash<QString, int> styles{
        {QStringLiteral("none"), BorderNone},     {QStringLiteral("thin"), BorderThin},
        {QStringLiteral("medium"), BorderMedium}, {QStringLiteral("thick"), BorderThick},
        {QStringLiteral("double"), BorderDouble}, {QStringLiteral("hair"), BorderHair}};
    if (!styles.contains(name))
        fail(QStringLiteral("unknown border style %1").arg(name));
    return styles.value(name);
}

// A style: a list of property settings applied in order onto a cell's format.
using Style = QStringList;

// Splits at the first '='. A key without '=' gets an empty value, and a value wrapped in quotes
// loses them, so font="a b" sets a b.
void applyProperty(CellFormat &f, const QString &prop)
{
    const int eq = int(prop.indexOf(QLatin1Char('=')));
    const QString key = eq < 0 ? prop : prop.left(eq);
    QString value = eq < 0 ? QString() : prop.mid(eq + 1);
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    static const QHash<QString, int> sides{{QStringLiteral("top"), BorderTop},
                                           {QStringLiteral("left"), BorderLeft},
                                           {QStringLiteral("bottom"), BorderBottom},
                                           {QStringLiteral("right"), BorderRight}};
    static const QHash<QString, int> aligns{{QStringLiteral("general"), AlignGeneral},
                                            {QStringLiteral("left"), AlignLeft},
                                            {QStringLiteral("center"), AlignCenter},
                                            {QStringLiteral("right"), AlignRight},
                                            {QStringLiteral("across"), AlignCenterAcross}};
    // The align branch also tests the value, so an unknown alignment falls through to the final
    // failure. The words left and right are alignments as values but border sides as keys.
    // size=10.5 stores 210.
    if (key == QLatin1String("bold"))
        f.fontBold = true;
    else if (key == QLatin1String("plain"))
        f.fontBold = f.fontItalic = f.fontUnderline = false;
    else if (key == QLatin1String("italic"))
        f.fontItalic = true;
    else if (key == QLatin1String("underline"))
        f.fontUnderline = true;
    else if (key == QLatin1String("size"))
        f.fontSize = int(value.toDouble() * 20);
    else if (key == QLatin1String("font"))
        f.fontName = value;
    else if (key == QLatin1String("color"))
        f.fontColor = colourOf(value);
    else if (key == QLatin1String("fmt"))
        f.numberFormat = value;
    else if (key == QLatin1String("align") && aligns.contains(value))
        f.alignHorizontal = aligns.value(value);
    else if (key == QLatin1String("wrap"))
        f.wordWrap = true;
    else if (key == QLatin1String("unlocked"))
        f.protectionLocked = false;
    else if (key == QLatin1String("locked"))
        f.protectionLocked = true;
    else if (key == QLatin1String("shade")) {
        // A shade is a solid pattern whose foreground and background get the same colour.
        f.pattern = PatternSolid;
        f.patternFG = f.patternBG = colourOf(value);
    } else if (sides.contains(key))
        f.border[sides.value(key)] = borderStyleOf(value);
    else
        fail(QStringLiteral("unknown style property %1").arg(prop));
}

// Owns the workbook being built and the state that statements share across lines and included
// files: styles, variables, the sheet count and the protect and prescan flags. Call build before
// finish.
class Generator {
public:
    explicit Generator(const QString &outPath) : m_outPath(outPath) {}

    // Each trimmed line has its ${NAME} variables replaced first, then blank and '#' lines are
    // skipped. Only names that an earlier let in this pass defined are replaced; any other ${X}
    // stays as written.
    void run(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            fail(QStringLiteral("cannot read %1").arg(path));
        // Lines are numbered from 1 in messages as i+1.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            QString text = lines[i].trimmed();
            for (auto v = m_vars.cbegin(); v != m_vars.cend(); ++v)
                text.replace(QStringLiteral("${") + v.key() + QLatin1Char('}'), v.value());
            if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
                continue;
            try {
                // Included files are resolved against the directory of the file that includes
                // them.
                statement(text, QFileInfo(path).absolutePath());
            } catch (const SourceError &e) {
                // A message that already names a line came from an included file and is passed on
                // unchanged, so the innermost file and line are reported. Other errors get this
                // file's path and line.
                if (QString::fromStdString(e.what()).contains(QLatin1String(": line ")))
                    throw;
                fail(QStringLiteral("%1: line %2: %3").arg(path).arg(i + 1).arg(QString::fromStdString(e.what())));
            } catch (const SheetError &e) {
                fail(QStringLiteral("%1: line %2: %3").arg(path).arg(i + 1).arg(e.text()));
            }
        }
    }

    // Reads the book twice: once for its sheets, then for everything.
    void build(const QString &path)
    {
        // In the first pass statement runs only let, include and sheet, which creates every sheet.
        // The counter and variables are reset so the second pass numbers sheets from 1 again and
        // re-runs each let in order.
        m_prescan = true;
        run(path);
        m_prescan = false;
        m_sheets = 0;
        m_vars.clear();
        run(path);
    }

    // Fails on a book without sheets. It selects sheet 1 at A1 so the written book opens there,
    // and recalculates before writing. Protection follows the last protect statement.
    void finish()
    {
        if (m_sheets == 0)
            fail(QStringLiteral("the book has no sheet"));
        m_book.setSheet(1);
        m_book.setActiveCell(1, 1);
        m_book.recalc();
        m_book.setEnableProtection(m_protect);
        // The format number is picked by the suffix alone, compared case-insensitively.
        const bool xls = m_outPath.endsWith(QLatin1String(".XLS"), Qt::CaseInsensitive);
        m_book.write(m_outPath, xls ? 11 : 12);
    }

private:
    // Turns a failed parse into a source error that names the offending text.
    Range range(const QString &text) const
    {
        Range r;
        if (!parseRange(text, &r))
            fail(QStringLiteral("%1 is no cell or range").arg(text));
        return r;
    }

    // m_sheets counts the sheet statements seen so far in this pass, so anything placed before the
    // first sheet fails.
    void needSheet() const
    {
        if (m_sheets == 0)
            fail(QStringLiteral("no sheet yet"));
    }

    // Applies every @style word (and inline key=value properties) onto each cell of the range.
    void applyStyles(const Range &r, const QStringList &words)
    {
        // An @name expands to that style's stored list. A key=value word, bold, wrap or unlocked
        // is taken as is. Any other bare word fails, so flags such as italic or plain can come
        // only through a named style.
        Style props;
        for (const QString &w : words) {
            if (w.startsWith(QLatin1Char('@'))) {
                const QString name = w.mid(1);
                if (!m_styles.contains(name))
                    fail(QStringLiteral("unknown style %1").arg(w));
                props << m_styles.value(name);
            } else if (w.contains(QLatin1Char('=')) || w == QLatin1String("bold") || w == QLatin1String("wrap") ||
                       w == QLatin1String("unlocked")) {
                props << w;
            } else {
                fail(QStringLiteral("unexpected %1").arg(w));
            }
        }
        // With no properties, no cell format is read or written.
        if (props.isEmpty())
            return;
        // Each cell keeps its own format: it is read, mergeCells is switched off, the properties
        // are applied in order (later ones win), and the result is written back to that cell
        // alone.
        for (int row = r.row1; row <= r.row2; ++row)
            for (int col = r.col1; col <= r.col2; ++col) {
                CellFormat f = m_book.cellFormatSRC(m_book.sheet(), row, col);
                f.mergeCells = false;
                for (const QString &p : props)
                    applyProperty(f, p);
                m_book.setCellFormatRange(m_book.sheet(), Range{row, col, row, col}, f);
            }
    }

    // run skips empty lines, so splitLine always yields at least one word here. Any head not
    // matched below is taken as a cell or range.
    void statement(const QString &text, const QString &dir)
    {
        const Line line = splitLine(text);
        const QStringList &w = line.words;
        const QString &head = w.first();
        if (m_prescan && head != QLatin1String("let") && head != QLatin1String("include") &&
            head != QLatin1String("sheet"))
            return;
        // The value is stored without its quote mark and is substituted into later lines,
        // including lines of included files.
        if (head == QLatin1String("let")) {
            if (w.size() != 3)
                fail(QStringLiteral("let NAME VALUE"));
            m_vars.insert(w[1], textOf(w[2]));
        } else if (head == QLatin1String("include")) {
            if (w.size() != 2)
                fail(QStringLiteral("include FILE"));
            // The included file shares all state: its lets, styles and sheets count as if written
            // here.
            run(dir + QLatin1Char('/') + textOf(w[1]));
        } else if (head == QLatin1String("style")) {
            if (w.size() < 2)
                fail(QStringLiteral("style NAME PROPERTY..."));
            Style s;
            // An @name is expanded into the new list now, so a later change to that style does not
            // reach this one.
            for (int i = 2; i < w.size(); ++i) {
                if (w[i].startsWith(QLatin1Char('@')))
                    s << m_styles.value(w[i].mid(1));
                else
                    s << w[i];
            }
            // Each property is tried on a scratch format, so a bad one is reported at the style
            // line rather than where the style is used.
            for (const QString &p : s) {
                CellFormat probe;
                applyProperty(probe, p); // fails early on a bad property
            }
            m_styles.insert(w[1], s);
        } else if (head == QLatin1String("sheet")) {
            if (w.size() != 2 || !isText(w[1]))
                fail(QStringLiteral("sheet \"NAME\""));
            // The first pass makes every sheet, so that formulas may name sheets further on.
            ++m_sheets;
            // Sheet 1 is only renamed. Each later sheet is inserted at its own position, so sheet
            // numbers follow source order. The second pass only selects the sheet.
            if (m_prescan) {
                if (m_sheets > 1)
                    m_book.insertSheets(m_sheets, 1);
                m_book.setSheetName(m_sheets, textOf(w[1]));
            }
            m_book.setSheet(m_sheets);
        } else if (head == QLatin1String("width")) {
            needSheet();
            if (w.size() != 3)
                fail(QStringLiteral("width COLUMNS CHARACTERS"));
            // "B:D" reads columns B and D by parsing B1 and D1. A lone "B" gives the same column
            // for both ends. 12 characters stores 3072.
            const QStringList cols = w[1].split(QLatin1Char(':'));
            const Range c1 = range(cols.first() + QLatin1Char('1'));
            const Range c2 = range(cols.last() + QLatin1Char('1'));
            m_book.setColWidth(c1.col1, c2.col1, int(w[2].toDouble() * 256));
        } else if (head == QLatin1String("height")) {
            needSheet();
            if (w.size() != 3)
                fail(QStringLiteral("height ROWS POINTS"));
            const QStringList rows = w[1].split(QLatin1Char(':'));
            // "3:5" covers rows 3 to 5, and a single row number covers just that row. 15 points
            // stores 300.
            m_book.setRowHeight(rows.first().toInt(), rows.last().toInt(), int(w[2].toDouble() * 20));
        } else if (head == QLatin1String("name")) {
            needSheet();
            if (w.size() != 3)
                fail(QStringLiteral("name NAME RANGE"));
            // A reference that names a sheet is stored exactly as written. Any other is rebuilt
            // with cellName's absolute form, as one cell or as two corners joined by ':'.
            if (w[2].contains(QLatin1Char('!'))) {
                m_book.setDefinedName(w[1], w[2]);
                return;
            }
            const Range r = range(w[2]);
            QString ref = cellName(r.row1, r.col1, true, true);
            if (r.row2 != r.row1 || r.col2 != r.col1)
                ref += QLatin1Char(':') + cellName(r.row2, r.col2, true, true);
            m_book.setDefinedName(w[1], ref);
        } else if (head == QLatin1String("hide")) {
            needSheet();
            if (w.size() != 3)
                fail(QStringLiteral("hide rows|cols RANGE"));
            const QStringList parts = w[2].split(QLatin1Char(':'));
            // Rows are given by number and columns by letters, the same way as for height and
            // width.
            if (w[1] == QLatin1String("rows"))
                m_book.setRowHidden(parts.first().toInt(), parts.last().toInt(), true);
            else {
                const Range c1 = range(parts.first() + QLatin1Char('1'));
                const Range c2 = range(parts.last() + QLatin1Char('1'));
                m_book.setColHidden(c1.col1, c2.col1, true);
            }
        } else if (head == QLatin1String("outline")) {
            needSheet();
            if (w.size() != 3)
                fail(QStringLiteral("outline RANGE STYLE"));
            // The border goes to the selection, and the active cell is put back to A1 afterwards.
            const Range r = range(w[1]);
            m_book.setSelection(r.row1, r.col1, r.row2, r.col2);
            m_book.setBorder(borderStyleOf(w[2]), 0, 0, 0, 0);
            m_book.setActiveCell(1, 1);
        } else if (head == QLatin1String("object")) {
            object(w);
        } else if (head == QLatin1String("chart")) {
            chart(w);
        } else if (head == QLatin1String("landscape") || head == QLatin1String("portrait")) {
            needSheet();
            // The page setup is copied, its orientation flag changed, and the copy written back.
            PageSetup p = m_book.pageSetup();
            p.landscape = head == QLatin1String("landscape");
            m_book.setPageSetup(p);
        } else if (head == QLatin1String("fit")) {
            needSheet();
            if (w.size() != 3)
                fail(QStringLiteral("fit WIDE TALL"));
            // The two words are the page counts wide and tall, as the usage text shows.
            m_book.setPrintScale(100, true, w[1].toInt(), w[2].toInt());
        } else if (head == QLatin1String("print")) {
            needSheet();
            if (w.size() != 2)
                fail(QStringLiteral("print RANGE"));
            const Range r = range(w[1]);
            m_book.setPrintArea(cellName(r.row1, r.col1, true, true) + QLatin1Char(':') +
                                cellName(r.row2, r.col2, true, true));
        } else if (head == QLatin1String("gridlines")) {
            needSheet();
            // Any word other than off, or no word at all (value(1) is then empty), shows the
            // gridlines.
            m_book.setShowGridLines(w.value(1) != QLatin1String("off"));
        } else if (head == QLatin1String("protect")) {
            // Needs no sheet. The last protect statement wins, and finish applies it.
            m_protect = w.value(1) != QLatin1String("off");
        } else if (head == QLatin1String("clear")) {
            needSheet();
            // A missing range word gives an empty text, which range rejects.
            const Range r = range(w.value(1));
            m_book.clearRange(r.row1, r.col1, r.row2, r.col2, ClearValues);
        } else {
            cells(line);
        }
    }

    // A new object named w[2] over the cells w[4] (top left) to w[5] (bottom right).
    DrawingObject placed(int type, const QStringList &w)
    {
        const Range a = range(w[4]);
        const Range b = range(w[5]);
        DrawingObject o = m_book.object(m_book.objCreate(type, a.col1, a.row1, b.col1 + 1, b.row1 + 1));
        o.name = w[2];
        return o;
    }

    void object(const QStringList &w)
    {
        needSheet();
        // object checkbox|option|button NAME "Caption" FROM TO [value=N]
        if (w.size() < 6)
            fail(QStringLiteral("object KIND NAME \"CAPTION\" FROM TO [value=N]"));
        // A kind that matches none of the three yields 0, which is then rejected.
        const int type = w[1] == QLatin1String("checkbox") ? ObjCheckBox
                         : w[1] == QLatin1String("option") ? ObjOptionButton
                         : w[1] == QLatin1String("button") ? ObjButton
                                                           : 0;
        if (type == 0)
            fail(QStringLiteral("unknown object kind %1").arg(w[1]));
        DrawingObject o = placed(type, w);
        o.text = textOf(w[3]);
        // Only value=N is read from the extra words; any other extra word is ignored.
        for (int i = 6; i < w.size(); ++i)
            if (w[i].startsWith(QLatin1String("value=")))
                o.value = w[i].mid(6).toInt();
        m_book.setObject(o);
    }

    void chart(const QStringList &w)
    {
        needSheet();
        // chart column|bar|line|pie|area NAME "Title" FROM TO SERIES...
        static const QHash<QString, int> types{{QStringLiteral("column"), ChartColumn},
                                               {QStringLiteral("bar"), ChartBar},
                                               {QStringLiteral("line"), ChartLine},
                                               {QStringLiteral("pie"), ChartPie},
                                               {QStringLiteral("area"), ChartArea}};
        // Seven words is the least, since at least one series must follow the corners.
        if (w.size() < 7 || !types.contains(w[1]))
            fail(QStringLiteral("chart column|bar|line|pie|area NAME \"TITLE\" FROM TO SERIES..."));
        DrawingObject o = placed(ObjChart, w);
        o.chartTitle = textOf(w[3]);
        o.chartType = types.value(w[1]);
        for (int i = 6; i < w.size(); ++i)
            o.chartSeries << textOf(w[i]);
        m_book.setObject(o);
    }

    // CELL|RANGE [= formula | number | "text"] [@style...]
    void cells(const Line &line)
    {
        needSheet();
        const QStringList &w = line.words;
        const Range r = range(w[0]);
        int styleFrom = 1;
        // Each cell gets the formula shifted by its distance from the range's top-left cell:
        // "B1:B3 = A1*2" writes A2*2 into B2 and A3*2 into B3.
        if (line.hasFormula) {
            for (int row = r.row1; row <= r.row2; ++row)
                for (int col = r.col1; col <= r.col2; ++col)
                    m_book.setFormulaSRC(m_book.sheet(), row, col,
                                         shiftFormula(line.formula, row - r.row1, col - r.col1));
        } else if (w.size() > 1 && !w[1].startsWith(QLatin1Char('@'))) {
            // A second word that is not a style is the value, so styles start after it.
            styleFrom = 2;
            const QString v = w[1];
            bool number = false;
            // A marked text never parses as a number, so number stays false for it.
            const double d = v.toDouble(&number);
            if (!isText(v) && !number)
                fail(QStringLiteral("%1 is neither a number nor a \"text\"").arg(v));
            for (int row = r.row1; row <= r.row2; ++row)
                for (int col = r.col1; col <= r.col2; ++col) {
                    if (isText(v))
                        m_book.setTextSRC(m_book.sheet(), row, col, textOf(v));
                    else
                        m_book.setNumberSRC(m_book.sheet(), row, col, d);
                }
        }
        // Styles come last, so they format cells that already hold their values.
        applyStyles(r, w.mid(styleFrom));
    }

    QString m_outPath;
    Workbook m_book;
    // Named styles, each a flat list of properties with any @names already expanded.
    QHash<QString, Style> m_styles;
    // Variables from let. They are cleared between the two passes.
    QHash<QString, QString> m_vars;
    // Count of sheet statements in this pass, which is also the number of the current sheet.
    int m_sheets = 0;
    bool m_protect = false;
    // True during the first pass, when statement skips all but let, include and sheet.
    bool m_prescan = false;
};

} // namespace

// The output takes the source's file name without its .book suffix: NAME.XLS.book becomes
// OUTDIR/NAME.XLS. A name without that suffix is kept whole.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name is counted, so three means exactly two arguments.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bookgen BOOK OUTDIR\n");
        return 2;
    }
    const QFileInfo source(args[1]);
    QString outName = source.fileName();
    if (outName.endsWith(QLatin1String(".book")))
        outName.chop(5);
    // The output directory is created first, including missing parents.
    QDir().mkpath(args[2]);
    try {
        Generator g(args[2] + QLatin1Char('/') + outName);
        g.build(source.absoluteFilePath());
        g.finish();
    } catch (const SourceError &e) {
        std::fprintf(stderr, "bookgen: %s\n", e.what());
        return 1;
    } catch (const SheetError &e) {
        std::fprintf(stderr, "bookgen: %s: %s\n", qPrintable(outName), qPrintable(e.text()));
        return 1;
    }
    return 0;
}
