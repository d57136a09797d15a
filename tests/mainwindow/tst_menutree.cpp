// The main window's menu tree and its file commands, checked against the program's menu tables
// written out here as data: every item's name, index, caption, shortcut and state at load, and
// every file command's opener, folder, file name and read-only value.

#include "common/core_fixture.h"
#include "common/seam_guards.h"
#include "common/services_guard.h"
#include "core/globals.h"
#include "core/mainshell.h"
#include "mainwindow/frmmain.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/launcher.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace mainwindow;

namespace {

// The Spreadsheets subtree; %1 is the control-array index. Depth is relative.
const char spreadsheets[] = R"(mnuFinSpread(%1)|&Spreadsheets
 mnuFinSpreadProj(%1)|&Projected Spreadsheets
  mnuFinSpreadProjIntro(%1)|&Introduction
  mnuFinSpreadProjCash(%1)|&Cash to be Paid Out
   mnuFinSpreadProjCashInstr(%1)|&Instructions
   mnuFinSpreadProjCashEx(%1)|&Example
   mnuFinSpreadProjCashBuild(%1)|&Open/Edit
  mnuFinSpreadProjSource(%1)|&Sources of Cash
   mnuFinSpreadProjSourceInstr(%1)|&Instructions
   mnuFinSpreadProjSourceEx(%1)|&Example
   mnuFinSpreadProjSourceBuild(%1)|&Open/Edit
  mnuFinSpreadProjPro(%1)|&Pro Forma Cash Flow Statement
   mnuFinSpreadProjProInstr(%1)|&Instructions
   mnuFinSpreadProjProEx(%1)|&Example
   mnuFinSpreadProjProBuild(%1)|&Open/Edit
  mnuFinSpreadProjQuart(%1)|&Quarterly Budget Analysis
   mnuFinSpreadProjQuartInstr(%1)|&Instructions
   mnuFinSpreadProjQuartEx(%1)|&Example
   mnuFinSpreadProjQuartBuild(%1)|&Open/Edit
  mnuFinSpreadProjThree(%1)|&3-Year Income Projection
   mnuFinSpreadProjThreeInstr(%1)|&Instructions
   mnuFinSpreadProjThreeEx(%1)|&Example
   mnuFinSpreadProjThreeBuild(%1)|&Open/Edit
  mnuFinSpreadProjFive(%1)|&5-Year Income Projection
   mnuFinSpreadProjFiveInstr(%1)|&Instructions
   mnuFinSpreadProjFiveEx(%1)|&Example
   mnuFinSpreadProjFiveBuild(%1)|&Open/Edit
  mnuFinSpreadProjBal(%1)|Projected &Balance Sheet
   mnuFinSpreadProjBalInstr(%1)|&Instructions
   mnuFinSpreadProjBalEx(%1)|&Example
   mnuFinSpreadProjBalBuild(%1)|&Open/Edit
  mnuFinSpreadProjBreak(%1)|Brea&keven Analysis
   mnuFinSpreadProjBreakInstr(%1)|&Instructions
   mnuFinSpreadProjBreakEx(%1)|&Example
   mnuFinSpreadProjBreakBuild(%1)|&Open/Edit
 mnuFinSpreadAct(%1)|&Actual Spreadsheets
  mnuFinSpreadActIntro(%1)|&Intro: Historical Financial Statements
  mnuFinSpreadActBal(%1)|&Balance Sheet
   mnuFinSpreadActBalInstr(%1)|&Instructions
   mnuFinSpreadActBalEx(%1)|&Example
   mnuFinSpreadActBalBuild(%1)|&Open/Edit
  mnuFinSpreadActTwelve(%1)|&12 Month Profit and Loss
   mnuFinSpreadActTwelveInstr(%1)|&Instructions
   mnuFinSpreadActTwelveEx(%1)|&Example
   mnuFinSpreadActTwelveBuild(%1)|&Open/Edit
  mnuFinSpreadActProfit(%1)|&Single P && L (Income) Statement
   mnuFinSpreadActProfitInstr(%1)|&Instructions
   mnuFinSpreadActProfitEx(%1)|&Example
   mnuFinSpreadActProfitBuild(%1)|&Open/Edit
)";

