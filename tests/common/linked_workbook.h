#pragma once
// A plan's linked workbook in the states the workbook command tells apart.

#include "platform/sheet/workbook.h"

#include <QFile>
#include <QString>

// Writes the workbook `content` names at `path`: "fresh" (an unfilled template, carrying the
// `_firsttime` name), "filled", "damaged" (cut off half-way) or "none" (no file). False when the
// file could not be written.
inline bool writeLinkedWorkbook(const QString &path, const QString &content)
{
    if (content == QLatin1String("damaged")) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) &&
               f.write("{\"format\": \"Quorvin workbook\", \"version\": 1, \"sheets\": [") > 0;
    }
    if (content != QLatin1String("none")) {
        sheet::Workbook book;
        book.setTextRC(1, 1, QStringLiteral("Revenue"));
        if (content == QLatin1String("fresh"))
            book.setDefinedName(QStringLiteral("_firsttime"), QStringLiteral("Sheet1!$A$1"));
        book.write(path, 12);
    }
    return true;
}
