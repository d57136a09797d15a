// The native workbook file: everything the model holds survives a write and a read; damaged
// files are refused with an error and leave the open book untouched.
#include "platform/sheet/formulashapes.h"
#include "platform/sheet/vtsfile.h"
#include "platform/sheet/workbook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace sheet;

Q_DECLARE_METATYPE(std::function<void(sheet::Workbook &)>)

class TestSheetVts : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void lossless_data();
    void lossless();
    void readsOtherWriters();
    void formulaShapes_data();
    void formulaShapes();
    void sharedShapes_data();
    void sharedShapes();
    void damaged_data();
    void damaged();
    void truncated();
    void missingFile();
    void failedWriteKeepsOldFile();
    void damagedExcelRefused();
    void keptValuesAndBookProtection();
    void unknownNamesReadBack_data();
    void unknownNamesReadBack();
};

static void buildBook(Workbook &b)
{
    b.insertSheets(2, 1);
    b.setSheetName(1, QStringLiteral("Chart of Accounts"));
    b.setSheetName(2, QStringLiteral("P&L"));
    b.setSheet(1);
    b.setTextRC(7, 2, QStringLiteral("         1. Rent"));
    b.setNumberRC(7, 4, 0.4);
    b.setActiveCell(7, 4);
    b.setNumberFormat(QStringLiteral("0%"));
    b.setEntryRC(8, 4, QStringLiteral("TRUE"));
    b.setFormulaRC(9, 4, QStringLiteral("1/0"));
    b.setSheet(2);
    b.setFormulaRC(1, 1, QStringLiteral("Chart of Accounts!B7"));
    b.setFormulaRC(1, 2, QStringLiteral("SUM(Chart of Accounts!D7:D8)*2"));
    b.setTextRC(2, 1, QStringLiteral("quote \" and \\ back"));
    b.setActiveCell(3, 3);
    b.setFontBold(true);
    b.setFontColor(0x008000);
    b.setFontSize(14);
    b.setSelection(4, 2, 6, 4);
    b.setBorder(BorderDouble, 0, 0, 0, 0);
    CellFormat f = b.getCellFormat();
    f.mergeCells = true;
    b.setCellFormat(f);
    b.setProtection(false, false);
    b.setDefinedName(QStringLiteral("_salesrevs"), QStringLiteral("'Chart of Accounts'!$B$7"));
    b.addRowPageBreak(20);
    b.addColPageBreak(6);
    b.setRowHeight(3, 3, 500);
    b.setColWidth(2, 2, 4000);
    b.setRowHidden(10, 11, true);
    b.setColHidden(9, 9, true);
    b.setPrintHeader(QStringLiteral("Header"));
    b.setPrintFooter(QStringLiteral("Page &P"));
    b.setPrintArea(QStringLiteral("A1:H40"));
    b.setMaxCol(20);
    PageSetup ps;
    ps.landscape = true;
    ps.scale = 85;
    ps.marginLeft = 0.5;
    b.setPageSetup(ps);
    const int id = b.objCreate(ObjCheckBox, 1.5, 2, 3, 2.5);
    b.objSetName(id, QStringLiteral("_obj_nw1"));
    b.objSetValue(id, 1);
    const int chart = b.objCreate(ObjChart, 5, 5, 10, 15);
    DrawingObject o = b.object(chart);
    o.chartType = 3;
    o.chartSeries = QStringList{QStringLiteral("Chart of Accounts!D7:D8")};
    o.chartTitle = QStringLiteral("Shares");
    b.setObject(o);
    b.setNoteSRC(2, 2, 1, QStringLiteral("Check with the bank"), QStringLiteral("Ann"));
    SheetPanes panes;
    panes.frozen = true;
    panes.y = 6;
    panes.topRow = 7;
    panes.activePane = 2;
    b.setSheet(1);
    b.setPanes(panes);
    b.setSheet(2);
    b.setActiveCell(2, 1);
    b.setAutoRecalc(false);
    b.setIteration(true, 50, 0.01);
    b.setEnableProtection(true);
    b.setViewScale(75);
    b.setShowFormulas(true);
}

