#include "common/core_fixture.h"
#include "common/scripted_prompter.h"
#include "core/globals.h"
#include "core/slots.h"

#include <QtTest>

using namespace core;

class TstSlots : public QObject {
    Q_OBJECT
private slots:
    void documentSlotsReuseAndGrow_data();
    void documentSlotsReuseAndGrow();
    void worksheetSlotsKeepTheirKind();
    void lookupsCompareCanonicalPaths();
    void preloadOnlyWhenNothingIsOpen();
    void isFileOpenLooksAtTheRightTable();
    void worksheetOptions();
};

// Steps: "o" opens a new document, "cN" closes the window of slot N. `slots` lists the slot each
// open got; `count` the table's final size.
void TstSlots::documentSlotsReuseAndGrow_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QList<int>>("slots_");
    QTest::addColumn<int>("count");
    QTest::newRow("first takes the preloaded slot") << "o" << QList<int>{1} << 1;
    QTest::newRow("second grows to two") << "o o" << QList<int>{1, 2} << 2;
    QTest::newRow("a freed middle slot is reused") << "o o o c2 o" << QList<int>{1, 2, 3, 2} << 3;
    QTest::newRow("lowest free slot first") << "o o o c3 c1 o o" << QList<int>{1, 2, 3, 1, 3} << 3;
}

void TstSlots::documentSlotsReuseAndGrow()
{
    QFETCH(QString, steps);
    QFETCH(QList<int>, slots_);
    QFETCH(int, count);
    CoreFixture fx;
    QVERIFY(fx.start());
    QList<int> got;
    int n = 0;
    for (const QString &step : steps.split(' ')) {
        if (step == "o") {
            const QString path = fx.writeFile(QStringLiteral("doc%1.txt").arg(++n), "x");
            got << newDocument(path, ReadOnly::No, false);
        } else {
            const int s = step.mid(1).toInt();
            QVERIFY(docWindows[s]->unload(false));
            QCOMPARE(docSlots[s].isFree, SlotUse::Free);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!docWindows[s]); // a closed document window leaves its slot empty
        }
    }
    QCOMPARE(got, slots_);
    QCOMPARE(slotCount(docSlots), count);
    QCOMPARE(docWindows.size(), docSlots.size());
}

void TstSlots::worksheetSlotsKeepTheirKind()
{
    CoreFixture fx;
    QVERIFY(fx.start());
    // Slot 1 holds a plain worksheet window: the workbook does not take it.
    const int book = newWorksheet(fx.root() + "/book.vts", ReadOnly::No, true);
    QCOMPARE(book, 2);
    QCOMPARE(sheetWindows[2]->formName(), QStringLiteral("frmNewSpreadsheet"));
    const int sheet = newWorksheet(fx.root() + "/a.xls", ReadOnly::No, false);
    QCOMPARE(sheet, 1);
    QVERIFY(sheetWindows[2]->unload(true));
    QVERIFY(sheetWindows[1]->unload(true));
    // Worksheet windows stay in their slots, unloaded, and are reused for their own kind.
    QVERIFY(sheetWindows[1] && sheetWindows[2]);
    QCOMPARE(newWorksheet(fx.root() + "/b.xls", ReadOnly::No, false), 1);
    QCOMPARE(newWorksheet(fx.root() + "/book2.vts", ReadOnly::No, true), 2);
    QCOMPARE(newWorksheet(fx.root() + "/c.xls", ReadOnly::No, false), 3);
}

void TstSlots::lookupsCompareCanonicalPaths()
{
    CoreFixture fx;
    QVERIFY(fx.start());
    const QString path = fx.writeFile("plans/P1/COVER.RTF", "x");
    const int slot = newDocument(path, ReadOnly::No, false);
    QCOMPARE(DocIndex(path), slot);
    QCOMPARE(DocIndex(fx.root() + "/plans/./P1/COVER.RTF"), slot);
    QCOMPARE(DocIndex(fx.root() + "/plans/P1/cover.rtf"), slot);
    QCOMPARE(DocIndex(fx.root() + "/plans/P1/OTHER.RTF"), -1);
    QCOMPARE(sheetIndex(path), -1);
    // A free slot keeps its old name, but lookups pass over it.
    QVERIFY(docWindows[slot]->unload(true));
    QCOMPARE(docSlots[slot].fileName, path);
    QCOMPARE(DocIndex(path), -1);
}

void TstSlots::preloadOnlyWhenNothingIsOpen()
{
    CoreFixture fx;
    QVERIFY(fx.start());
    for (const char *name : {"1.txt", "2.txt", "3.txt"})
        newDocument(fx.writeFile(name, "x"), ReadOnly::No, false);
    docWindows[1]->unload(true);
    docWindows[2]->unload(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    preloadWindows(); // slot 3 still in use: the table is left alone
    QVERIFY(!docWindows[1]);
    docWindows[3]->unload(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    preloadWindows();
    QVERIFY(docWindows[1] && docWindows[1]->isLoaded() && !docWindows[1]->isVisible());
    QCOMPARE(docWindows[1]->Tag(), QStringLiteral("1"));
    QCOMPARE(docSlots[1].isFree, SlotUse::Free);
}

void TstSlots::isFileOpenLooksAtTheRightTable()
{
    CoreFixture fx;
    QVERIFY(fx.start());
    const QString doc = fx.writeFile("x/NOTES.RTF", "x");
    const QString twoDots = fx.writeFile("x/my.notes.RTF", "x");
    const QString sheet = fx.writeFile("x/CASHIN.XLS", "x");
    newDocument(doc, ReadOnly::No, false);
    newDocument(twoDots, ReadOnly::No, false);
    newWorksheet(sheet, ReadOnly::No, false);
    QVERIFY(isFileOpen(doc));
    QVERIFY(isFileOpen(sheet));
    QVERIFY(!isFileOpen(twoDots)); // its extension is "notes.RTF": the worksheet windows are asked
    QVERIFY(!isFileOpen(fx.root() + "/x/OTHER.RTF"));
    QVERIFY(!isFileOpen(QString()));
}

void TstSlots::worksheetOptions()
{
    CoreFixture fx;
    QVERIFY(fx.start());
    // Stand-in windows record nothing of the control; what matters here is the read-only state.
    const int ro = newWorksheet(fx.root() + "/a.xls", ReadOnly::Yes, false);
    QCOMPARE(sheetWindows[ro]->editMode(), 1);
    const int rw = newWorksheet(fx.root() + "/b.xls", ReadOnly::No, false);
    QCOMPARE(sheetWindows[rw]->editMode(), 0);
}

QTEST_MAIN(TstSlots)
#include "tst_slots.moc"
