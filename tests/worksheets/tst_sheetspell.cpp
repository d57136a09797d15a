// Spell checking of a sheet window's cells: which cells go to the checker and in what order, the
// write-back of corrections, a cancel half-way, locked cells of a protected sheet, and one run
// through the real engine with the correction dialog answered through the modal seam.
#include "common/scripted_prompter.h"
#include "common/seam_guards.h"
#include "common/test_env.h"
#include "platform/sheet/cellref.h"
#include "platform/sheetview/sheetcontrol.h"
#include "platform/spell/spelldialog.h"
#include "platform/spell/spellengine.h"
#include "worksheets/sheetspell.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using worksheets::SheetSpell;

namespace {

// Fills cells of a sheet from "A1=text;B2=5" (entries as typed).
void fill(sheet::Workbook *book, int sheetNr, const QString &cells)
{
    // Empty pieces between semicolons are skipped; each piece is "address=entry".
    for (const QString &item : cells.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        sheet::CellAddress a;
        // A bad address fails the test; QVERIFY also returns from fill, so the remaining pieces
        // are not entered.
        QVERIFY(sheet::parseCellAddress(item.section(QLatin1Char('='), 0, 0), &a));
        // section(1) keeps everything after the first '=', so "B2==\"calc\"" gives address B2 and
        // the formula entry ="calc".
        book->setEntrySRC(sheetNr, a.row, a.col, item.section(QLatin1Char('='), 1));
    }
}

// A checker that records what it is given and upper-cases it; "stop" cancels.
struct Recorder {
    // The texts in the order the checker got them.
    QStringList seen;
    SheetSpell::Checker checker()
    {
        // The checker captures this Recorder, so the Recorder must outlive any SheetSpell that
        // uses it.
        return [this](const QString &text) -> std::optional<QString> {
            seen << text;
            // No value means the user cancelled, which ends the whole check.
            if (text == QLatin1String("stop"))
                return std::nullopt;
            // The upper-cased text is returned as the correction, which makes each write-back
            // visible in the cell.
            return text.toUpper();
        };
    }
};

} // namespace

class TestSheetSpell : public QObject {
    Q_OBJECT
private slots:
    void cellsVisited_data();
    void cellsVisited();
    void cancelKeepsEarlierCorrections();
    void lockedCellsOfAProtectedSheet();
    void throughTheCorrectionDialog();
};

// Sheet 1 holds text in A1, B1 and C3, a number in A2 and a formula giving text in B2; only the
// three text cells ever reach the checker. A single cell visits the whole used area row by row, a
// block only itself, and several blocks go in selection order; the last row adds sheet 2 to the
// selection, and its used area runs from A1 to D9.
void TestSheetSpell::cellsVisited_data()
{
    QTest::addColumn<QString>("sheet1");
    QTest::addColumn<QString>("sheet2");
    QTest::addColumn<QString>("selection"); // of the current sheet, sheet 1
    QTest::addColumn<bool>("selectSheet2");
    QTest::addColumn<QStringList>("seen");
    const QString s1 = QStringLiteral("A1=one;B1=two;A2=5;B2==\"calc\";C3=three");
    QTest::newRow("one cell: the whole used area, rows then columns")
        << s1 << ""
        << "B2" << false << QStringList{"one", "two", "three"};
    QTest::newRow("a block: only the block") << s1 << ""
                                             << "B1:C3" << false << QStringList{"two", "three"};
    QTest::newRow("two blocks in selection order") << s1 << ""
                                                   << "C3,A1" << false << QStringList{"three", "one"};
    QTest::newRow("a sheet not selected is never visited") << s1 << "A1=other"
                                                           << "A1:A1" << false << QStringList{"one", "two", "three"};
    QTest::newRow("two sheets, each over the used area of its own")
        << "A1=one"
        << "A1=alpha;D9=omega"
        << "A1" << true << QStringList{"one", "alpha", "omega"};
}

void TestSheetSpell::cellsVisited()
{
    QFETCH(QString, sheet1);
    QFETCH(QString, sheet2);
    QFETCH(QString, selection);
    QFETCH(bool, selectSheet2);
    sheet::SheetControl sht;
    sheet::Workbook *book = sht.book();
    // Makes a second sheet so that fill can write to sheet 2.
    book->insertSheets(2, 1);
    fill(book, 1, sheet1);
    fill(book, 2, sheet2);
    book->setSheet(1);
    book->setSelection(selection);
    // Sheet 2 joins the selected sheets only in the row that asks for it.
    book->setSheetSelected(2, selectSheet2);
    Recorder r;
    SheetSpell spell(&sht);
    spell.setChecker(r.checker());
    const SheetSpell::Result result = spell.spellCheckSheet();
    // QTEST compares with the "seen" column of the current data row.
    QTEST(r.seen, "seen");
    // Every text the checker got counts as one checked cell.
    QCOMPARE(result.cellsChecked, int(r.seen.size()));
    QVERIFY(!result.cancelled);
    // Text cells are written back; numbers and formulas giving text are left alone.
    if (r.seen.contains(QStringLiteral("one")))
        QCOMPARE(book->textSRC(1, 1, 1), QStringLiteral("ONE"));
    // The formula in B2 stays as entered, or stays empty in the rows that never had it.
    QCOMPARE(book->formulaSRC(1, 2, 2), sheet1.contains("calc") ? QStringLiteral("=\"calc\"") : QString());
}

