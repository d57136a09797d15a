#pragma once
// Saving a workbook as .xls and reading the file back: neither step warns, the book read holds
// what was saved, and it writes the same bytes again. Each sheet test says in its own lines what
// its books hold.

#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsfile.h"

#include <QStringList>
#include <QtTest>
#include <algorithm>

namespace roundtrip {

// Line by line, so that a failure names the first line that differs; then the counts.
inline void compareLines(const QStringList &got, const QStringList &want)
{
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
        QCOMPARE(got[i], want[i]);
    QCOMPARE(got.size(), want.size());
}

// Saves `saved` as .xls and reads the file into `back` (a new book); describe(book) gives the
// lines compared. A failed check is recorded for the test, which stops on
// QTest::currentTestFailed() before it goes on with `back`.
template <typename Describe> void checkXls(const sheet::Workbook &saved, sheet::Workbook &back, Describe describe)
{
    QStringList warnings;
    const QByteArray data = sheet::XlsFile::save(saved, &warnings);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    sheet::XlsFile::load(back, data, &warnings);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    compareLines(describe(back), describe(saved));
    if (QTest::currentTestFailed())
        return;
    // What we read we write the same again.
    QCOMPARE(sheet::XlsFile::save(back), data);
}

} // namespace roundtrip
