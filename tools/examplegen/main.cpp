// examplegen [--inputs] SOURCE TEMPLATEDIR OUTDIR: builds an example linked workbook the way a
// user would: loads the fresh template (LINKED.VTS or LINKED-E.VTS) from TEMPLATEDIR, runs the
// wizard's load, answers its screens as SOURCE says, runs Finish, types SOURCE's figures into the
// input cells, recalculates and writes the workbook SOURCE names into OUTDIR. The figures are
// checked on the way: a figure aimed at a formula or a locked cell, a name that is not there or a
// statement left with an error value stops the build. data/examples/README.md describes SOURCE.
// With --inputs it types nothing and lists the input cells Finish left, row by row, with their
// labels: what a source's figures are written against.
#include "../common/sourcetext.h"
#include "platform/sheet/cellformat.h"
#include "platform/sheet/cellref.h"
#include "platform/sheet/sheeterror.h"
#include "platform/sheet/workbook.h"
#include "statements/allbuilders.h"
#include "wizard/builders/csschart.h"
#include "wizard/builders/wizarddata.h"
#include "wizard/builders/wizardsequence.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace sheet;

namespace {

using sourcetext::fail;
using sourcetext::isText;
using sourcetext::SourceError;

// A line split into words; a "quoted text" (a doubled quote inside stands for one) comes back
// with a leading quote as its mark.
QStringList splitWords(const QString &text)
{
    QStringList words;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('#')) {
            break;
        } else if (c == QLatin1Char('"')) {
            words << sourcetext::markedText(sourcetext::readQuoted(text, i));
        } else {
            int j = i;
            while (j < n && !text.at(j).isSpace())
                ++j;
            words << text.mid(i, j - i);
            i = j;
        }
    }
    return words;
}

QString textOf(const QString &word)
{
    if (!isText(word))
        fail(QStringLiteral("%1 should be a \"quoted text\"").arg(word));
    return word.mid(1);
}

int integerOf(const QString &word, int low, int high)
{
    bool ok = false;
    const int v = word.toInt(&ok);
    if (!ok || v < low || v > high)
        fail(QStringLiteral("%1 should be a whole number from %2 to %3").arg(word).arg(low).arg(high));
    return v;
}

// One figure of a `set` line, applied to one cell.
struct Figure {
    bool text = false;
    QString word; // the number as written, or the text
};

struct Assignment {
    int line = 0;
    QString target;
    QStringList columns; // after a row target: column letters or ranges, in order
    QList<Figure> figures;
};

struct Source {
    QString templateName;
    QString outputName;
    int year = 0;
    QList<Assignment> assignments;
};

class Generator {
public:
    explicit Generator(wizard::WizardData &w) : m_w(w) {}