// One line per item: depth by leading blanks, name(index), caption, shortcut, state (H hidden,
// D disabled). "@n" stands for the Spreadsheets subtree with index n.
const char tree[] = R"(mnuFile|&File
 mnuFileLogIn|&Log In|Ctrl+L
 mnuFileNew|&New Plan...|Ctrl+N
 mnuFileOpen|&Open Plan...|Ctrl+O
 mnuSaveParts|Save Plan To &Zip File||D
 mnuPrintPlan|&Print Plan ...||D
 mnuPrintNums|Print Pa&ge Numbers ...
 mnuFileExportPlan|&Export Plan ...
 mnuFileImportPlan|Impor&t Plan ...
 mnuFileClose|&Close Plan
 mnuFileSep0|-
 mnuFileSave|&Save Plan|Ctrl+S|H
 mnuFileSaveAs|Save Plan &As...
 mnuFileSep1|-
 mnuFileImport|&Import Files...
 mnuFileRestore|&Restore Files from Backup...||H
 mnuFileDelPlan|&Delete Plan
 mnuFileDeletePlanFile|Delete Plan &File...
 mnuFileSep2|-
 mnuFileMaster|&Master Files
  mnuFileMasterEdit|&Edit Files
  mnuFileMasterAbout|&About...
 mnuFileSepRecent|-||H
 mnuFileRecent(0)|||H
 mnuFileRecent(1)|||H
 mnuFileRecent(2)|||H
 mnuFileRecent(3)|||H
 mnuFileRecent(4)|||H
 mnuFileRecent(5)|||H
 mnuFileRecent(6)|||H
 mnuFileRecent(7)|||H
 mnuFileRecent(8)|||H
 mnuFileRecent(9)|||H
 mnuFileRecent(10)|||H
 mnuFileSep3|-
 mnuFileExit|E&xit Quorvin
mnuUtil|&Utilities
 mnuUtilEditor|Use &Editor
 mnuUtilSpread|Use &Spreadsheet
 mnuUtilFin|&Financial Documents||H
  mnuFinInstr(1)|&Instructions
  @1
 mnuUtilCompile|Compile &Text Portion||H
 mnuUtilSep1|-
 mnuUtilAmort|&Amortization
  mnuUtilAmortInstr|&Instructions
  mnuUtilAmortRun|&Run Utility
 mnuUtilSep2|-
 mnuUtilOptions|Quorvin &Options
 mnuUtilRecreate|&Recreate Database||H