void TestSheetVts::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LINKED.VTS"));
    Workbook a;
    buildBook(a);
    a.write(path, FileVts);

    Workbook b;
    int type = 0;
    b.read(path, &type);
    QCOMPARE(type, int(FileVts));
    QCOMPARE(b.numSheets(), 2);
    QCOMPARE(b.sheetName(1), QStringLiteral("Chart of Accounts"));
    QCOMPARE(b.sheet(), 2);
    QCOMPARE(b.row(), 2);
    QCOMPARE(b.textSRC(1, 7, 2), QStringLiteral("         1. Rent"));
    QCOMPARE(b.numberSRC(1, 7, 4), 0.4);
    QCOMPARE(b.cellFormatSRC(1, 7, 4).numberFormat, QStringLiteral("0%"));
    QCOMPARE(b.typeSRC(1, 8, 4), int(TypeBool));
    QCOMPARE(b.textSRC(1, 9, 4), QStringLiteral("#DIV/0!"));
    QCOMPARE(b.formulaRC(1, 1), QStringLiteral("=Chart of Accounts!B7"));
    QCOMPARE(b.textRC(1, 1), QStringLiteral("         1. Rent"));
    QCOMPARE(b.formulaRC(1, 2), QStringLiteral("=SUM(Chart of Accounts!D7:D8)*2"));
    QCOMPARE(b.numberRC(1, 2), 0.8); // the truth value in D8 does not count
    QCOMPARE(b.textRC(2, 1), QStringLiteral("quote \" and \\ back"));
    const CellFormat f = b.cellFormatSRC(2, 3, 3);
    QVERIFY(f.fontBold);
    QCOMPARE(f.fontColor, quint32(0x008000));
    QCOMPARE(f.fontSize, 280);
    QCOMPARE(b.cellFormatSRC(2, 4, 2).border[BorderTop], int(BorderDouble));
    QVERIFY(b.cellFormatSRC(2, 5, 3).mergeCells);
    QVERIFY(!b.cellFormatSRC(2, 5, 3).protectionLocked);
    QCOMPARE(b.definedName(QStringLiteral("_salesrevs")), QStringLiteral("=Chart of Accounts!$B$7"));
    QCOMPARE(b.nextRowPageBreak(1), 20);
    QCOMPARE(b.nextColPageBreak(1), 6);
    QCOMPARE(b.rowHeight(3), 500);
    QCOMPARE(b.colWidth(2), 4000);
    QVERIFY(b.rowHidden(11));
    QVERIFY(b.colHidden(9));
    QCOMPARE(b.printHeader(), QStringLiteral("Header"));
    QCOMPARE(b.printFooter(), QStringLiteral("Page &P"));
    QCOMPARE(b.printArea(), QStringLiteral("A1:H40"));
    QCOMPARE(b.maxCol(), 20);
    QVERIFY(b.pageSetup().landscape);
    QCOMPARE(b.pageSetup().scale, 85);
    QCOMPARE(b.pageSetup().marginLeft, 0.5);
    const int id = b.objNameToID(QStringLiteral("_obj_nw1"));
    QCOMPARE(b.objValue(id), 1);
    QCOMPARE(b.objType(id), int(ObjCheckBox));
    const DrawingObject chart = b.object(b.objNextID(id));
    QCOMPARE(chart.chartType, 3);
    QCOMPARE(chart.chartSeries, QStringList{QStringLiteral("Chart of Accounts!D7:D8")});
    QCOMPARE(chart.chartTitle, QStringLiteral("Shares"));
    QVERIFY(!b.autoRecalc());
    QVERIFY(b.iteration());
    QCOMPARE(b.iterationMax(), 50);
    QVERIFY(b.enableProtection());
    QVERIFY(!b.sheetProtected(1)); // each sheet keeps its own
    QCOMPARE(b.noteSRC(2, 2, 1), QStringLiteral("Check with the bank"));
    QCOMPARE(b.cellNoteSRC(2, 2, 1)->author, QStringLiteral("Ann"));
    QVERIFY(b.sheetAt(1).panes.frozen);
    QCOMPARE(b.sheetAt(1).panes.y, 6);
    QCOMPARE(b.sheetAt(1).panes.topRow, 7);
    QCOMPARE(b.sheetAt(1).panes.activePane, 2);
    QCOMPARE(b.viewScale(), 75);
    QVERIFY(b.showFormulas());

    // Writing what was read gives the same file.
    const QString again = dir.filePath(QStringLiteral("again.vts"));
    b.write(again, FileVts);
    QFile f1(path), f2(again);
    QVERIFY(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    QCOMPARE(f2.readAll(), f1.readAll());
}

