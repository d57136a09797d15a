#pragma once
// Page fields and footnotes on the characters of a document: a page field's text is replaced by
// the number of the page it is drawn on (or the page count); a footnote's reference mark carries
// the footnote's text.
#include <QTextFormat>

namespace wp {

enum PageFieldProperty {
    FieldProperty = QTextFormat::UserProperty + 40, // FieldKind, on the characters of a page field
    FootnoteProperty,                               // QString, on a footnote's reference mark
};

enum FieldKind { FieldPage = 1, FieldNumPages = 2, FieldPageNumber = 3 };

} // namespace wp