mnuChecklist|&Checklist
mnuMain|Create/Edit &Plan
 mnuBefore|&Before You Begin
  mnuBeforeExit|&Developing An Exit Strategy
  mnuBeforeLend|&Lenders And Investors: What Do They Look For?
  mnuBeforeFin|Developing &Financial Assumptions
 mnuCover|&Cover Sheet
  mnuCoverInstr|&Instructions
  mnuCoverEx|&Example
  mnuCoverBuild|&Open/Edit
 mnuToc|&Table of Contents
 mnuPurp|&Executive Summary
  mnuPurpInstr|&Instructions
  mnuPurpEx|&Example
  mnuPurpBuild|&Open/Edit
 mnuOrgn|&Organizational Plan
  mnuOrgnInstr|&Instructions
  mnuOrgnEx|&Example
  mnuOrgnBuild|&Open/Edit
  mnuOrgnSupp|&Supplemental Worksheets
   mnuOrgnSuppIns|&Insurance Update Form
    mnuOrgnSuppInsEx|&Example
    mnuOrgnSuppInsBuild|&Open/Edit
   mnuOrgnSuppLoc|&Location Analysis
 mnuMrkt|&Marketing Plan, Basic
  mnuMrktInstr|&Instructions
  mnuMrktEx|&Example
  mnuMrktBuild|&Open/Edit
  mnuMrktSupp|&Supplemental Worksheets
   mnuMrktSuppTrgt|&Target Market
   mnuMrktSuppComp|&Competition Evaluation
 mnuAdvMrkt|Mar&keting Plan, Advanced
  mnuAdvMrktInst|&Instructions
  mnuAdvMrktEx|&Example
  mnuAdvMrktBE|&Open/Edit
  mnuAdvMrktSupp|&Supplemental Worksheets
   mnuAdvMrktSuppTarget|&Target Market
   mnuAdvMrktSuppEval|&Competition Evaluation
   mnuAdvMrktSuppMusts|&Marketing Musts
   mnuAdvMrktSuppStrat|Multi-media &Strategy
 mnuLinkedSS|Financial Spreadsheet &Workbook
  mnuFDWIntro|&Introduction to Financials
  mnuFDWInstWiz|Instructions (Chart of Accounts &Wizard)
  mnuFDWInst|I&nstructions (Spreadsheet Workbook)
  mnuFDWExample|&Example Spreadsheet Workbook
  mnuFDWedit|&Open/Edit Spreadsheet Workbook
  mnuFDWwiz|&Add/Delete/Edit Chart of Accounts
 mnuFin|&Financial Text Documents
  mnuFinTextIntro(0)|&Introduction
  mnuFinTextSum(0)|&Summary of Financial Needs
   mnuFinTextSumInstr(0)|&Instructions && Example
   mnuFinTextSumBuild(0)|&Open/Edit
  mnuFinTextDis(0)|Loan Fund &Dispersal Statement
   mnuFinTextDisInstr(0)|&Instructions
   mnuFinTextDisEx(0)|&Example
   mnuFinTextDisBuild(0)|&Open/Edit
  mnuFinHist(0)|&Financial History
 @0
 mnuFsa|Financial Statement &Analysis (FSA)
  mnuFsaIntro|Introduction to &FSA
  mnuFsaInstr|FSA &Instructions
  mnuFsaRatio|&Ratio Table
   mnuFsaRatioEx|&Example
   mnuFsaRatioBuild|&Open/Edit
  mnuFsaVertInc|&Vertical Income Statement Analysis
   mnuFsaVertProjInc|&Projected Income Statement Analysis
    mnuFsaVertProjIncEx|&Example
    mnuFsaVertProjIncBuild|&Open/Edit
   mnuFsaVertHistInc|&Historical Income Statement Analysis
    mnuFsaVertHistIncEx|&Example
    mnuFsaVertHistIncBuild|&Open/Edit
  mnuFsaVertBal|Vertical &Balance Sheet Analysis
   mnuFsaVertProjBal|&Projected Balance Sheet Analysis
    mnuFsaVertProjBalEx|&Example
    mnuFsaVertProjBalBuild|&Open/Edit
   mnuFsaVertHistBal|&Historical Balance Sheet Analysis
    mnuFsaVertHistBalEx|&Example
    mnuFsaVertHistBalBuild|&Open/Edit
  mnuFsaHorizInc|&Horizontal Income Statement Analysis
   mnuFsaHorizIncEx|&Example
   mnuFsaHorizIncBuild|&Open/Edit
  mnuFsaHorizBal|Hori&zontal Balance Sheet Analysis
   mnuFsaHorizBalEx|&Example
   mnuFsaHorizBalBuild|&Open/Edit
  mnuFsaSum|FSA &Summary
   mnuFsaSumEx|&Example
   mnuFsaSumBuild|&Open/Edit
 mnuSuptMenu|Supporting &Documents
  mnuSuptInstr|&Instructions
mnuTax|&Tax Docs
 mnuTaxPlan|&Taxes && Business Planning
 mnuTaxCal|&Calendars of Federal Taxes
  mnuTaxCalSp|&Sole Proprietor
  mnuTaxCalPart|&Partnership
  mnuTaxCalSc|S C&orporation
  mnuTaxCalC|&Corporation
 mnuTaxPub|&Free IRS Publications
mnuResearch|&Research Help
mnuGlossary|&Glossary
mnuHelp|&Help
 mnuHelpHelp|Quorvin &Help Topics
 mnuHelpSep|-
 mnuHelpAbout|&About Quorvin ...
)";

// Expands the tree table into one normalised line per item. A "@n" line becomes the Spreadsheets
// subtree with %1 set to n, and every subtree line is padded by the @'s leading blanks, turning
// its relative depth into an absolute one. For example, " @0" under Create/Edit Plan puts
// mnuFinSpread(0) at depth 1 and its children at 2. "   @1" puts mnuFinSpread(1) at depth 3.
QStringList expectedLines()
{
    QStringList out;
    for (const QString &line : QString::fromLatin1(tree).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1Char('@'))) {
            out << line;
            continue;
        }
        // The line is untrimmed, so the @'s position equals its count of leading blanks.
        const QString pad(line.indexOf(QLatin1Char('@')), QLatin1Char(' '));
        for (const QString &s :
             QString::fromLatin1(spreadsheets).arg(t.mid(1)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << pad + s;
    }
    // Normal form: depth, name(index), caption, shortcut, state.
    for (QString &l : out) {
        // Depth is the line length minus the length with leading blanks removed. The fields are
        // then padded to four, and names without an index get (0). For example, "
        // mnuFileLogIn|&Log In|Ctrl+L" becomes "1 mnuFileLogIn(0)|&Log In|Ctrl+L|", and "
        // mnuFileSep0|-" becomes "1 mnuFileSep0(0)|-||".
        const int depth = int(l.size() - QString(l).remove(QRegularExpression(QStringLiteral("^ +"))).size());
        QStringList f = l.trimmed().split(QLatin1Char('|'));
        while (f.size() < 4)
            f << QString();
        if (!f[0].contains(QLatin1Char('(')))
            f[0] += QStringLiteral("(0)");
        l = QString::number(depth) + QLatin1Char(' ') + f.join(QLatin1Char('|'));
    }
    return out;
}