    // Reads SOURCE: the answers go into the wizard at once (after its load), the figures are kept.
    Source read(const QString &path, const QString &templateDir, sheet::Workbook &book)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            fail(QStringLiteral("cannot read %1").arg(path));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        Source src;
        bool loaded = false;
        for (int i = 0; i < lines.size(); ++i) {
            m_line = i + 1;
            const QStringList words = splitWords(lines.at(i));
            if (words.isEmpty())
                continue;
            const QString &what = words.first();
            if (what == QLatin1String("template")) {
                need(words, 2);
                if (loaded)
                    fail(QStringLiteral("a second template"));
                src.templateName = isText(words[1]) ? textOf(words[1]) : words[1];
                load(QDir(templateDir).filePath(src.templateName), book);
                loaded = true;
                continue;
            }
            if (!loaded)
                fail(QStringLiteral("the source must start with the template it is built from"));
            if (what == QLatin1String("output")) {
                need(words, 2);
                src.outputName = textOf(words[1]);
                if (src.outputName.contains(QLatin1Char('/')) || src.outputName.startsWith(QLatin1Char('.')))
                    fail(QStringLiteral("the output is a bare file name"));
            } else if (what == QLatin1String("year")) {
                need(words, 2);
                src.year = integerOf(words[1], 1900, 2200);
                m_w.selectYear(src.year);
            } else if (what == QLatin1String("date")) {
                // The day the wizard runs: the dated headers name it, and the example comes out
                // the same on every build.
                need(words, 2);
                const QDate day = QDate::fromString(words[1], Qt::ISODate);
                auto *chart = dynamic_cast<wizard::CSSChart *>(m_w.COA_data.get());
                if (!day.isValid() || !chart)
                    fail(QStringLiteral("date takes a day as YYYY-MM-DD"));
                chart->today = [day] { return day; };
            } else if (what == QLatin1String("company")) {
                need(words, 2);
                m_w.txtCompanyName = textOf(words[1]);
            } else if (what == QLatin1String("structure")) {
                need(words, 2);
                static const QStringList kinds = {QStringLiteral("proprietorship"), QStringLiteral("partnership"),
                                                  QStringLiteral("corporation")};
                const int k = int(kinds.indexOf(words[1]));
                if (k < 0)
                    fail(QStringLiteral("the structure is proprietorship, partnership or corporation"));
                m_w.optCompanyType = k;
            } else if (what == QLatin1String("partner")) {
                need(words, 3);
                if (m_partners >= 2)
                    fail(QStringLiteral("a partnership here has two partners"));
                m_w.txtPartnerName[m_partners] = textOf(words[1]);
                m_w.medPartnerPct[m_partners] = QString::number(integerOf(words[2], 0, 100));
                ++m_partners;
            } else if (what == QLatin1String("product") || what == QLatin1String("service")) {
                need(words, 2, 6);
                QString cash = QStringLiteral("100"), terms = QStringLiteral("30");
                for (int k = 2; k + 1 < words.size(); k += 2) {
                    if (words[k] == QLatin1String("cash"))
                        cash = QString::number(integerOf(words[k + 1], 0, 100));
                    else if (words[k] == QLatin1String("terms"))
                        terms = QString::number(integerOf(words[k + 1], 30, 90));
                    else
                        fail(QStringLiteral("%1: only cash PERCENT and terms DAYS may follow").arg(words[k]));
                }
                if (words.size() % 2)
                    fail(QStringLiteral("cash and terms each take a value"));
                (what == QLatin1String("product") ? m_w.dlProdcat : m_w.dlServicecat)
                    .addNewItem(textOf(words[1]), cash, terms);
            } else if (what == QLatin1String("cogs")) {
                // cogs "NAME" [product N]: a row of its own, or the row of the Nth product.
                need(words, 2, 4);
                wizard::CogItem item;
                item.text = textOf(words[1]);
                item.checked = true;
                if (words.size() == 4) {
                    if (words[2] != QLatin1String("product"))
                        fail(QStringLiteral("only product N may follow a cost-of-goods row"));
                    item.tag = QString::number(integerOf(words[3], 1, m_w.dlProdcat.count()) - 1);
                } else if (words.size() != 2) {
                    fail(QStringLiteral("only product N may follow a cost-of-goods row"));
                }
                m_w.lvcogs.append(item);
            } else if (what == QLatin1String("variable")) {
                need(words, 2);
                m_w.dlVECat.addNewItem(textOf(words[1]));
            } else if (what == QLatin1String("fixed")) {
                need(words, 2);
                m_w.dlFECat.addNewItem(textOf(words[1]));
            } else if (what == QLatin1String("current-asset")) {
                rename(words, m_w.txtCurAsset.data(), int(m_w.txtCurAsset.size()));
            } else if (what == QLatin1String("fixed-asset")) {
                rename(words, m_w.txtFixedAssets.data(), int(m_w.txtFixedAssets.size()));
            } else if (what == QLatin1String("current-liability")) {
                rename(words, m_w.txtBalLiab.data(), int(m_w.txtBalLiab.size()));
            } else if (what == QLatin1String("long-term-liability")) {
                rename(words, m_w.txtLTLiab.data(), int(m_w.txtLTLiab.size()));
            } else if (what == QLatin1String("set")) {
                src.assignments << assignment(words);
            } else {
                fail(QStringLiteral("%1 is no statement").arg(what));
            }
        }
        m_line = 0;
        if (!loaded || src.outputName.isEmpty() || !src.year)
            fail(QStringLiteral("the source names no template, output or year"));
        return src;
    }

    int line() const { return m_line; }

private:
    wizard::WizardData &m_w;
    int m_line = 0;
    int m_partners = 0;

    void need(const QStringList &words, int low, int high = -1)
    {
        if (words.size() < low || words.size() > (high < 0 ? low : high))
            fail(QStringLiteral("%1 takes %2 words").arg(words.first()).arg(high < 0 ? low - 1 : high - 1));
    }

    void load(const QString &path, sheet::Workbook &book)
    {
        book.read(path);
        m_w.book = &book;
        m_w.oldbizoffset =
            QFileInfo(path).fileName().compare(QLatin1String("LINKED.VTS"), Qt::CaseInsensitive) == 0 ? -1 : 1;
        statements::createBuilders(m_w);
        const wizard::WizardResult r = wizard::wizardLoad(m_w, 2026);
        if (!r.ok)
            fail(QStringLiteral("the wizard's load failed: %1 %2").arg(r.source, r.description));
        if (!m_w.first)
            fail(QStringLiteral("%1 is no fresh template").arg(path));
        // The example's own categories replace the template's samples.
        m_w.dlProdcat.clear();
        m_w.dlServicecat.clear();
        m_w.lvcogs.clear();
        m_w.dlVECat.clear();
        m_w.dlFECat.clear();
    }

    void rename(const QStringList &words, QString *items, int count)
    {
        need(words, 3);
        items[integerOf(words[1], 1, count) - 1] = textOf(words[2]);
    }

    Assignment assignment(const QStringList &words)
    {
        Assignment a;
        a.line = m_line;
        const int eq = int(words.indexOf(QStringLiteral("=")));
        if (eq < 2 || eq == words.size() - 1)
            fail(QStringLiteral("set TARGET [COLUMNS] = FIGURES"));
        a.target = words[1];
        a.columns = words.mid(2, eq - 2);
        for (const QString &w : words.mid(eq + 1)) {
            Figure f;
            f.text = isText(w);
            f.word = f.text ? w.mid(1) : w;
            if (!f.text) {
                bool ok = false;
                f.word.toDouble(&ok);
                if (!ok)
                    fail(QStringLiteral("%1 is no number").arg(w));
            }
            a.figures << f;
        }
        return a;
    }
};

