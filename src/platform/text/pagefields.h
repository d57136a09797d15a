#pragma once
// Page fields and footnotes on the characters of a document: a page field's text is replaced by
// the number of the page it is drawn on (or the page count); a footnote's reference mark carries
// the footnote's text.
#include <QTextFormat>
#include <QTextLayout>

namespace wp {

enum PageFieldProperty {
    FieldProperty = QTextFormat::UserProperty + 40, // FieldKind, on the characters of a page field
    FootnoteProperty,                               // QString, on a footnote's reference mark
    FootnoteFormatsProperty,                        // the footnote's character formats, on its mark
};

// The character formats of a footnote's text, by position in FootnoteProperty's text; empty when
// the note is plain text.
inline QList<QTextLayout::FormatRange> footnoteFormats(const QTextFormat &mark)
{
    return qvariant_cast<QList<QTextLayout::FormatRange>>(mark.property(FootnoteFormatsProperty));
}
inline void setFootnoteFormats(QTextFormat &mark, const QList<QTextLayout::FormatRange> &formats)
{
    mark.setProperty(FootnoteFormatsProperty, QVariant::fromValue(formats));
}

enum FieldKind { FieldPage = 1, FieldNumPages = 2, FieldPageNumber = 3 };

} // namespace wp