// Builds the same normalised form from the live actions: depth, object name with its controlIndex
// property (0 when unset, since toInt of an empty property gives 0), caption or "-" for
// separators, shortcut text, and state. H wins over D when an action is both hidden and disabled.
// Recursing into each submenu before the next sibling gives the table's top-down line order.
void walk(const QList<QAction *> &actions, int depth, QStringList &out)
{
    for (QAction *a : actions) {
        QString state;
        if (!a->isVisible())
            state = QStringLiteral("H");
        else if (!a->isEnabled())
            state = QStringLiteral("D");
        const QString caption = a->isSeparator() ? QStringLiteral("-") : a->text();
        out << QString::number(depth) + QLatin1Char(' ') + a->objectName() + QLatin1Char('(') +
                   QString::number(a->property("controlIndex").toInt()) + QStringLiteral(")|") + caption +
                   QLatin1Char('|') + a->shortcut().toString() + QLatin1Char('|') + state;
        if (a->menu())
            walk(a->menu()->actions(), depth + 1, out);
    }
}

} // namespace

// fileCommands_data supplies rows that QtTest feeds to fileCommands one at a time. Every other
// slot is a single case.
class TstMenuTree : public QObject {
    Q_OBJECT
private slots:
    void treeAtLoad();
    void fileCommands_data();
    void fileCommands();
    void everyItemRegistered();
    void toolbarButtons();
};

// Comparing line by line first reports the first differing item itself. The count comparison
// afterwards still catches extra or missing items at the end.
void TstMenuTree::treeAtLoad()
{
    frmMain main;
    QStringList actual;
    walk(main.menuBar()->actions(), 0, actual);
    const QStringList expected = expectedLines();
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
}

// Each expected item must resolve through the shell's registry to an action with the same object
// name.
void TstMenuTree::everyItemRegistered()
{
    frmMain main;
    for (const QString &line : expectedLines()) {
        // The text after the first blank, up to the first '|', is the name with its index. For
        // example, "3 mnuFinSpreadProjIntro(1)|&Introduction|" yields name mnuFinSpreadProjIntro
        // and index 1. Blanks in captions do not matter because the cut stops at '|'.
        const QString item = line.section(QLatin1Char(' '), 1).section(QLatin1Char('|'), 0, 0);
        const QString name = item.section(QLatin1Char('('), 0, 0);
        const int index = item.section(QLatin1Char('('), 1).chopped(1).toInt();
        QVERIFY2(core::mainShell().hasItem(name, index), qPrintable(item));
        QCOMPARE(core::mainShell().item(name, index)->objectName(), name);
    }
}