int sheetNumber(const Workbook &book, const QString &name)
{
    for (int s = 1; s <= book.numSheets(); ++s)
        if (book.sheetName(s).compare(name, Qt::CaseInsensitive) == 0)
            return s;
    fail(QStringLiteral("the workbook has no sheet %1").arg(name));
}

struct Cell {
    int sheet, row, col;
};

// The cells a `set` line writes, in the order its figures fill them.
QList<Cell> cellsOf(Workbook &book, const Assignment &a)
{
    QList<Cell> cells;
    static const QRegularExpression rowTarget(QStringLiteral("^([A-Za-z_][A-Za-z0-9_.]*)([+-]\\d+)?$"));
    const int bang = int(a.target.indexOf(QLatin1Char('!')));
    if (bang > 0) {
        // Sheet!A1 or Sheet!A1:C3, filled row by row.
        if (!a.columns.isEmpty())
            fail(QStringLiteral("columns follow a row target, not %1").arg(a.target));
        const int s = sheetNumber(book, a.target.left(bang));
        Range r;
        if (!parseRange(a.target.mid(bang + 1), &r))
            fail(QStringLiteral("%1 is no cell or range").arg(a.target));
        for (int row = r.row1; row <= r.row2; ++row)
            for (int col = r.col1; col <= r.col2; ++col)
                cells << Cell{s, row, col};
        return cells;
    }
    // NAME+N COLUMNS: the row N below the defined name, on the name's sheet.
    const auto m = rowTarget.match(a.target);
    if (!m.hasMatch() || !book.hasDefinedName(m.captured(1)))
        fail(QStringLiteral("%1 is no Sheet!cell and no defined name of the workbook").arg(a.target));
    if (a.columns.isEmpty())
        fail(QStringLiteral("a row target needs its columns"));
    book.setSelection(m.captured(1));
    const int s = book.sheet();
    const int row = book.row() + m.captured(2).toInt();
    if (row < 1)
        fail(QStringLiteral("%1 lies above the sheet").arg(a.target));
    for (const QString &c : a.columns) {
        // A column (D) or a run of columns (D:I).
        Range r;
        static const QRegularExpression letters(QStringLiteral("^[A-Za-z]+$"));
        const QString first = c.section(QLatin1Char(':'), 0, 0), last = c.section(QLatin1Char(':'), -1);
        if (!letters.match(first).hasMatch() || !letters.match(last).hasMatch() || c.count(QLatin1Char(':')) > 1 ||
            !parseRange(first + QLatin1String("1:") + last + QLatin1Char('1'), &r))
            fail(QStringLiteral("%1 is no column or run of columns").arg(c));
        for (int col = r.col1; col <= r.col2; ++col)
            cells << Cell{s, row, col};
    }
    return cells;
}

QString where(const Workbook &book, const Cell &c)
{
    return book.sheetName(c.sheet) + QLatin1Char('!') + cellName(c.row, c.col);
}

// Types the figures as a user would: only into cells the protected workbook lets one type in.
void typeFigures(Workbook &book, const QList<Assignment> &assignments)
{
    for (const Assignment &a : assignments) {
        try {
            const QList<Cell> cells = cellsOf(book, a);
            if (a.figures.size() != 1 && a.figures.size() != cells.size())
                fail(QStringLiteral("%1 figures for %2 cells").arg(a.figures.size()).arg(cells.size()));
            for (int i = 0; i < cells.size(); ++i) {
                const Cell &c = cells.at(i);
                const Figure &f = a.figures.at(a.figures.size() == 1 ? 0 : i);
                if (book.isFormulaSRC(c.sheet, c.row, c.col))
                    fail(QStringLiteral("%1 holds a formula").arg(where(book, c)));
                if (book.cellFormatSRC(c.sheet, c.row, c.col).protectionLocked)
                    fail(QStringLiteral("%1 is locked: it is no input").arg(where(book, c)));
                if (f.text)
                    book.setTextSRC(c.sheet, c.row, c.col, f.word);
                else
                    book.setNumberSRC(c.sheet, c.row, c.col, f.word.toDouble());
            }
        } catch (const SourceError &e) {
            fail(QStringLiteral("line %1: %2").arg(a.line).arg(QString::fromStdString(e.what())));
        }
    }
}