void TestSheetSpell::cancelKeepsEarlierCorrections()
{
    sheet::SheetControl sht;
    sheet::Workbook *book = sht.book();
    fill(book, 1, QStringLiteral("A1=first;A2=second;A3=stop;A4=fourth"));
    book->setSelection(QStringLiteral("A1:A4"));
    Recorder r;
    SheetSpell spell(&sht);
    spell.setChecker(r.checker());
    // A3 holds "stop", so the third call cancels and A4 is never checked.
    const SheetSpell::Result result = spell.spellCheckSheet();
    QVERIFY(result.cancelled);
    QCOMPARE(r.seen, (QStringList{"first", "second", "stop"}));
    QCOMPARE(book->textRC(1, 1), QStringLiteral("FIRST"));
    QCOMPARE(book->textRC(2, 1), QStringLiteral("SECOND"));
    // The cancelled cell and every cell after it keep their text; corrections made before the
    // cancel stay.
    QCOMPARE(book->textRC(3, 1), QStringLiteral("stop"));
    QCOMPARE(book->textRC(4, 1), QStringLiteral("fourth"));
}

void TestSheetSpell::lockedCellsOfAProtectedSheet()
{
    sheet::SheetControl sht;
    sheet::Workbook *book = sht.book();
    fill(book, 1, QStringLiteral("A1=locked;B1=open;C1=also locked"));
    // With B1 selected, its lock is taken off before protection goes on.
    book->setSelection(1, 2, 1, 2);
    book->setProtection(false, false); // B1 may change
    book->setEnableProtection(true);
    // The check runs over all three cells, two of them still locked.
    book->setSelection(QStringLiteral("A1:C1"));
    Recorder r;
    SheetSpell spell(&sht);
    spell.setChecker(r.checker());
    ScriptedPrompter p; // no message: locked cells are passed over
    const SheetSpell::Result result = spell.spellCheckSheet();
    // The prompter expects nothing, so any message box fails this check.
    QVERIFY_PROMPTS(p);
    QCOMPARE(r.seen, QStringList{"open"});
    QCOMPARE(result.cellsChanged, 1);
    QCOMPARE(book->textRC(1, 1), QStringLiteral("locked"));
    QCOMPARE(book->textRC(1, 2), QStringLiteral("OPEN"));
    QCOMPARE(book->textRC(1, 3), QStringLiteral("also locked"));
    // The check passes over locked cells without turning protection off.
    QVERIFY(book->enableProtection());
}

void TestSheetSpell::throughTheCorrectionDialog()
{
    // The real engine needs a dictionary; without one the test is skipped.
    if (!sp::sharedSpellEngine().isLoaded())
        QSKIP("no spelling dictionary");
    TestEnv env;
    QStringList asked;
    // One answer per correction dialog: change the first word shown to "business", then cancel at
    // the second.
    QStringList script{"change:business", "cancel"};
    guards::ModalHook hook([&](QDialog *d) {
        auto *dlg = qobject_cast<sp::SpellDialog *>(d);
        // Any other dialog, or one shown after the script is used up, is rejected.
        if (!dlg || script.isEmpty())
            return int(QDialog::Rejected);
        asked << dlg->txtWord->text();
        const QString step = script.takeFirst();
        if (step.startsWith(QLatin1String("change:"))) {
            // mid(7) drops the seven letters of "change:", leaving the replacement word.
            dlg->txtChangeTo->setText(step.mid(7));
            dlg->cmdChange->click();
        } else {
            dlg->cmdCancel->click();
        }
        return dlg->result();
    });
    sheet::SheetControl sht;
    sheet::Workbook *book = sht.book();
    fill(book, 1, QStringLiteral("A1=Our bussiness plan;A2=All good here;A3=Anothr mistake;A4=Last tyop"));
    // A single cell is selected, so the check goes over the whole used area, A1 to A4.
    book->setSelection(1, 1, 1, 1);
    ScriptedPrompter p; // the check ends without a message
    SheetSpell spell(&sht);
    const SheetSpell::Result result = spell.spellCheckSheet();
    QVERIFY_PROMPTS(p);
    // A2 has no misspelling and raises no dialog; the cancel at A3 means A4's "tyop" is never
    // asked.
    QCOMPARE(asked, (QStringList{"bussiness", "Anothr"}));
    QVERIFY(result.cancelled);
    QCOMPARE(book->textRC(1, 1), QStringLiteral("Our business plan"));
    QCOMPARE(book->textRC(2, 1), QStringLiteral("All good here"));
    QCOMPARE(book->textRC(3, 1), QStringLiteral("Anothr mistake"));
    QCOMPARE(book->textRC(4, 1), QStringLiteral("Last tyop"));
}

QTEST_MAIN(TestSheetSpell)
#include "tst_sheetspell.moc"
