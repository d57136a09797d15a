// Recalculation as the cells' states show it: what is current, pending or marked circular after
// changes, reads, circles and iteration.
#include "platform/sheet/workbook.h"

#include <QtTest>

using namespace sheet;

class TestSheetRecalculator : public QObject {
    Q_OBJECT
private slots:
    void circleMarksItsCellsOnly();
    void breakingTheCircleMends();
    void readingComputesOnlyWhatItNeeds();
    void iterationLeavesNoMarks();
    void changeMakesDependentsCurrent();
};

static const Cell &cellOf(const Workbook &b, int r, int c)
{
    return *b.sheetAt(1).cell(r, c);
}

void TestSheetRecalculator::circleMarksItsCellsOnly()
{
    // A1 reads the circle B1 <-> C1 and is computed first, so the circle is found below it.
    Workbook b;
    b.setAutoRecalc(false);
    b.setFormulaRC(1, 1, QStringLiteral("B1*2"));
    b.setFormulaRC(1, 2, QStringLiteral("C1+1"));
    b.setFormulaRC(1, 3, QStringLiteral("B1+1"));
    b.setFormulaRC(2, 1, QStringLiteral("A1+0"));
    b.recalc();
    // Every cell is computed; the two on the circle are marked, those that only read it are not.
    for (int c = 1; c <= 3; ++c)
        QCOMPARE(cellOf(b, 1, c).state, CellState::Current);
    QCOMPARE(cellOf(b, 2, 1).state, CellState::Current);
    QVERIFY(!cellOf(b, 1, 1).circular);
    QVERIFY(cellOf(b, 1, 2).circular);
    QVERIFY(cellOf(b, 1, 3).circular);
    QVERIFY(!cellOf(b, 2, 1).circular);
    QCOMPARE(b.textRC(1, 1), QStringLiteral("#CIRC!"));
    QCOMPARE(b.textRC(2, 1), QStringLiteral("#CIRC!"));
    // A cell naming itself is a circle of one.
    b.setFormulaRC(3, 1, QStringLiteral("A3+1"));
    QCOMPARE(b.textRC(3, 1), QStringLiteral("#CIRC!"));
    QVERIFY(cellOf(b, 3, 1).circular);
    QCOMPARE(cellOf(b, 3, 1).state, CellState::Current);
}

void TestSheetRecalculator::breakingTheCircleMends()
{
    Workbook b;
    b.setFormulaRC(1, 1, QStringLiteral("B1+1"));
    b.setFormulaRC(1, 2, QStringLiteral("A1+1"));
    QVERIFY(cellOf(b, 1, 1).circular);
    b.setNumberRC(1, 2, 1);
    QCOMPARE(b.numberRC(1, 1), 2.0);
    QVERIFY(!cellOf(b, 1, 1).circular);
    QCOMPARE(cellOf(b, 1, 1).state, CellState::Current);
}

void TestSheetRecalculator::readingComputesOnlyWhatItNeeds()
{
    // AutoRecalc off: entering marks nothing; a read computes the cell and what it refers to.
    Workbook b;
    b.setAutoRecalc(false);
    b.setFormulaRC(1, 1, QStringLiteral("1+1"));
    b.setFormulaRC(2, 1, QStringLiteral("A1*10"));
    b.setFormulaRC(3, 1, QStringLiteral("2+2"));
    QCOMPARE(b.numberRC(2, 1), 20.0);
    QCOMPARE(cellOf(b, 1, 1).state, CellState::Current);
    QCOMPARE(cellOf(b, 2, 1).state, CellState::Current);
    QCOMPARE(cellOf(b, 3, 1).state, CellState::Pending);
    // A change makes everything pending again at the next read.
    b.setNumberRC(5, 5, 1);
    QCOMPARE(b.numberRC(3, 1), 4.0);
    QCOMPARE(cellOf(b, 3, 1).state, CellState::Current);
    QCOMPARE(cellOf(b, 1, 1).state, CellState::Pending);
}

void TestSheetRecalculator::iterationLeavesNoMarks()
{
    Workbook b;
    b.setIteration(true, 100, 1e-9);
    b.setFormulaRC(1, 1, QStringLiteral("1+B1/2"));
    b.setFormulaRC(1, 2, QStringLiteral("A1"));
    b.recalc();
    QVERIFY(!cellOf(b, 1, 1).circular);
    QVERIFY(!cellOf(b, 1, 2).circular);
    QCOMPARE(cellOf(b, 1, 1).state, CellState::Current);
    QCOMPARE(cellOf(b, 1, 2).state, CellState::Current);
    QVERIFY(std::fabs(b.numberRC(1, 2) - 2) < 1e-6);
}

void TestSheetRecalculator::changeMakesDependentsCurrent()
{
    // AutoRecalc on: a change computes its dependents at once, across sheets and through areas,
    // and leaves cells that do not depend on it alone.
    Workbook b;
    b.insertSheets(2, 1);
    b.setNumberRC(1, 1, 1);
    b.setFormulaRC(1, 2, QStringLiteral("SUM(A1:A100)"));
    b.setFormulaSRC(2, 1, 1, QStringLiteral("Sheet1!B1*2"));
    b.setFormulaRC(1, 3, QStringLiteral("5*5"));
    b.recalc();
    b.setNumberRC(70, 1, 10);
    QCOMPARE(cellOf(b, 1, 2).state, CellState::Current);
    QCOMPARE(cellOf(b, 1, 2).value.number, 11.0);
    QCOMPARE(b.sheetAt(2).cell(1, 1)->state, CellState::Current);
    QCOMPARE(b.sheetAt(2).cell(1, 1)->value.number, 22.0);
    QCOMPARE(cellOf(b, 1, 3).state, CellState::Current);
}

QTEST_GUILESS_MAIN(TestSheetRecalculator)
#include "tst_sheetrecalculator.moc"
