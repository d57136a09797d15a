// The native workbook file: versioned JSON holding everything the workbook model holds.
#pragma once

#include "drawingobject.h"
#include "formula.h"

#include <QByteArray>
#include <QJsonObject>

namespace sheet {

class Workbook;

class VtsFile {
public:
    static constexpr int kVersion = 1;
    static QByteArray save(const Workbook &book);
    // Replaces the book's content through Workbook::load; raises SheetError (ErrFileFormat) and
    // leaves the book as it was when the data is damaged.
    static void load(Workbook &book, const QByteArray &data);
    static bool looksLikeVts(const QByteArray &head);
};

// A drawing object as the native file holds it, and back (its id left 0); reading raises
// SheetError (ErrFileFormat) for a damaged record. names check the chart series' ranges.
QJsonObject drawingObjectToJson(const DrawingObject &d);
DrawingObject drawingObjectFromJson(const QJsonObject &o, const SheetNames &names);

} // namespace sheet
