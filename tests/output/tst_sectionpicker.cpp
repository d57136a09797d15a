// The section picker: its moves and filter as sequences of button presses on a list of sections,
// and the lists it loads from a plan (checklist, linked workbook sheets, plan order).
#include "output/frmprintplan.h"
#include "output/frmsaveparts.h"
#include "output/plansections.h"
#include "output/sectionpicker.h"
#include "output_fixture.h"
#include "platform/db/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using output::SectionPicker;

namespace {

// Runs a sequence of presses: "n2" selects entry 2 of the left list, "p0" entry 0 of the right
// list, ">" "<" ">>" "<<" "^" "v" the move buttons, "f+" and "f-" tick and untick the filter.
void press(SectionPicker &m, const QString &sequence, const QSet<QString> &complete)
{
    // Splits the sequence on spaces; any word that matches no press fails the test. QFAIL only
    // returns from this helper, so the presses after it are skipped.
    for (const QString &op : sequence.split(u' ', Qt::SkipEmptyParts)) {
        // n and p need at least one character after them. The rest of the word is read with
        // toInt(), which gives 0 for text that is not a number.
        if (op.startsWith(u'n') && op.size() > 1)
            m.selectNoPrint(op.mid(1).toInt());
        else if (op.startsWith(u'p') && op.size() > 1)
            m.selectPrint(op.mid(1).toInt());
        else if (op == QLatin1String(">"))
            m.moveIn();
        else if (op == QLatin1String("<"))
            m.moveOut();
        else if (op == QLatin1String(">>"))
            m.moveAllIn();
        else if (op == QLatin1String("<<"))
            m.moveAllOut();
        else if (op == QLatin1String("^"))
            m.moveUp();
        else if (op == QLatin1String("v"))
            m.moveDown();
        else if (op == QLatin1String("f+") || op == QLatin1String("f-"))
            m.setShowOnlyCompleted(op == QLatin1String("f+"),
                                   [&](const QString &file) { return complete.contains(file); });
        else
            QFAIL(qPrintable(QStringLiteral("unknown press ") + op));
    }
}

// Splits a string into one-character strings. An empty string gives an empty list, so "" in the
// data stands for an empty list.
QStringList letters(const QString &s)
{
    QStringList out;
    for (const QChar c : s)
        out << QString(c);
    return out;
}

} // namespace

