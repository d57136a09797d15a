// The dependency index: which formula cells are found as dependents of a cell, whether the index
// was built at once or formula by formula, through single cells, blocks of rows, wide areas,
// other sheets and defined names.
#include "platform/sheet/dependencyindex.h"
#include "platform/sheet/workbook.h"

#include <QtTest>

using namespace sheet;

namespace sheet {
char *toString(const CellKey &k)
{
    return QTest::toString(QStringLiteral("%1:%2").arg(k.sheetId()).arg(cellName(k.row(), k.col())));
}
} // namespace sheet

class TestSheetDependencyIndex : public QObject {
    Q_OBJECT
private slots:
    void dependents_data();
    void dependents();
    void volatileCells();
    void staleEntriesStay();
};

// The formula lives in Sheet1!GR1, away from every area the cases refer to.
static constexpr int kHostRow = 1, kHostCol = 200;

void TestSheetDependencyIndex::dependents_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("sheet"); // of the probed cell
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("depends");
    struct Case {
        const char *tag, *formula;
        int sheet;
        const char *probe;
        bool depends;
    };
    const Case cases[] = {
        {"single cell", "B2*2", 1, "B2", true},
        {"single cell, neighbour", "B2*2", 1, "B3", false},
        {"absolute single cell", "$B$2+1", 1, "B2", true},
        {"area inside a block", "SUM(A1:A10)", 1, "A5", true},
        {"area inside a block, below", "SUM(A1:A10)", 1, "A11", false},
        {"area inside a block, next column", "SUM(A1:A10)", 1, "B5", false},
        {"area over a block edge, first block", "SUM(C60:C70)", 1, "C64", true},
        {"area over a block edge, second block", "SUM(C60:C70)", 1, "C65", true},
        {"area over a block edge, above", "SUM(C60:C70)", 1, "C59", false},
        {"area over a block edge, below", "SUM(C60:C70)", 1, "C71", false},
        {"wide area, inside", "SUM(A1:Z2000)", 1, "M1500", true},
        {"wide area, last cell", "SUM(A1:Z2000)", 1, "Z2000", true},
        {"wide area, below", "SUM(A1:Z2000)", 1, "Z2001", false},
        {"wide area, beside", "SUM(A1:Z2000)", 1, "AA1500", false},
        {"whole column", "SUM(D1:D16384)", 1, "D16384", true},
        {"other sheet", "Sheet2!B2+1", 2, "B2", true},
        {"other sheet, not this one", "Sheet2!B2+1", 1, "B2", false},
        {"wide area on another sheet", "SUM(Sheet2!A1:Z2000)", 1, "M1500", false},
        {"wide area on another sheet, there", "SUM(Sheet2!A1:Z2000)", 2, "M1500", true},
        {"through a defined name", "rate*2", 1, "B5", true},
        {"through a name naming a name", "twice+1", 1, "B5", true},
        {"through a name, elsewhere", "rate*2", 1, "B6", false},
    };
    for (const Case &c : cases)
        QTest::newRow(c.tag) << QString::fromLatin1(c.formula) << c.sheet << QString::fromLatin1(c.probe) << c.depends;
}

static QList<CellKey> dependentsOf(const DependencyIndex &index, CellKey key)
{
    QList<CellKey> found;
    index.forEachDependent(key, [&found](CellKey d) { found << d; });
    return found;
}

void TestSheetDependencyIndex::dependents()
{
    QFETCH(QString, formula);
    QFETCH(int, sheet);
    QFETCH(QString, probe);
    QFETCH(bool, depends);
    Workbook b;
    b.setAutoRecalc(false);
    b.insertSheets(2, 1);
    b.setDefinedName(QStringLiteral("rate"), QStringLiteral("Sheet1!$B$5"));
    b.setDefinedName(QStringLiteral("twice"), QStringLiteral("rate*2"));
    b.setFormulaSRC(1, kHostRow, kHostCol, formula);
    CellAddress at;
    QVERIFY(parseCellAddress(probe, &at));
    const CellKey probed(b.sheetAt(sheet).id, at.row, at.col);
    const CellKey host(b.sheetAt(1).id, kHostRow, kHostCol);
    const QList<CellKey> want = depends ? QList<CellKey>{host} : QList<CellKey>{};

    // Built for the whole book at once.
    DependencyIndex whole(b.data());
    whole.rebuild();
    QVERIFY(whole.isValid());
    QCOMPARE(dependentsOf(whole, probed), want);

    // Built one formula at a time, as cells are entered.
    DependencyIndex incremental(b.data());
    incremental.add(host, b.sheetAt(1).cell(kHostRow, kHostCol)->formula);
    QCOMPARE(dependentsOf(incremental, probed), want);
}

void TestSheetDependencyIndex::volatileCells()
{
    Workbook b;
    b.setAutoRecalc(false);
    b.setFormulaRC(1, 1, QStringLiteral("NOW()"));
    b.setFormulaRC(2, 1, QStringLiteral("A1+1"));
    b.setFormulaRC(3, 1, QStringLiteral("TODAY()-1"));
    DependencyIndex index(b.data());
    index.rebuild();
    const int id = b.sheetAt(1).id;
    QCOMPARE(index.volatileCells(), (std::vector<CellKey>{CellKey(id, 1, 1), CellKey(id, 3, 1)}));
}

void TestSheetDependencyIndex::staleEntriesStay()
{
    // Entries are only added: a cell whose formula changed is still listed under its old
    // references until the index is rebuilt. Recalculation relies on looking at the cell.
    Workbook b;
    b.setAutoRecalc(false);
    b.setFormulaRC(1, 2, QStringLiteral("A1*2"));
    const int id = b.sheetAt(1).id;
    DependencyIndex index(b.data());
    index.rebuild();
    b.setFormulaRC(1, 2, QStringLiteral("C1*2"));
    index.add(CellKey(id, 1, 2), b.sheetAt(1).cell(1, 2)->formula);
    QCOMPARE(dependentsOf(index, CellKey(id, 1, 1)), QList<CellKey>{CellKey(id, 1, 2)});
    QCOMPARE(dependentsOf(index, CellKey(id, 1, 3)), QList<CellKey>{CellKey(id, 1, 2)});
    index.rebuild();
    QVERIFY(dependentsOf(index, CellKey(id, 1, 1)).isEmpty());
    index.invalidate();
    QVERIFY(!index.isValid());
}

QTEST_GUILESS_MAIN(TestSheetDependencyIndex)
#include "tst_sheetdependencyindex.moc"
