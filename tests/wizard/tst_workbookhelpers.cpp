// Telling an unfilled workbook template from a filled one, as the workbook command does before
// it opens the plan's workbook or starts the wizard.
#include "common/linked_workbook.h"
#include "wizard/builders/workbookhelpers.h"

#include <QTemporaryDir>
#include <QtTest>

class TstWorkbookHelpers : public QObject {
    Q_OBJECT
private slots:
    void workbookIsFresh_data();
    void workbookIsFresh();
};

void TstWorkbookHelpers::workbookIsFresh_data()
{
    QTest::addColumn<QString>("content"); // none, fresh (carries _firsttime), filled, damaged
    QTest::addColumn<QString>("onDisk");  // the file's name on disk
    QTest::addColumn<QString>("asked");   // the name the plan gives
    QTest::addColumn<bool>("fresh");

    const struct {
        const char *row, *content, *onDisk, *asked;
        bool fresh;
    } rows[] = {
        {"unfilled template", "fresh", "LINKED.VTS", "LINKED.VTS", true},
        {"filled", "filled", "LINKED.VTS", "LINKED.VTS", false},
        {"damaged counts as filled", "damaged", "LINKED.VTS", "LINKED.VTS", false},
        {"missing counts as filled", "none", "LINKED.VTS", "LINKED.VTS", false},
        {"name in another case", "fresh", "linked.vts", "LINKED.VTS", true},
    };
    for (const auto &r : rows)
        QTest::newRow(r.row) << r.content << r.onDisk << r.asked << r.fresh;
}

void TstWorkbookHelpers::workbookIsFresh()
{
    QFETCH(QString, content);
    QFETCH(QString, onDisk);
    QFETCH(QString, asked);
    QFETCH(bool, fresh);
    QTemporaryDir dir;
    QVERIFY(writeLinkedWorkbook(dir.filePath(onDisk), content));
    QCOMPARE(wizard::workbookIsFresh(dir.filePath(asked)), fresh);
}

QTEST_MAIN(TstWorkbookHelpers)
#include "tst_workbookhelpers.moc"