void TestSheetVts::lossless_data()
{
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("header");
    const QString emoji = QString::fromUtf8("Plan \xF0\x9F\x98\x80");
    const QString rareCjk = QString::fromUtf8("\xF0\xA0\x80\x80\xF0\xA0\xAE\xB7");
    QTest::newRow("emoji in a text") << QStringLiteral("Sheet1") << emoji << QString();
    QTest::newRow("CJK beyond the BMP in a text") << QStringLiteral("Sheet1") << rareCjk << QString();
    QTest::newRow("formula naming an emoji sheet") << emoji << QStringLiteral("x") << QString();
    QTest::newRow("formula naming a CJK sheet") << rareCjk << QStringLiteral("x") << rareCjk;
    QTest::newRow("lone surrogate half") << QStringLiteral("Sheet1") << QString(QChar(0xD83D)) + QLatin1String("x")
                                         << QString(QChar(0xDE00));
    QTest::newRow("header like the writer's cells")
        << QStringLiteral("Sheet1") << QStringLiteral("@cells0@") << QStringLiteral("@cells1@");
    QTest::newRow("header like JSON") << QStringLiteral("Sheet1") << QStringLiteral("\"cells\": [")
                                      << QStringLiteral("\"cells\": [1, 1, \"n\", 5]]");
}

void TestSheetVts::lossless()
{
    QFETCH(QString, sheetName);
    QFETCH(QString, text);
    QFETCH(QString, header);
    Workbook a;
    a.insertSheets(2, 1);
    a.setSheetName(1, sheetName);
    a.setSheet(1);
    a.setTextRC(1, 1, text);
    a.setPrintHeader(header);
    a.setSheet(2);
    const QString ref =
        QLatin1Char('\'') + QString(sheetName).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1String("'!A1");
    a.setFormulaRC(1, 1, ref + QLatin1String("&\"!\""));
    a.setPrintHeader(text);

    Workbook b;
    VtsFile::load(b, VtsFile::save(a));
    QCOMPARE(b.sheetName(1), sheetName);
    QCOMPARE(b.textSRC(1, 1, 1), text);
    QCOMPARE(b.formulaRC(1, 1), a.formulaRC(1, 1));
    b.recalc();
    QCOMPARE(b.textRC(1, 1), text + QLatin1Char('!'));
    QCOMPARE(b.printHeader(), text);
    b.setSheet(1);
    QCOMPARE(b.printHeader(), header);
}