void TstMenuTree::fileCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("newBiz");
    // The expected call is written as opener letter, path and read-only value: D for openDocument,
    // W for openWorksheet, Z for openWizardWorksheet, X for showWizard. The path starts with L/
    // for the library and P/ for the plan.
    QTest::addColumn<QString>("expected"); // opener folder/file readOnly
    struct Three {
        const char *control, *instr, *instrName, *ex, *plan;
    };
    // Sections with the standard items: control, Instructions control ending and file, Example
    // file, plan file ("" where the section has no such item).
    const Three three[] = {
        {"mnuCover", "Instr", "COVERI.RTF", "COVERE.RTF", "COVER.RTF"},
        {"mnuPurp", "Instr", "PURPOSEI.RTF", "PURPOSEE.RTF", "PURPOSE.RTF"},
        {"mnuOrgn", "Instr", "ORGNI.RTF", "ORGNE.RTF", "ORGN.RTF"},
        {"mnuOrgnSuppIns", "", "", "INSUPE.VTS", "INSUP.XLS"},
        {"mnuMrkt", "Instr", "MARKETI.RTF", "MARKETE.RTF", "MARKET.RTF"},
        {"mnuAdvMrkt", "Inst", "MARKET2I.RTF", "MARKET2E.RTF", "MARKET2.RTF"},
        {"mnuFinTextSum", "Instr", "FINNEEDI.RTF", "", "FINNEED.RTF"},
        {"mnuFinTextDis", "Instr", "LOANFUNI.RTF", "LOANFUNE.RTF", "LOANFUN.RTF"},
        {"mnuFinSpreadProjCash", "Instr", "CASHOUTI.RTF", "CASHOUTE.VTS", "CASHOUT.XLS"},
        {"mnuFinSpreadProjSource", "Instr", "CASHINI.RTF", "CASHINE.VTS", "CASHIN.XLS"},
        {"mnuFinSpreadProjPro", "Instr", "PROFORMI.RTF", "PROFORME.VTS", "PROFORM.XLS"},
        {"mnuFinSpreadProjQuart", "Instr", "QUABUDI.RTF", "QUABUDE.VTS", "QUABUD.XLS"},
        {"mnuFinSpreadProjThree", "Instr", "THREEYRI.RTF", "THREEYRE.VTS", "THREEYR.XLS"},
        {"mnuFinSpreadProjFive", "Instr", "FIVEYRI.RTF", "FIVEYRE.VTS", "FIVEYR.XLS"},
        {"mnuFinSpreadProjBal", "Instr", "PROJBALI.RTF", "PROJBALE.VTS", "PROJBAL.XLS"},
        {"mnuFinSpreadProjBreak", "Instr", "BRKEVENI.RTF", "BRKEVENE.VTS", "BRKEVEN.XLS"},
        {"mnuFinSpreadActBal", "Instr", "ACTBALI.RTF", "ACTBALE.VTS", "ACTBAL.XLS"},
        {"mnuFinSpreadActTwelve", "Instr", "PL-12I.RTF", "PL-12E.VTS", "PL-12.XLS"},
        {"mnuFinSpreadActProfit", "Instr", "PL-1I.RTF", "PL-1E.VTS", "PL-1.XLS"},
        {"mnuFsaRatio", "", "", "FSARATE.VTS", "FSARAT.XLS"},
        {"mnuFsaVertProjInc", "", "", "FSAVPIE.VTS", "FSAVPI.XLS"},
        {"mnuFsaVertHistInc", "", "", "FSAVHIE.VTS", "FSAVHI.XLS"},
        {"mnuFsaVertProjBal", "", "", "FSAVPBE.VTS", "FSAVPB.XLS"},
        {"mnuFsaVertHistBal", "", "", "FSAVHBE.VTS", "FSAVHB.XLS"},
        {"mnuFsaHorizInc", "", "", "FSAHINCE.VTS", "FSAHINC.XLS"},
        {"mnuFsaHorizBal", "", "", "FSAHBALE.VTS", "FSAHBAL.XLS"},
        {"mnuFsaSum", "", "", "FSASUME.VTS", "FSASUM.XLS"},
    };
    // The opener is decided by the file name's ending only. RTF files in either case and .doc
    // files go to the document opener; anything else, such as .VTS or .XLS, goes to the worksheet
    // opener.
    auto opener = [](const QString &file) {
        return file.endsWith(QLatin1String(".RTF")) || file.endsWith(QLatin1String(".rtf")) ||
                       file.endsWith(QLatin1String(".doc"))
                   ? QStringLiteral("D")
                   : QStringLiteral("W");
    };
    // The row name is the item itself, so a failing row names its menu item.
    auto add = [&](const QString &item, const QString &exp) {
        QTest::newRow(qPrintable(item)) << item << true << exp;
        // The Spreadsheets items also stand under Utilities > Financial Documents, index 1.
        if (item.startsWith(QLatin1String("mnuFinSpread")))
            QTest::newRow(qPrintable(item + QStringLiteral("(1)"))) << item + QStringLiteral("(1)") << true << exp;
    };
    for (const Three &t : three) {
        const QString c = QString::fromLatin1(t.control);
        const bool build = c == QLatin1String("mnuAdvMrkt");
        if (t.instr[0])
            add(c + QString::fromLatin1(t.instr), opener(QString::fromLatin1(t.instrName)) + QStringLiteral(" L/") +
                                                      QString::fromLatin1(t.instrName) + QStringLiteral(" -1"));
        if (t.ex[0])
            add(c + QStringLiteral("Ex"), opener(QString::fromLatin1(t.ex)) + QStringLiteral(" L/") +
                                              QString::fromLatin1(t.ex) + QStringLiteral(" -1"));
        // Plan files expect 0, the same value that ReadOnly::No gives in the wizard rows. Library
        // files expect -1.
        add(c + (build ? QStringLiteral("BE") : QStringLiteral("Build")),
            opener(QString::fromLatin1(t.plan)) + QStringLiteral(" P/") + QString::fromLatin1(t.plan) +
                QStringLiteral(" 0"));
    }
    // All of these go to the document opener. The read-only value follows the path's prefix: L
    // gives -1 and P gives 0. mnuFinInstr(1) keeps its suffix in the row name, and fileCommands
    // strips the suffix to use index 1.
    const char *single[][2] = {
        {"mnuBeforeExit", "L/EXITSTRAT.RTF"},
        {"mnuBeforeLend", "L/LENDERS.RTF"},
        {"mnuBeforeFin", "L/FASSUMPT.RTF"},
        {"mnuToc", "P/TOC.RTF"},
        {"mnuOrgnSuppLoc", "P/LOCAN.RTF"},
        {"mnuMrktSuppTrgt", "P/TARGET.RTF"},
        {"mnuMrktSuppComp", "P/CMPEVAL.RTF"},
        {"mnuAdvMrktSuppTarget", "P/TARGET.RTF"},
        {"mnuAdvMrktSuppEval", "P/CMPEVAL.RTF"},
        {"mnuAdvMrktSuppMusts", "P/MARKMUST.RTF"},
        {"mnuAdvMrktSuppStrat", "P/STRATEGY.RTF"},
        {"mnuFinTextIntro", "L/TXTSECI.RTF"},
        {"mnuFinHist", "L/FINHISTI.RTF"},
        {"mnuFinSpreadProjIntro", "L/INTROPFS.RTF"},
        {"mnuFinSpreadActIntro", "L/INTROAFS.RTF"},
        {"mnuFinInstr(1)", "L/FINI.RTF"},
        {"mnuFsaIntro", "L/FSAINTRO.RTF"},
        {"mnuFsaInstr", "L/FSAI.RTF"},
        {"mnuSuptInstr", "L/SUPDOCS.RTF"},
        {"mnuTaxPlan", "L/TAXPLAN.RTF"},
        {"mnuTaxCalSp", "L/TAXCALSP.RTF"},
        {"mnuTaxCalPart", "L/TAXCALP.RTF"},
        {"mnuTaxCalSc", "L/TAXCALSC.RTF"},
        {"mnuTaxCalC", "L/TAXCALC.RTF"},
        {"mnuTaxPub", "L/TAXPUB.RTF"},
        {"mnuUtilAmortInstr", "L/AMORTIZI.RTF"},
        {"mnuResearch", "L/RESOURCE.RTF"},
        {"mnuGlossary", "L/GLOSSARY.RTF"},
        {"mnuFDWInstWiz", "L/Wizard Instructions N&E.rtf"},
    };
    for (const auto &s : single) {
        const QString f = QString::fromLatin1(s[1]);
        add(QString::fromLatin1(s[0]),
            QStringLiteral("D ") + f + (f.startsWith(QLatin1Char('L')) ? QStringLiteral(" -1") : QStringLiteral(" 0")));
    }
    // The workbook commands choose their files by the kind of business.
    QTest::newRow("intro new") << "mnuFDWIntro" << true << "D L/Intro FDocs New Biz.rtf -1";
    QTest::newRow("intro existing") << "mnuFDWIntro" << false << "D L/Intro FDocs Existing Biz.rtf -1";
    QTest::newRow("workbook instr new") << "mnuFDWInst" << true << "D L/Linked SS Instructions NBus.doc 1";
    QTest::newRow("workbook instr existing") << "mnuFDWInst" << false << "D L/Linked SS Instructions EBus.doc 1";
    QTest::newRow("example new") << "mnuFDWExample" << true << "Z L/Tamsel New Example.VTS -1";
    QTest::newRow("example existing") << "mnuFDWExample" << false << "Z L/Vantry-Exist Example.VTS -1";
    QTest::newRow("workbook missing: wizard") << "mnuFDWedit" << true << "X wizard 0";
    QTest::newRow("wizard") << "mnuFDWwiz" << false << "X wizard 0";
    // The expected path is a single blank, which is why three spaces separate D and 0. The same
    // single blank is the untitled window's file name in tst_mainflow.
    QTest::newRow("use editor") << "mnuUtilEditor" << true << "D   0";
    QTest::newRow("use spreadsheet") << "mnuUtilSpread" << true << "W   0";
}

