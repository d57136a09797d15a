#pragma once
// Page fields and footnotes on the characters of a document: a page field's text is replaced by
// the number of the page it is drawn on (or the page count); a footnote's reference mark carries
// the footnote's text.
#include <QObject>
#include <QTextFormat>
#include <QTextLayout>
#include <QTextObjectInterface>

class QTextDocument;

namespace wp {

enum PageFieldProperty {
    FieldProperty = QTextFormat::UserProperty + 40, // FieldKind, on the characters of a page field
    FootnoteProperty,                               // QString, on a footnote's reference mark
    FootnoteFormatsProperty,                        // the footnote's character formats, on its mark
    FieldResultProperty, // QString, on a page field of the body: its text as the file gave it
    EndnoteProperty,     // bool, on a reference mark whose note goes at the end of the document
    // QList<QTextBlockFormat>, on a footnote's reference mark: each of its paragraphs' own format,
    // as read; none where the file gave them none
    FootnoteParagraphsProperty,
    // QTextFormat (a character format), on a footnote's reference mark: the font, size and raising
    // of the number before the note's text, as the note paragraph's style gives them
    FootnoteNumberProperty,
    // QString, on a footnote's reference mark: what stands between the number and the note's text
    // as the file gave it (a space, a tab, nothing)
    FootnoteLeadProperty,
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

// The format for text typed just after a footnote's mark, a page field or hidden text: the
// characters' own, without what makes them a mark, a field or hidden (typed into the mark's run,
// the text would be taken for the mark's number and put back; into an object's, drawn as it).
QTextCharFormat formatForTypedText(QTextCharFormat format);

// The mark of the nth footnote (1, 2, 3…) or endnote (i, ii, iii…, as word processors number them).
QString noteMark(int n, bool endnote);

// The text of a footnote's reference mark in a paragraph of `direction`, after the paragraph's
// text `before`. Writer sets a mark apart from the text around it, as a character of no direction:
// in a right-to-left paragraph, and after right-to-left words in a left-to-right one, the number is
// kept in a left-to-right isolate, so that two marks side by side, or a mark after digits or words
// of the other direction, stay separate numbers where the paragraph's order puts them. Other marks
// keep the bare number. Writer keeps a mark on the line of the word it follows: where a line could
// end before the number (after a full stop or a comma, say), a joiner that draws nothing comes
// before it.
QString markText(const QString &number, Qt::LayoutDirection direction, const QString &before);

// The number a mark's text shows, without what keeps it apart or on its line.
QString markNumber(QString text);

// Gives the footnote reference marks of a story the numbers of their order, 1 up, after an edit
// moved, removed or copied some: the change joins the edit's undo step. False when every mark had
// its number. Endnotes are numbered on their own. A mark is kept apart as its paragraph's
// direction and the text before it ask (markText); one an edit took its number or part of what
// keeps it apart from is removed whole.
bool numberFootnotes(QTextDocument *doc);

// A page number as a section writes it (PageNumberStyle): 4, IV, iv, D or d.
QString numberText(int n, int style);

// FieldSectionPages counts the pages of the section the field is drawn in.
enum FieldKind { FieldPage = 1, FieldNumPages = 2, FieldPageNumber = 3, FieldSectionPages = 4 };

// What the page fields of a page show, each as the page's section writes its numbers (as Writer
// writes the page count too): the page's number, the document's pages and the section's pages.
struct FieldNumbers {
    QString page, pages, sectionPages;
    QString text(int kind) const
    {
        return kind == FieldNumPages ? pages : kind == FieldSectionPages ? sectionPages : page;
    }
};

// The body is laid out once for all its pages, so each page field in it is one object character,
// drawn as the number of the page it lies on (or the page count). Headers and footers are drawn
// from a copy with the numbers put in (PageRenderer), so their fields are text.
constexpr int kPageFieldObject = QTextFormat::UserObject + 1;

class TextDocument;

class PageFieldObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit PageFieldObject(TextDocument &doc, QObject *parent = nullptr) : QObject(parent), m_doc(doc) {}
    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                    const QTextFormat &format) override;

    // The numbers the body's fields show while the page renderer draws a page; without them a
    // field shows the page it lies on as the one-section layout places it.
    void setNumbers(const FieldNumbers *numbers) { m_numbers = numbers; }

private:
    TextDocument &m_doc;
    const FieldNumbers *m_numbers = nullptr;
};

} // namespace wp