// Files written by other JSON writers, or by the general writer this one replaced, read alike.
void TestSheetVts::readsOtherWriters()
{
    const QStringList texts{QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"), QStringLiteral("tab\tquote\"slash/"),
                            QString(QChar(0xDFFF)), QString()};
    const QList<double> numbers{0, -0.5, 1e300, 123456789012345678.0, 1e-320};
    QJsonArray cells;
    int row = 0;
    for (const QString &t : texts)
        cells.append(QJsonArray{++row, 1, "s", t});
    for (double n : numbers)
        cells.append(QJsonArray{++row, 1, "n", n});
    const QJsonObject root{{QStringLiteral("format"), QStringLiteral("Quorvin workbook")},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("sheets"), QJsonArray{QJsonObject{{QStringLiteral("name"), texts[0]},
                                                                             {QStringLiteral("cells"), cells}}}}};
    for (const auto layout : {QJsonDocument::Indented, QJsonDocument::Compact}) {
        Workbook b;
        VtsFile::load(b, QJsonDocument(root).toJson(layout));
        QCOMPARE(b.sheetName(1), texts[0]);
        row = 0;
        for (const QString &t : texts)
            QCOMPARE(b.textRC(++row, 1), t);
        for (double n : numbers)
            QCOMPARE(b.numberRC(++row, 1), n);
    }
    // Escaped pairs join into one character.
    Workbook c;
    VtsFile::load(c, R"({"format": "Quorvin workbook", "sheets": [{"name": "S\ud83d\ude00", "cells": []}]})");
    QCOMPARE(c.sheetName(1), QString::fromUtf8("S\xF0\x9F\x98\x80"));
    // Kinds, formulas and values written with escapes read as written plainly.
    Workbook d;
    VtsFile::load(d, R"({"format": "Quorvin workbook", "sheets": [{"name": "S", "cells": [
        [1, 1, "\u006e", 4], [1, 2, "\u0066", "A1*2&\"\u00e9\""], [1, 3, "f", "A1\u002b1"],
        [1, 4, "\u0065", "#N\/A"]]}]})");
    d.recalc();
    QCOMPARE(d.numberRC(1, 1), 4.0);
    QCOMPARE(d.formulaRC(1, 2), QString::fromUtf8("=A1*2&\"\xC3\xA9\""));
    QCOMPARE(d.textRC(1, 2), QString::fromUtf8("8\xC3\xA9"));
    QCOMPARE(d.formulaRC(1, 3), QStringLiteral("=A1+1"));
    QCOMPARE(d.textRC(1, 4), QStringLiteral("#N/A"));
}

// Cells of one shape are parsed and printed once; every cell must still read and print exactly
// as the parser and printer make it. Each row enters first at (1, 2), then second at (row, col).
void TestSheetVts::formulaShapes_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("filled down") << "A1+C1*0.5"
                                 << "A7+C7*0.5" << 7 << 2;
    QTest::newRow("filled across") << "A1+C1*0.5"
                                   << "E1+G1*0.5" << 1 << 6;
    QTest::newRow("absolute parts") << "$A$1+A$1+$A1+A1"
                                    << "$A$1+B$1+$A5+B5" << 5 << 3;
    QTest::newRow("area") << "SUM(A1:C1)"
                          << "SUM(A9:C9)" << 9 << 2;
    QTest::newRow("area written backwards") << "SUM(C2:A1)"
                                            << "SUM(C3:A2)" << 2 << 2;
    QTest::newRow("mixed area") << "SUM(A$1:A1)"
                                << "SUM(A$1:A40)" << 40 << 2;
    QTest::newRow("other sheet") << "Other!A1*2"
                                 << "Other!A3*2" << 3 << 2;
    QTest::newRow("sheet named like an address") << "'A1 B'!A1+1"
                                                 << "A1 B!A2+1" << 2 << 2;
    QTest::newRow("address in a text") << "\"A1\"&A1"
                                       << "\"A1\"&A2" << 2 << 2;
    QTest::newRow("function named like an address") << "LOG10(A1)"
                                                    << "LOG10(A2)" << 2 << 2;
    QTest::newRow("name like an address") << "A1B+A1"
                                          << "A1B+A2" << 2 << 2;
    QTest::newRow("same text, other cell") << "A1"
                                           << "A1" << 3 << 2;
    QTest::newRow("off the sheet") << "A1"
                                   << "A16384" << 16384 << 2;
    QTest::newRow("bad after good") << "A1+1"
                                    << "A2+" << 2 << 2;
    QTest::newRow("good after bad") << "A1+"
                                    << "A2+1" << 2 << 2;
}

