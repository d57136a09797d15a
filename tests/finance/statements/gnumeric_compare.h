#pragma once
// Another spreadsheet program's view of a workbook: Gnumeric's ssconvert reads our .XLS export,
// recalculates it and writes each sheet as comma-separated text, which is compared number by
// number with our own values.

#include "platform/sheet/workbook.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

// The fields of one line of comma-separated text, quotes ("" inside) taken off.
inline QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"'))
                field += line.at(++i);
            else if (ch == QLatin1Char('"'))
                quoted = false;
            else
                field += ch;
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (ch != QLatin1Char('\r')) {
            field += ch;
        }
    }
    fields << field;
    return fields;
}

// ssconvert's path; empty where Gnumeric is not installed.
inline QString ssconvertPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
}

struct GnumericComparison {
    QString error;           // ssconvert did not run through or left a sheet unwritten; empty otherwise
    int compared = 0;        // the number cells compared
    QStringList differences; // "Sheet!A1: ours 1, theirs 2", in sheet, row and column order
};

// Compares every number of `book` with what `ssconvert` computes from our .XLS export. Sheets whose
// A1 is empty get a mark there: Gnumeric writes a sheet's text from its first used cell on, and the
// mark keeps the columns and rows where they are. The book must let A1 be written.
inline GnumericComparison compareWithGnumeric(sheet::Workbook &book, const QString &ssconvert)
{
    GnumericComparison result;
    for (int s = 1; s <= book.numSheets(); ++s)
        if (book.typeSRC(s, 1, 1) == sheet::TypeEmpty)
            book.setTextSRC(s, 1, 1, QStringLiteral("@"));
    QTemporaryDir dir;
    const QString xls = dir.filePath(QStringLiteral("book.xls"));
    book.write(xls, sheet::FileExcel97);
    QProcess p;
    p.start(ssconvert, {QStringLiteral("--recalc"), QStringLiteral("-S"), QStringLiteral("-T"),
                        QStringLiteral("Gnumeric_stf:stf_assistant"), QStringLiteral("-O"),
                        QStringLiteral("format=raw separator=, quoting-mode=auto"), xls,
                        dir.filePath(QStringLiteral("sheet_%n.txt"))});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        result.error = QStringLiteral("ssconvert failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return result;
    }

    for (int s = 1; s <= book.numSheets(); ++s) {
        QFile f(dir.filePath(QStringLiteral("sheet_%1.txt").arg(s - 1)));
        if (!f.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("ssconvert wrote no ") + f.fileName();
            return result;
        }
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int r = 1; r <= book.lastRowOf(s); ++r) {
            const QStringList cells = r <= lines.size() ? csvFields(lines.at(r - 1)) : QStringList();
            for (int c = 1; c <= book.lastColOf(s); ++c) {
                const sheet::Value v = book.valueSRC(s, r, c);
                if (v.type != sheet::Value::Number)
                    continue;
                bool ok = false;
                const double theirs = c <= cells.size() ? cells.at(c - 1).toDouble(&ok) : 0;
                ++result.compared;
                if (!ok || std::abs(theirs - v.number) > 1e-9 * std::max(1.0, std::abs(v.number)))
                    result.differences << QStringLiteral("%1!%2: ours %3, theirs %4")
                                              .arg(book.sheetName(s), book.formatRCNr(r, c, false))
                                              .arg(v.number, 0, 'g', 15)
                                              .arg(c <= cells.size() ? cells.at(c - 1) : QString());
            }
        }
    }
    return result;
}