void TstMenuTree::fileCommands()
{
    QFETCH(QString, item);
    QFETCH(bool, newBiz);
    QFETCH(QString, expected);
    frmMain main;
    // Short prefixes make the recorded paths read "L/…" and "P/…", so the expected strings can be
    // written without the fixture's real folders.
    core::dirs.docDir = QStringLiteral("L/");
    core::session.planDir = QStringLiteral("P/");
    core::session.planNewBiz = newBiz;
    QStringList calls;
    // Every replaced service appends exactly one line, so a command that opens nothing, or opens
    // two things, fails the single-element comparison.
    auto record = [&](char opener, const QString &path, core::ReadOnly readOnly) {
        calls << QString(QLatin1Char(opener)) + QLatin1Char(' ') + path + QLatin1Char(' ') +
                     QString::number(qint16(readOnly));
    };
    guards::Services services;
    services->openDocument = [&](const QString &path, core::ReadOnly readOnly, bool, bool) {
        record('D', path, readOnly);
        return 0;
    };
    services->openWorksheet = [&](const QString &path, core::ReadOnly readOnly) { record('W', path, readOnly); };
    services->openWizardWorksheet = [&](const QString &path, core::ReadOnly readOnly) {
        record('Z', path, readOnly);
        return 0;
    };
    services->showWizard = [&](QWidget *) { record('X', QStringLiteral("wizard"), core::ReadOnly::No); };
    // A "(1)" suffix selects control-array index 1, for example mnuFinSpreadProjCash(1) under
    // Utilities. Any other name uses index 0.
    const int index = item.endsWith(QLatin1String("(1)")) ? 1 : 0;
    const QString name = index ? item.chopped(3) : item;
    QAction *a = core::mainShell().item(name, index);
    QVERIFY(core::mainShell().hasItem(name, index));
    // Some items start disabled or under hidden menus at load. QAction::trigger does nothing on a
    // disabled action, so the item is enabled first.
    a->setEnabled(true);
    a->trigger();
    // The globals are reset before the comparison because a failing QCOMPARE returns from the
    // function, which would otherwise leave them set for the next row.
    core::dirs = {};
    core::session = {};
    QCOMPARE(calls, QStringList{expected});
}