void TestSheetVts::formulaShapes()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, row);
    QFETCH(int, col);
    BookData book = BookData::blank();
    book.appendSheet(QStringLiteral("Other"));
    book.appendSheet(QStringLiteral("A1 B"));
    const SheetNames names = book.sheetNames();
    FormulaShapes shapes(names);
    QString error1, error2;
    const FormulaPtr a = shapes.parse(first, 1, 2, &error1);
    QCOMPARE(bool(a), bool(parseFormula(first, names)));
    const FormulaPtr b = shapes.parse(second, row, col, &error2);
    const FormulaPtr expected = parseFormula(second, names, &error1);
    QCOMPARE(bool(b), bool(expected));
    if (!b) {
        QCOMPARE(error2, error1);
        return;
    }
    QCOMPARE(printFormula(*b, names), printFormula(*expected, names));
    QCOMPARE(b->code.size(), expected->code.size());
    for (size_t i = 0; i < b->code.size(); ++i) {
        const Token &x = b->code[i], &y = expected->code[i];
        QVERIFY(x.kind == y.kind && x.flags == y.flags && x.sheet == y.sheet && x.row1 == y.row1 && x.col1 == y.col1 &&
                x.row2 == y.row2 && x.col2 == y.col2 && x.index == y.index);
    }
    if (a)
        QCOMPARE(shapes.print(a, 1, 2), printFormula(*a, names));
    QCOMPARE(shapes.print(expected, row, col), printFormula(*expected, names));
    // The cell formula as parsed, shared with the first when of one shape, prints alike.
    QCOMPARE(shapes.print(shapes.parse(second, row, col), row, col), printFormula(*expected, names));
}

using BookEdit = std::function<void(Workbook &)>;

void TestSheetVts::sharedShapes_data()
{
    QTest::addColumn<BookEdit>("change");
    const auto select = [](Workbook &b, int s, const QString &range) {
        b.setSheet(s);
        b.setSelection(range);
    };
    QTest::newRow("as read") << BookEdit([](Workbook &) {});
    QTest::newRow("one cell of a group entered") << BookEdit([](Workbook &b) {
        b.setFormulaSRC(2, 5, 4, QStringLiteral("B5*100"));
        b.setFormulaSRC(2, 6, 3, QStringLiteral("B6*2+Data!A9"));
    });
    QTest::newRow("a precedent changed") << BookEdit([](Workbook &b) { b.setNumberSRC(1, 4, 1, 1000); });
    QTest::newRow("rows inserted inside the groups") << BookEdit([](Workbook &b) {
        b.setSheet(2);
        b.insertRange(4, -1, 5, -1, ShiftRows);
    });
    QTest::newRow("rows deleted inside the groups") << BookEdit([](Workbook &b) {
        b.setSheet(2);
        b.deleteRange(3, -1, 4, -1, ShiftRows);
    });
    QTest::newRow("column inserted between the groups") << BookEdit([](Workbook &b) {
        b.setSheet(2);
        b.insertRange(-1, 3, -1, 3, ShiftColumns);
    });
    QTest::newRow("referenced rows deleted on the other sheet") << BookEdit([](Workbook &b) {
        b.setSheet(1);
        b.deleteRange(2, -1, 3, -1, ShiftRows);
    });
    QTest::newRow("referenced sheet deleted") << BookEdit([](Workbook &b) { b.deleteSheets(1, 1); });
    QTest::newRow("group cells copied and pasted") << BookEdit([select](Workbook &b) {
        select(b, 2, QStringLiteral("C2:E4"));
        b.editCopy();
        select(b, 2, QStringLiteral("H6"));
        b.editPaste();
    });
    QTest::newRow("referenced cells moved") << BookEdit([select](Workbook &b) {
        select(b, 2, QStringLiteral("B1:B10"));
        b.editCut();
        select(b, 2, QStringLiteral("J3"));
        b.editPaste();
    });
}