// The label of a row: the first text left of the first input, else the row's first text.
QString rowLabel(const Workbook &book, int s, int r, int beforeCol)
{
    for (int c = 1; c < beforeCol; ++c) {
        const Value v = book.valueSRC(s, r, c);
        if (v.type == Value::Text && !v.text.trimmed().isEmpty())
            return v.text.trimmed();
    }
    return QString();
}

void listInputs(Workbook &book)
{
    // The defined names first: a source aims at rows as NAME+N.
    for (const QString &name : book.definedNames()) {
        try {
            book.setSelection(name);
        } catch (const SheetError &) {
            continue; // a name whose sheet is gone (the charts sheet the wizard dropped)
        }
        std::printf("name %s = %s!%s\n", qPrintable(name), qPrintable(book.sheetName(book.sheet())),
                    qPrintable(cellName(book.row(), book.col())));
    }
    for (int s = 1; s <= book.numSheets(); ++s) {
        for (int r = 1; r <= book.lastRowOf(s); ++r) {
            QStringList cols;
            int first = 0;
            for (int c = 1; c <= book.lastColOf(s); ++c) {
                if (book.isFormulaSRC(s, r, c) || book.cellFormatSRC(s, r, c).protectionLocked)
                    continue;
                if (!first)
                    first = c;
                cols << columnName(c);
            }
            if (!cols.isEmpty())
                std::printf("%s!%d %s  [%s]\n", qPrintable(book.sheetName(s)), r,
                            qPrintable(cols.join(QLatin1Char(' '))), qPrintable(rowLabel(book, s, r, first)));
        }
    }
}

// Every cell of every sheet must show a value, not an error.
QStringList errorCells(const Workbook &book)
{
    QStringList bad;
    for (int s = 1; s <= book.numSheets(); ++s)
        for (int r = 1; r <= book.lastRowOf(s); ++r)
            for (int c = 1; c <= book.lastColOf(s); ++c)
                if (book.valueSRC(s, r, c).isError())
                    bad << QStringLiteral("%1!%2 (=%3)")
                               .arg(book.sheetName(s), cellName(r, c), book.formulaSRC(s, r, c));
    return bad;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool inputs = args.size() > 1 && args[1] == QLatin1String("--inputs");
    if (inputs)
        args.removeAt(1);
    if (args.size() != 4 - (inputs ? 1 : 0)) {
        std::fprintf(stderr, "usage: examplegen [--inputs] SOURCE TEMPLATEDIR OUTDIR\n"
                             "       examplegen --inputs SOURCE TEMPLATEDIR\n");
        return 2;
    }
    const QString sourcePath = args[1];
    const QString sourceName = QFileInfo(sourcePath).fileName();
    Workbook book;
    wizard::WizardData w;
    Generator g(w);
    try {
        const Source src = g.read(sourcePath, args[2], book);
        const wizard::WizardResult r = wizard::wizardFinish(w);
        if (!r.ok)
            fail(QStringLiteral("Finish failed: %1 %2").arg(r.source, r.description));
        if (inputs) {
            listInputs(book);
            return 0;
        }
        // Protection stays on while typing: what the protected workbook refuses, the source may not do.
        const bool autoRecalc = book.autoRecalc();
        book.setAutoRecalc(false);
        typeFigures(book, src.assignments);
        book.setAutoRecalc(autoRecalc);
        book.recalc();
        const QStringList bad = errorCells(book);
        if (!bad.isEmpty())
            fail(QStringLiteral("error values in %1").arg(bad.mid(0, 12).join(QStringLiteral(", "))));
        book.setSheet(1);
        book.setActiveCell(1, 1);
        const QString outDir = args[3];
        QDir().mkpath(outDir);
        book.write(QDir(outDir).filePath(src.outputName), FileVts);
    } catch (const SourceError &e) {
        if (g.line())
            std::fprintf(stderr, "examplegen: %s:%d: %s\n", qPrintable(sourceName), g.line(), e.what());
        else
            std::fprintf(stderr, "examplegen: %s: %s\n", qPrintable(sourceName), e.what());
        return 1;
    } catch (const SheetError &e) {
        std::fprintf(stderr, "examplegen: %s: %s\n", qPrintable(sourceName), qPrintable(e.text()));
        return 1;
    }
    return 0;
}