void TstMenuTree::toolbarButtons()
{
    frmMain main;
    const QStringList keys{QStringLiteral("openplan"),    QStringLiteral("opennew"),  QStringLiteral("printplan"),
                           QStringLiteral("spreadsheet"), QStringLiteral("editor"),   QStringLiteral("options"),
                           QStringLiteral("research"),    QStringLiteral("amortize"), QStringLiteral("wizard")};
    // The comparison covers the buttons' order as well as the set of keys.
    QCOMPARE(core::mainShell().buttonKeys(), keys);
    QCOMPARE(core::mainShell().button(QStringLiteral("amortize"))->toolTip(),
             QStringLiteral("Use the amotization utility"));
    // The research button opens the web page; the menu item opens the library document.
    QStringList launched;
    // The guard replaces launching, records the kind and target of each request, and reports
    // success with 1.
    guards::Launcher launcher([&](const rt::LaunchRequest &r) {
        launched << QString::number(r.kind) + QLatin1Char(' ') + r.target;
        return qint64(1);
    });
    main.Toolbar1_ButtonClick(QStringLiteral("research"));
    // An unknown key launches nothing, so only the research button's request is counted.
    main.Toolbar1_ButtonClick(QStringLiteral("unknown"));
    QCOMPARE(launched.size(), 1);
    // Only the target's scheme and ending are pinned, along with a request kind of 2.
    QVERIFY(launched[0].startsWith(QStringLiteral("2 https://")));
    QVERIFY(launched[0].endsWith(QStringLiteral("/research/quorvin.html")));
}

QTEST_MAIN(TstMenuTree)
#include "tst_menutree.moc"