// Formulas filled down share one shape once read; every cell must behave as if entered one by
// one, whatever is done to the book afterwards.
void TestSheetVts::sharedShapes()
{
    QFETCH(BookEdit, change);
    Workbook entered;
    entered.insertSheets(2, 1);
    entered.setSheetName(1, QStringLiteral("Data"));
    for (int r = 1; r <= 10; ++r) {
        entered.setNumberSRC(1, r, 1, r * 10);
        entered.setNumberSRC(2, r, 2, r);
        entered.setFormulaSRC(2, r, 3, QStringLiteral("B%1*2+Data!A%1").arg(r));
        entered.setFormulaSRC(2, r, 4, r == 1 ? QStringLiteral("C1") : QStringLiteral("C%1+D%2*0.5").arg(r).arg(r - 1));
        entered.setFormulaSRC(2, r, 5, QStringLiteral("SUM($B$1:B%1)").arg(r));
        entered.setFormulaSRC(2, r, 6, QStringLiteral("SUM(B:B)-B%1").arg(r));
    }
    Workbook read;
    VtsFile::load(read, VtsFile::save(entered));
    read.recalc();
    const auto formulaAt = [&read](int r, int c) -> const CellFormula & {
        return read.data().sheets[1].cell(r, c)->formula;
    };
    for (int c = 3; c <= 5; ++c)
        QVERIFY(&formulaAt(3, c).shape() == &formulaAt(10, c).shape());

    change(entered);
    change(read);
    for (int s = 1; s <= entered.numSheets(); ++s) {
        QCOMPARE(read.lastRowOf(s), entered.lastRowOf(s));
        QCOMPARE(read.lastColOf(s), entered.lastColOf(s));
        for (int r = 1; r <= entered.lastRowOf(s); ++r)
            for (int c = 1; c <= entered.lastColOf(s); ++c) {
                QCOMPARE(read.formulaSRC(s, r, c), entered.formulaSRC(s, r, c));
                QCOMPARE(read.textSRC(s, r, c), entered.textSRC(s, r, c));
            }
    }
    QCOMPARE(VtsFile::save(read), VtsFile::save(entered));
}

static QByteArray minimal(const std::function<void(QJsonObject &)> &spoil);

// A formula calling a function this program lacks keeps the value its file held, through our own
// file too; a file from before each sheet had its own protection protects every sheet.
void TestSheetVts::keptValuesAndBookProtection()
{
    const QByteArray file = minimal([](QJsonObject &root) {
        root[QStringLiteral("enableProtection")] = true;
        QJsonObject s1{
            {QStringLiteral("name"), QStringLiteral("Sheet1")},
            {QStringLiteral("cells"), QJsonArray{QJsonArray{1, 1, "n", 5}, QJsonArray{1, 2, "f", "ZADDIN(A1)*2"},
                                                 QJsonArray{1, 3, "f", "ZADDIN(A1)"}}},
            {QStringLiteral("keptValues"),
             QJsonArray{QJsonArray{1, 2, "n", 0.1 + 0.2}, QJsonArray{1, 3, "s", "kept"}}}};
        QJsonObject s2{{QStringLiteral("name"), QStringLiteral("Sheet2")}};
        root[QStringLiteral("sheets")] = QJsonArray{s1, s2};
    });
    Workbook b;
    VtsFile::load(b, file);
    QVERIFY(b.sheetProtected(1) && b.sheetProtected(2));
    QCOMPARE(b.numberRC(1, 2), 0.1 + 0.2);
    QCOMPARE(b.textRC(1, 3), QStringLiteral("kept"));
    QVERIFY(b.keepsFileValueSRC(1, 1, 2));
    QCOMPARE(b.functionsLackedSRC(1, 1, 2), QStringList{QStringLiteral("ZADDIN")});
    b.setSheet(2);
    b.setEnableProtection(false);
    b.setSheet(1);
    b.setEnableProtection(false);
    b.setNumberRC(1, 1, 50);
    b.recalc();
    QCOMPARE(b.numberRC(1, 2), 0.1 + 0.2);

    Workbook c;
    VtsFile::load(c, VtsFile::save(b));
    QCOMPARE(c.formulaRC(1, 2), QStringLiteral("=ZADDIN(A1)*2"));
    QCOMPARE(c.numberRC(1, 2), 0.1 + 0.2);
    QCOMPARE(c.textRC(1, 3), QStringLiteral("kept"));
    QVERIFY(!c.sheetProtected(1) && !c.sheetProtected(2));
    // Typed again, the formula is the user's own: the function is unknown.
    c.setFormulaRC(1, 2, QStringLiteral("ZADDIN(A1)*2"));
    QCOMPARE(c.textRC(1, 2), QStringLiteral("#NAME?"));
    QVERIFY(!c.keepsFileValueSRC(1, 1, 2));
}