class TstSectionPicker : public QObject {
    Q_OBJECT
private slots:
    // Each section is a letter, added in plan order with a file named like "A.RTF". left, right
    // and hidden are the expected lists after the presses.
    void moves_data()
    {
        QTest::addColumn<QString>("sections"); // one letter per section, in plan order
        QTest::addColumn<QString>("complete"); // the sections marked complete
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("hidden");

        QTest::newRow("nothing chosen") << "ABCDE"
                                        << ""
                                        << ""
                                        << "ABCDE"
                                        << ""
                                        << "";
        // n3 selects D and moves it, leaving ABCE. n0 is then A, and after A moves, n1 is C. Each
        // goes to the end of the right list, giving DAC.
        QTest::newRow("in appends at the end") << "ABCDE"
                                               << ""
                                               << "n3 > n0 > n1 >"
                                               << "BE"
                                               << "DAC"
                                               << "";
        // A move with nothing selected changes nothing.
        QTest::newRow("in with nothing selected") << "ABCDE"
                                                  << ""
                                                  << ">"
                                                  << "ABCDE"
                                                  << ""
                                                  << "";
        // After B and D move in, the left list is ACE. Moving B out puts it back between A and C,
        // its plan neighbours, while D stays chosen.
        QTest::newRow("out goes back between plan neighbours") << "ABCDE"
                                                               << ""
                                                               << "n1 > n2 > p0 <"
                                                               << "ABCE"
                                                               << "D"
                                                               << "";
        // A first section moved out returns to the front, and a last one to the end.
        QTest::newRow("out of the first section") << "ABCDE"
                                                  << ""
                                                  << "n0 > p0 <"
                                                  << "ABCDE"
                                                  << ""
                                                  << "";
        QTest::newRow("out of the last section") << "ABCDE"
                                                 << ""
                                                 << "n4 > p0 <"
                                                 << "ABCDE"
                                                 << ""
                                                 << "";
        // All three go in. Moving B out of ABC leaves AC on the right, and the empty left list
        // receives B.
        QTest::newRow("out into an empty left list") << "ABC"
                                                     << ""
                                                     << ">> p1 <"
                                                     << "B"
                                                     << "AC"
                                                     << "";
        QTest::newRow("out with nothing selected") << "ABC"
                                                   << ""
                                                   << ">> <"
                                                   << ""
                                                   << "ABC"
                                                   << "";
        // C goes in first, and >> appends the rest after it in plan order.
        QTest::newRow("all in after some") << "ABCDE"
                                           << ""
                                           << "n2 > >>"
                                           << ""
                                           << "CABDE"
                                           << "";
        // << puts every section back in plan order, whatever order they were chosen in.
        QTest::newRow("all out restores plan order") << "ABCDE"
                                                     << ""
                                                     << "n4 > n0 > >> <<"
                                                     << "ABCDE"
                                                     << ""
                                                     << "";
        // ^ on row 2 swaps C with B above it.
        QTest::newRow("up") << "ABCD"
                            << ""
                            << ">> p2 ^"
                            << ""
                            << "ACBD"
                            << "";
        // After the first ^ the selection stays on C, now row 1, so the second ^ moves C again.
        QTest::newRow("up twice follows the entry") << "ABCD"
                                                    << ""
                                                    << ">> p2 ^ ^"
                                                    << ""
                                                    << "CABD"
                                                    << "";
        QTest::newRow("up on the first") << "ABCD"
                                         << ""
                                         << ">> p0 ^"
                                         << ""
                                         << "ABCD"
                                         << "";
        // v on row 1 swaps B with C below it.
        QTest::newRow("down") << "ABCD"
                              << ""
                              << ">> p1 v"
                              << ""
                              << "ACBD"
                              << "";
        QTest::newRow("down on the last") << "ABCD"
                                          << ""
                                          << ">> p3 v"
                                          << ""
                                          << "ABCD"
                                          << "";
        QTest::newRow("up and down with nothing selected") << "ABCD"
                                                           << ""
                                                           << ">> ^ v"
                                                           << ""
                                                           << "ABCD"
                                                           << "";
        // A single entry on the right has nowhere to move, up or down.
        QTest::newRow("up with a single entry") << "ABCD"
                                                << ""
                                                << "n1 > p0 ^ v"
                                                << "ACD"
                                                << "B"
                                                << "";
        // B and D are complete; the other left entries go to the hidden list.
        QTest::newRow("filter hides incomplete") << "ABCDE"
                                                 << "BD"
                                                 << "f+"
                                                 << "BD"
                                                 << ""
                                                 << "ACE";
        // f- puts the hidden entries back in their plan places.
        QTest::newRow("filter off restores plan order") << "ABCDE"
                                                        << "BD"
                                                        << "f+ f-"
                                                        << "ABCDE"
                                                        << ""
                                                        << "";
        // With every section complete, the filter hides nothing.
        QTest::newRow("filter when all complete") << "ABC"
                                                  << "ABC"
                                                  << "f+ f-"
                                                  << "ABC"
                                                  << ""
                                                  << "";
        // A goes right first. The filter hides only incomplete left entries, C, D and E, and
        // leaves A on the right.
        QTest::newRow("filter leaves the right list") << "ABCDE"
                                                      << "B"
                                                      << "n0 > f+"
                                                      << "B"
                                                      << "A"
                                                      << "CDE";
        // A is incomplete, yet moved out while the filter is on, it is still shown on the left in
        // its plan place, before B.
        QTest::newRow("out while filtered shows the incomplete entry") << "ABCDE"
                                                                       << "B"
                                                                       << "n0 > f+ p0 <"
                                                                       << "AB"
                                                                       << ""
                                                                       << "CDE";
        // B goes right, and the filter hides A, C and E, leaving D. << brings B back beside D, and
        // turning the filter off restores A, C and E, so each section appears once in plan order.
        QTest::newRow("filter, all out, unfilter: each once in plan order") << "ABCDE"
                                                                            << "BD"
                                                                            << "n1 > f+ << f-"
                                                                            << "ABCDE"
                                                                            << ""
                                                                            << "";
        // No section is complete, so f+ hides A, C and E and f- brings them back, while B and D
        // stay chosen.
        QTest::newRow("filter with chosen entries, then off") << "ABCDE"
                                                              << ""
                                                              << "n1 > n2 > f+ f-"
                                                              << "ACE"
                                                              << "BD"
                                                              << "";
        // Every press on an empty plan, including selecting row 0 of the empty lists, leaves all
        // three lists empty.
        QTest::newRow("empty plan: every button") << ""
                                                  << ""
                                                  << "n0 > p0 < >> << ^ v f+ f-"
                                                  << ""
                                                  << ""
                                                  << "";
    }
    void moves()
    {
        QFETCH(QString, sections);
        QFETCH(QString, complete);
        QFETCH(QString, sequence);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QString, hidden);
        SectionPicker m;
        QSet<QString> done;
        // Turns the complete letters into the same file names that addSection is given, so the
        // filter can match them.
        for (const QString &c : letters(complete))
            done.insert(c + QStringLiteral(".RTF"));
        for (const QString &s : letters(sections))
            m.addSection(s, s + QStringLiteral(".RTF"));
        press(m, sequence, done);
        QCOMPARE(m.lstNoPrint(), letters(left));
        QCOMPARE(m.lstPrint(), letters(right));
        QCOMPARE(m.hiddenSections(), letters(hidden));
        // Every section stands in exactly one list.
        QStringList all = m.lstNoPrint() + m.lstPrint() + m.hiddenSections();
        all.sort();
        QStringList order = m.sectionOrder();
        order.sort();
        // With both sides sorted, the comparison ignores order but not count, so a lost or doubled
        // section fails.
        QCOMPARE(all, order);
    }

    // A second label differing only in case makes addSection return false, yet it is still listed.
    // Its file resolves to the first label's LINKED.VTS, also once chosen.
    void filesIgnoreCase()
    {
        SectionPicker m;
        QVERIFY(m.addSection(QStringLiteral("Cash Flow"), QStringLiteral("LINKED.VTS")));
        QVERIFY(!m.addSection(QStringLiteral("CASH FLOW"), QStringLiteral("CASHFLOW.RTF")));
        QCOMPARE(m.lstNoPrint().size(), 2);
        QCOMPARE(m.fileOf(QStringLiteral("CASH FLOW")), QStringLiteral("LINKED.VTS"));
        m.moveAllIn();
        QCOMPARE(m.chosen().size(), 2);
        QCOMPARE(m.chosen().at(1).file, QStringLiteral("LINKED.VTS"));
    }

    // After B moves in, the left list is A, C. B gets 1, its place between them, and an unknown
    // label gets 2, the size of the left list.
    void getIndexOfUnknownEntryFails()
    {
        SectionPicker m;
        m.addSection(QStringLiteral("A"), QStringLiteral("A.RTF"));
        m.addSection(QStringLiteral("B"), QStringLiteral("B.RTF"));
        m.addSection(QStringLiteral("C"), QStringLiteral("C.RTF"));
        m.selectNoPrint(1);
        m.moveIn();
        QCOMPARE(m.getIndex(QStringLiteral("B")), 1);
        QCOMPARE(m.getIndex(QStringLiteral("Z")), 2); // unknown labels go to the end
    }

    // Loading from the open plan: only files with a checklist row, the linked workbook's sheets in
    // their order at its place, no "chart of" sheets.
    void loadsThePlan()
    {
        CoreFixture fx;
        QVERIFY(fx.start());
        const QString dir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"),
                                        {QStringLiteral("PURPOSE.RTF"), QStringLiteral("COVER.RTF"),
                                         QStringLiteral("CASHOUT.XLS"), QStringLiteral("LINKED.VTS")},
                                        true);
        // Four sheets; both "chart of" names are left out, whatever their case.
        outtest::writeLinked(dir + QStringLiteral("LINKED.VTS"),
                             {QStringLiteral("Assumptions"), QStringLiteral("CHART OF ACCOUNTS"),
                              QStringLiteral("Cash Flow"), QStringLiteral("chart of things")});
        // Opening the plan makes it the one that loadPlanSections reads.
        core::openPlan(dir);
        // A file of another user's checklist is not listed.
        core::database().exec(QStringLiteral("insert into checklist (username_tx, plan_tx, filename_tx) values "
                                             "('OTHER', 'Bakery', 'ORGN.RTF')"));
        SectionPicker m;
        output::loadPlanSections(m);
        // Assumptions and Cash Flow, the workbook's remaining sheets in workbook order, stand
        // together between Executive Summary and Cash to be Paid Out.
        QCOMPARE(m.lstNoPrint(),
                 (QStringList{"Cover Sheet", "Executive Summary", "Assumptions", "Cash Flow", "Cash to be Paid Out"}));
        // A sheet's section records the workbook file, not a file of its own.
        QCOMPARE(m.fileOf(QStringLiteral("Cash Flow")), QStringLiteral("LINKED.VTS"));

        // The dialog shows them, and its buttons move them.
        output::frmPrintPlan dialog;
        QCOMPARE(dialog.lstNoPrint->count(), 5);
        QVERIFY(!dialog.chkCompleted->isChecked());
        QVERIFY(!dialog.chkPrintToFile->isChecked());
        // Row 3 is Cash Flow. It is moved in alone and then followed by all the rest, so it stays
        // first on the right.
        dialog.lstNoPrint->setCurrentRow(3);
        dialog.cmdMoveIn->click();
        dialog.cmdMoveAllIn->click();
        QCOMPARE(dialog.lstPrint->item(0)->text(), QStringLiteral("Cash Flow"));
        QCOMPARE(dialog.lstPrint->count(), 5);
        QCOMPARE(dialog.lstNoPrint->count(), 0);
        // Nothing is complete: the filter hides nothing already chosen, and after all out hides all.
        dialog.chkCompleted->click();
        QCOMPARE(dialog.lstPrint->count(), 5);
        // Moved out while the filter is on, all five still show on the left, as in the picker rows
        // above.
        dialog.cmdMoveAllOut->click();
        QCOMPARE(dialog.lstNoPrint->count(), 5);
        // Turning the filter off and on again re-applies it, so the five incomplete sections are
        // hidden.
        dialog.chkCompleted->click();
        dialog.chkCompleted->click();
        QCOMPARE(dialog.lstNoPrint->count(), 0);
        QCOMPARE(dialog.picker().hiddenSections().size(), 5);
    }

    void dialogTexts()
    {
        CoreFixture fx;
        QVERIFY(fx.start());
        // Both dialogs are built on a plan whose only file is COVER.RTF.
        core::openPlan(fx.makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"), {QStringLiteral("COVER.RTF")}));
        output::frmPrintPlan print;
        output::frmSaveParts zip;
        QCOMPARE(print.windowTitle(), QStringLiteral("Print Plan"));
        QCOMPARE(zip.windowTitle(), QStringLiteral("Save Plan To Zip File"));
        // The headings carry access keys that lead into their lists.
        QCOMPARE(print.Label2Left->text(), QStringLiteral("&Don't Print These Sections"));
        QCOMPARE(print.Label2Right->text(), QStringLiteral("Print &These Sections"));
        QCOMPARE(zip.Label2Left->text(), QStringLiteral("&Don't Save These Sections"));
        QCOMPARE(zip.Label2Right->text(), QStringLiteral("Save &These Sections"));
        QCOMPARE(print.cmdPrint->text(), QStringLiteral("&Print Plan"));
        QCOMPARE(zip.cmdPrint->text(), QStringLiteral("&Save To Zip File"));
        QVERIFY(zip.Label1b->text().startsWith(QLatin1String("Select plan parts to be saved")));
        // The zip dialog's progress bar starts hidden.
        QVERIFY(zip.pb->isHidden());
        // Casts to the shared base so that the same checks run on both dialogs.
        for (output::SectionPickerForm *d :
             {static_cast<output::SectionPickerForm *>(&print), static_cast<output::SectionPickerForm *>(&zip)}) {
            QCOMPARE(d->cmdCancel->text(), QStringLiteral("C&lose"));
            QCOMPARE(d->chkCompleted->text(), QStringLiteral("Show Only &Completed Sections"));
            QCOMPARE(d->Label2Left->buddy(), d->lstNoPrint);
            QCOMPARE(d->Label2Right->buddy(), d->lstPrint);
            // The arrow buttons' tips name the key each has.
            const struct {
                QPushButton *button;
                const char *caption, *tip;
                QKeySequence key;
            } arrows[] = {
                {d->cmdMoveIn, ">", "Move selected in", QKeySequence(Qt::ALT | Qt::Key_Right)},
                {d->cmdMoveOut, "<", "Move selected out", QKeySequence(Qt::ALT | Qt::Key_Left)},
                {d->cmdMoveAllIn, ">>", "Move all in", QKeySequence(Qt::ALT | Qt::Key_End)},
                {d->cmdMoveAllOut, "<<", "Move all out", QKeySequence(Qt::ALT | Qt::Key_Home)},
                {d->cmdUp, "^", "Move selected up", QKeySequence(Qt::ALT | Qt::Key_Up)},
                {d->cmdDown, "v", "Move selected down", QKeySequence(Qt::ALT | Qt::Key_Down)},
            };
            for (const auto &a : arrows) {
                QCOMPARE(a.button->text(), QLatin1String(a.caption));
                QCOMPARE(a.button->shortcut(), a.key);
                // The tip text is followed by the key in brackets, whose wording is not fixed
                // here, so only the start is compared.
                QVERIFY2(a.button->toolTip().startsWith(QLatin1String(a.tip) + QStringLiteral(" (")),
                         qPrintable(a.button->toolTip()));
            }
            // The one plan file shows as one entry in each dialog.
            QCOMPARE(d->lstNoPrint->count(), 1);
        }
        QCOMPARE(print.chkPrintToFile->text(), QStringLiteral("Print to &file"));
    }

    // The dialog from the keyboard alone: the headings' keys reach the lists, the arrow keys move
    // the sections, and an empty list shows that it has the focus.
    void keyboardRoad()
    {
        CoreFixture fx;
        QVERIFY(fx.start());
        core::openPlan(fx.makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"),
                                   {QStringLiteral("COVER.RTF"), QStringLiteral("PURPOSE.RTF")}));
        output::frmPrintPlan d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Alt+T is the access key of "Print &These Sections", whose buddy is lstPrint.
        QTest::keyClick(&d, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d.lstPrint);
        QCOMPARE(d.lstPrint->count(), 0);
        const QColor highlight = d.lstPrint->palette().color(QPalette::Highlight);
        // Looks along the middle row and row 1 of the list's viewport for pixels in the highlight
        // colour. A focused empty list draws them; an unfocused one draws none.
        const auto framed = [&](bool expected) {
            const QImage shot = d.lstPrint->viewport()->grab().toImage();
            int marked = 0;
            for (int x = 0; x < shot.width(); ++x)
                marked +=
                    QColor(shot.pixel(x, shot.height() / 2)) == highlight || QColor(shot.pixel(x, 1)) == highlight;
            return (marked > 0) == expected;
        };
        QVERIFY(framed(true));
        // Alt+D reaches the left list through its heading, and the right list loses its frame.
        QTest::keyClick(&d, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d.lstNoPrint);
        QVERIFY(framed(false));
        // Selects row 1 so that Alt+Right has something to move.
        d.lstNoPrint->setCurrentRow(1);
        // A key presses its button a moment later, as a click shows.
        QTest::keyClick(&d, Qt::Key_Right, Qt::AltModifier);
        // QTRY_COMPARE polls, because the move happens only after the button's click follows the
        // key.
        QTRY_COMPARE(d.lstPrint->count(), 1);
        // Alt+End moves the remaining section in, and Alt+Home then moves both out.
        QTest::keyClick(&d, Qt::Key_End, Qt::AltModifier);
        QTRY_COMPARE(d.lstPrint->count(), 2);
        QCOMPARE(d.lstNoPrint->count(), 0);
        QTest::keyClick(&d, Qt::Key_Home, Qt::AltModifier);
        QTRY_COMPARE(d.lstPrint->count(), 0);
        // The main button's and Close's own access keys still work.
        QCOMPARE(d.cmdPrint->shortcut(), QKeySequence(Qt::ALT | Qt::Key_P));
        QCOMPARE(d.cmdCancel->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));
    }

    // A LINKED.VTS that cannot be read as a workbook gives no sheets, and loading carries on with
    // the other files.
    void unreadableWorkbookOffersNoSheets()
    {
        CoreFixture fx;
        QVERIFY(fx.start());
        const QString dir = fx.makePlan(QStringLiteral("USER"), QStringLiteral("Bakery"),
                                        {QStringLiteral("COVER.RTF"), QStringLiteral("LINKED.VTS")}, true);
        core::openPlan(dir);
        SectionPicker m;
        output::loadPlanSections(m); // LINKED.VTS holds "content of LINKED.VTS"
        QCOMPARE(m.lstNoPrint(), QStringList{QStringLiteral("Cover Sheet")});
    }
};

QTEST_MAIN(TstSectionPicker)
#include "tst_sectionpicker.moc"
