#pragma once
// A plan with real section files for the output tests: documents with known words, worksheet files
// and a linked workbook with formulas, opened as the current plan; and the outside readers that
// check what output writes.
#include "common/core_fixture.h"
#include "core/globals.h"
#include "core/planstate.h"
#include "platform/db/database.h"
#include "platform/runtime/dialogs.h"
#include "platform/sheet/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <memory>

namespace outtest {

inline QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool have(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

inline int pdfPages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The text of page p (1-based) of a PDF.
inline QString pdfPage(const QString &pdf, int p)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"),
                                             QString::number(p), pdf, QStringLiteral("-")});
}

// A rich-text document: one paragraph per word, and `breaks` page breaks between extra paragraphs
// so that it runs over several pages.
inline void writeRtf(const QString &path, const QStringList &paragraphs, int extraPages = 0)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\paperw12240\\paperh15840\\margl2880\\margr2880 ";
    for (const QString &p : paragraphs)
        rtf += "\\pard\\f0\\fs24 " + p.toLatin1() + "\\par ";
    for (int i = 0; i < extraPages; ++i)
        rtf += "\\page\\pard more text " + QByteArray::number(i + 2) + "\\par ";
    rtf += "}";
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(rtf);
}

// A worksheet file of one sheet with a label, two numbers and a formula adding them.
inline void writeWorksheet(const QString &path, const QString &label, double a, double b)
{
    sheet::Workbook book;
    book.initTable();
    book.setTextRC(1, 1, label);
    book.setNumberRC(2, 1, a);
    book.setNumberRC(3, 1, b);
    book.setFormulaRC(4, 1, QStringLiteral("=A2+A3"));
    book.recalc();
    book.write(path, path.endsWith(QLatin1String("VTS"), Qt::CaseInsensitive) ? sheet::FileVts : sheet::FileExcel97);
}

// A linked workbook: sheets named as given, each with its name in A1, a number in B2 and a
// formula in B3 that doubles B2 (the k-th sheet's B2 is 100 k), protected; the sheet named "Chart
// of Accounts", when given, is a sheet like the others.
inline void writeLinked(const QString &path, const QStringList &sheets)
{
    sheet::Workbook book;
    book.initTable();
    book.insertSheets(2, int(sheets.size()) - 1);
    for (int k = 1; k <= sheets.size(); ++k) {
        book.setSheetName(k, sheets[k - 1]);
        book.setTextSRC(k, 1, 1, sheets[k - 1] + QStringLiteral(" heading"));
        book.setNumberSRC(k, 2, 2, 100.0 * k);
        book.setFormulaSRC(k, 3, 2, QStringLiteral("=B2*2"));
    }
    book.recalc();
    // As the wizard leaves it: every sheet protected, formula cells locked.
    for (int k = book.numSheets(); k >= 1; --k) {
        book.setSheet(k);
        book.setEnableProtection(true);
    }
    book.write(path, sheet::FileVts);
}

// The plan "Bakery" of USER, opened: the cover sheet (one page, "Coverword"), the executive summary
// (three pages, "Purposeword"), the cash-out worksheet ("Cashoutword", 10 + 20 = 30) and the linked
// workbook (Assumptions, Chart of Accounts, Cash Flow, Charts).
inline QString openExamplePlan(CoreFixture &fx)
{
    const QString dir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"),
                                    {QStringLiteral("COVER.RTF"), QStringLiteral("PURPOSE.RTF"),
                                     QStringLiteral("CASHOUT.XLS"), QStringLiteral("LINKED.VTS")},
                                    true);
    writeRtf(dir + QStringLiteral("COVER.RTF"), {QStringLiteral("Coverword")});
    writeRtf(dir + QStringLiteral("PURPOSE.RTF"), {QStringLiteral("Purposeword")}, 2);
    writeWorksheet(dir + QStringLiteral("CASHOUT.XLS"), QStringLiteral("Cashoutword"), 10, 20);
    writeLinked(dir + QStringLiteral("LINKED.VTS"), {QStringLiteral("Assumptions"), QStringLiteral("Chart of Accounts"),
                                                     QStringLiteral("Cash Flow"), QStringLiteral("Charts")});
    core::openPlan(dir);
    return dir;
}

// Starts a core in `fx` with the example plan open: the plan's folder, or "" when the core did not
// start.
inline QString startWithExamplePlan(std::unique_ptr<CoreFixture> &fx)
{
    fx = std::make_unique<CoreFixture>(true);
    if (!fx->start())
        return QString();
    return openExamplePlan(*fx);
}

// An empty folder "out" in the fixture's data folder, for what a test writes.
inline QString outFolder(CoreFixture &fx)
{
    const QString out = fx.dataDir() + QStringLiteral("/out");
    QDir().mkpath(out);
    return out;
}

// File dialogs that answer `path` (given the asked default suffix when it has none), or cancel
// when it is empty, and note each request in `requests`.
inline rt::CommonDialogHandlers answerFileDialogs(const QString &path, QList<rt::FileDialogRequest> *requests)
{
    rt::CommonDialogHandlers h;
    h.file = [requests, path](const rt::FileDialogRequest &r) {
        *requests << r;
        QString p = path;
        if (!p.isEmpty() && QFileInfo(p).suffix().isEmpty())
            p += QLatin1Char('.') + r.defaultSuffix;
        return p.isEmpty() ? std::optional<QString>() : std::optional<QString>(p);
    };
    return h;
}

// The plan's rows as they matter after a run: the database whole, and every plan and checklist row.
inline QVector<QVariantList> planRows()
{
    QVector<QVariantList> rows = core::database().rows(QStringLiteral("pragma integrity_check"));
    rows += core::database().rows(QStringLiteral("select * from plan order by username_tx, plan_tx"));
    rows += core::database().rows(QStringLiteral("select * from checklist order by username_tx, plan_tx, filename_tx"));
    return rows;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace outtest