// A name of an unknown function is written so that it reads back: capitals that would need more
// characters than the letter typed keep the letter.
void TestSheetVts::unknownNamesReadBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("upsilon with marks") << QStringLiteral("ΰ(1)") << QStringLiteral("=ΰ(1)");
    QTest::newRow("sharp s") << QStringLiteral("straße(1)") << QStringLiteral("=STRAßE(1)");
    QTest::newRow("ligature") << QStringLiteral("ﬁx(1)") << QStringLiteral("=ﬁX(1)");
    QTest::newRow("greek") << QStringLiteral("αβγ(1)+1") << QStringLiteral("=ΑΒΓ(1)+1");
    QTest::newRow("dotless i") << QStringLiteral("ıf2(1)") << QStringLiteral("=IF2(1)");
}

void TestSheetVts::unknownNamesReadBack()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Workbook a;
    a.setFormulaRC(1, 1, typed);
    QCOMPARE(a.formulaRC(1, 1), shown);
    Workbook b;
    VtsFile::load(b, VtsFile::save(a));
    QCOMPARE(b.formulaRC(1, 1), shown);
    QCOMPARE(b.textRC(1, 1), QStringLiteral("#NAME?"));
}

static QByteArray minimal(const std::function<void(QJsonObject &)> &spoil)
{
    QJsonObject root{{QStringLiteral("format"), QStringLiteral("Quorvin workbook")},
                     {QStringLiteral("version"), 1},
                     {QStringLiteral("sheets"),
                      QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Sheet1")},
                                             {QStringLiteral("cells"), QJsonArray{QJsonArray{1, 1, "n", 5}}}}}}};
    spoil(root);
    return QJsonDocument(root).toJson();
}

static QJsonObject &firstSheet(QJsonObject &root, QJsonObject &holder)
{
    holder = root[QStringLiteral("sheets")].toArray()[0].toObject();
    return holder;
}

static void putSheet(QJsonObject &root, const QJsonObject &sheet)
{
    root[QStringLiteral("sheets")] = QJsonArray{sheet};
}

static QByteArray withCell(const QJsonValue &cell)
{
    return minimal([&](QJsonObject &root) {
        QJsonObject s;
        firstSheet(root, s)[QStringLiteral("cells")] = QJsonArray{cell};
        putSheet(root, s);
    });
}

void TestSheetVts::damaged_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not json") << QByteArray("hello, world");
    QTest::newRow("json list") << QByteArray("[1,2,3]");
    QTest::newRow("other format") << minimal([](QJsonObject &r) { r[QStringLiteral("format")] = QStringLiteral("x"); });
    QTest::newRow("newer version") << minimal([](QJsonObject &r) { r[QStringLiteral("version")] = 99; });
    QTest::newRow("no sheets") << minimal([](QJsonObject &r) { r[QStringLiteral("sheets")] = QJsonArray(); });
    QTest::newRow("sheets not a list") << minimal([](QJsonObject &r) { r[QStringLiteral("sheets")] = 3; });
    QTest::newRow("row 0") << withCell(QJsonArray{0, 1, "n", 5});
    QTest::newRow("row too large") << withCell(QJsonArray{99999, 1, "n", 5});
    QTest::newRow("column too large") << withCell(QJsonArray{1, 257, "n", 5});
    QTest::newRow("fractional row") << withCell(QJsonArray{1.5, 1, "n", 5});
    QTest::newRow("bad kind") << withCell(QJsonArray{1, 1, "q", 5});
    QTest::newRow("kind not a text") << withCell(QJsonArray{1, 1, 5, 5});
    QTest::newRow("format not a number") << withCell(QJsonArray{1, 1, "n", 5, "0"});
    QTest::newRow("negative format") << withCell(QJsonArray{1, 1, "n", 5, -1});
    QTest::newRow("number as text") << withCell(QJsonArray{1, 1, "n", "5"});
    QTest::newRow("bad formula") << withCell(QJsonArray{1, 1, "f", "SUM("});
    QTest::newRow("formula on missing sheet") << withCell(QJsonArray{1, 1, "f", "Nowhere!A1"});
    QTest::newRow("format out of range") << withCell(QJsonArray{1, 1, "n", 5, 7});
    QTest::newRow("short cell") << withCell(QJsonArray{1, 1});
    QTest::newRow("bad error value") << withCell(QJsonArray{1, 1, "e", "#OOPS"});
    QTest::newRow("same sheet name twice") << minimal([](QJsonObject &r) {
        QJsonObject s;
        firstSheet(r, s);
        r[QStringLiteral("sheets")] = QJsonArray{s, s};
    });
    QTest::newRow("bad defined name") << minimal([](QJsonObject &r) {
        r[QStringLiteral("names")] =
            QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("x")}, {QStringLiteral("refersTo"), "A1:"}}};
    });
    QTest::newRow("bad merge") << minimal([](QJsonObject &r) {
        QJsonObject s;
        firstSheet(r, s)[QStringLiteral("merges")] = QJsonArray{QStringLiteral("ZZZZ1")};
        putSheet(r, s);
    });
    QTest::newRow("bad active sheet") << minimal([](QJsonObject &r) { r[QStringLiteral("activeSheet")] = 5; });
    QTest::newRow("bad object position") << minimal([](QJsonObject &r) {
        QJsonObject s;
        firstSheet(r, s)[QStringLiteral("objects")] = QJsonArray{QJsonObject{{QStringLiteral("pos"), QJsonArray{1}}}};
        putSheet(r, s);
    });
    QTest::newRow("text not UTF-8") << withCell(QJsonArray{1, 1, "s", "x"}).replace("\"x\"", "\"\xC3\x28\"");
    QTest::newRow("raw control character") << withCell(QJsonArray{1, 1, "s", "x"}).replace("\"x\"", "\"\x01\"");
    QTest::newRow("bad escape") << withCell(QJsonArray{1, 1, "s", "x"}).replace("\"x\"", "\"\\q\"");
    QTest::newRow("cell too long") << withCell(QJsonArray{1, 1, "n", 5, 0, 0});
    QTest::newRow("cell not a list") << withCell(QJsonObject{{QStringLiteral("row"), 1}});
    QTest::newRow("nested too deeply") << QByteArray(100000, '[');
    QTest::newRow("bad format record") << minimal([](QJsonObject &r) {
        r[QStringLiteral("formats")] = QJsonArray{QJsonObject{{QStringLiteral("fontSize"), -5}}};
    });
}

void TestSheetVts::damaged()
{
    QFETCH(QByteArray, data);
    Workbook b;
    b.setTextRC(1, 1, QStringLiteral("kept"));
    try {
        VtsFile::load(b, data);
        QFAIL("damaged data accepted");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), int(ErrFileFormat));
    }
    QCOMPARE(b.textRC(1, 1), QStringLiteral("kept"));
    QCOMPARE(b.numSheets(), 1);
}

void TestSheetVts::truncated()
{
    Workbook a;
    buildBook(a);
    const QByteArray full = VtsFile::save(a);
    for (int cut : {1, 10, int(full.size()) / 3, int(full.size()) / 2, int(full.size()) - 2}) {
        Workbook b;
        QVERIFY_THROWS_EXCEPTION(SheetError, VtsFile::load(b, full.left(cut)));
    }
    // The minimal file itself is fine.
    Workbook c;
    VtsFile::load(c, minimal([](QJsonObject &) {}));
    QCOMPARE(c.numberRC(1, 1), 5.0);
}

void TestSheetVts::missingFile()
{
    Workbook b;
    try {
        b.read(QStringLiteral("/nonexistent/none.vts"));
        QFAIL("missing file read");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), int(ErrFileOpen));
    }
}

void TestSheetVts::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.vts"));
    Workbook b;
    b.setNumberRC(1, 1, 1);
    b.write(path, FileVts);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.write(dir.filePath(QStringLiteral("no/such/dir/a.vts")), FileVts));
    b.setNumberRC(1, 1, 2);
    QVERIFY_THROWS_EXCEPTION(SheetError, b.write(path, 99));
    Workbook c;
    c.read(path);
    QCOMPARE(c.numberRC(1, 1), 1.0);
}

void TestSheetVts::damagedExcelRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xls"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0'));
    f.close();
    Workbook b;
    try {
        b.read(path);
        QFAIL("xls read");
    } catch (const SheetError &e) {
        QCOMPARE(e.number(), int(ErrFileFormat));
    }
}

QTEST_GUILESS_MAIN(TestSheetVts)
#include "tst_sheetvts.moc"
