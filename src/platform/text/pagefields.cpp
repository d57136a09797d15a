#include "pagefields.h"

#include "textdocument.h"
#include "textformats.h"
#include "units.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace wp {

namespace {

// The field's font sized in layout units (twips), as the painter is scaled to them.
QFont fieldFont(const QTextDocument *doc, const QTextFormat &format)
{
    QFont font = format.toCharFormat().font().resolve(doc->defaultFont());
    const qreal pt = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    font.setPixelSize(std::max(1, qRound(pt * kTwipsPerPoint)));
    return font;
}

} // namespace

QSizeF PageFieldObject::intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format)
{
    (void)posInDocument;
    // Room for the number as the file gave it (what the field showed where the file was saved),
    // one digit where it gave none: as wide as the number, as other word processors lay it out.
    const QFontMetricsF metrics(fieldFont(doc, format));
    const QString result = format.stringProperty(FieldResultProperty).trimmed();
    return QSizeF(metrics.horizontalAdvance(result.isEmpty() ? QStringLiteral("0") : result), metrics.ascent());
}

void PageFieldObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                                 const QTextFormat &format)
{
    (void)posInDocument;
    QString text;
    if (m_numbers) {
        text = m_numbers->text(format.intProperty(FieldProperty));
    } else {
        // The body is laid out on pages of the body's height, one under the other.
        const qreal height = m_doc.bodyPage().bodyHeight();
        const int page = std::clamp(int(rect.center().y() / height) + 1, 1, m_doc.pageCount());
        const int kind = format.intProperty(FieldProperty);
        text = QString::number(kind == FieldNumPages || kind == FieldSectionPages ? m_doc.pageCount() : page);
    }
    const QTextCharFormat cf = format.toCharFormat();
    painter->save();
    painter->setFont(fieldFont(doc, format));
    painter->setPen(cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color() : QColor(Qt::black));
    painter->drawText(QPointF(rect.left(), rect.bottom()), text);
    painter->restore();
}

QString noteMark(int n, bool endnote)
{
    return numberText(n, endnote ? PageNumberLowerRoman : PageNumberDecimal);
}

namespace {
constexpr char16_t kIsolateLeftToRight = 0x2066;
constexpr char16_t kIsolateEnd = 0x2069;
// Keeps a mark on the line of the character before it. Qt's line breaker parts a full stop or a
// comma from digits after it, as Writer does not part a mark from its word; the joiner draws
// nothing and, unlike a word joiner, takes no other font.
constexpr char16_t kJoiner = 0x200D;

// Whether a line may end between `before` and the number of the mark `mark`, where it starts.
bool breaksBefore(const QString &before, const QString &mark)
{
    if (before.isEmpty() || before.back().isSpace())
        return false;
    // The rules look no further back than the word before.
    qsizetype from = before.size();
    while (from > 0 && !before.at(from - 1).isSpace())
        --from;
    const QString word = before.sliced(from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, word + mark);
    const bool isolated = mark.startsWith(QChar(kIsolateLeftToRight));
    for (int at = int(word.size()); at <= int(word.size()) + (isolated ? 1 : 0); ++at) {
        finder.setPosition(at);
        if (finder.isAtBoundary())
            return true;
    }
    return false;
}

// Whether the last letter of `before` that has a direction, the numbers of kept-apart marks aside,
// is written right to left.
bool afterRightToLeft(const QString &before)
{
    int isolates = 0;
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        const QChar ch = before.at(i);
        if (ch == QChar(kIsolateEnd)) {
            ++isolates;
        } else if (ch == QChar(kIsolateLeftToRight)) {
            isolates = std::max(0, isolates - 1);
        } else if (isolates == 0) {
            const QChar::Direction d = ch.direction();
            if (d == QChar::DirL)
                return false;
            if (d == QChar::DirR || d == QChar::DirAL)
                return true;
        }
    }
    return false;
}
} // namespace

QString markText(const QString &number, Qt::LayoutDirection direction, const QString &before)
{
    // After right-to-left words a left-to-right paragraph's mark is kept apart too: a bare number
    // would be set in their order, before them.
    if (direction != Qt::RightToLeft && !afterRightToLeft(before))
        return breaksBefore(before, number) ? QChar(kJoiner) + number : number;
    const QString isolated = QChar(kIsolateLeftToRight) + number + QChar(kIsolateEnd);
    // The joiner goes inside the isolate: a line may end after the isolate's start.
    return breaksBefore(before, isolated) ? isolated.first(1) + QChar(kJoiner) + isolated.sliced(1) : isolated;
}

QString markNumber(QString text)
{
    for (const char16_t ch : {kIsolateLeftToRight, kIsolateEnd, kJoiner})
        text.remove(QChar(ch));
    return text;
}

QString numberText(int n, int style)
{
    if (n < 1 || style <= PageNumberDecimal || style > PageNumberLowerLetter ||
        ((style == PageNumberUpperRoman || style == PageNumberLowerRoman) && n > 3999))
        return QString::number(n);
    QString text;
    if (style == PageNumberUpperLetter || style == PageNumberLowerLetter) {
        // A to Z, then AA to ZZ, and so on, as word processors letter their pages.
        text = QString(std::min((n - 1) / 26 + 1, 100), QLatin1Char(char('a' + (n - 1) % 26)));
    } else {
        static const char *const ones[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
        static const char *const tens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
        static const char *const hundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
        text = QString(n / 1000, QLatin1Char('m')) + QLatin1String(hundreds[n / 100 % 10]) +
               QLatin1String(tens[n / 10 % 10]) + QLatin1String(ones[n % 10]);
    }
    return style == PageNumberUpperRoman || style == PageNumberUpperLetter ? text.toUpper() : text;
}

QTextCharFormat formatForTypedText(QTextCharFormat format)
{
    if (format.hasProperty(FootnoteProperty)) {
        for (const int p : {int(FootnoteProperty), int(FootnoteFormatsProperty), int(EndnoteProperty),
                            int(FootnoteParagraphsProperty), int(FootnoteNumberProperty), int(FootnoteLeadProperty),
                            int(QTextFormat::TextVerticalAlignment)})
            format.clearProperty(p);
        // Nor is it raised as a note's superscript mark is: it has the mark's own size.
        if (format.hasProperty(ScriptProperty))
            setScriptAndRaise(format, 0, format.intProperty(RaiseProperty), ownPointSize(format), QFont());
    }
    if (format.hasProperty(FieldProperty))
        format.clearProperty(FieldProperty);
    const int object = format.objectType();
    if (object == kPageFieldObject || object == kHiddenTextObject) {
        format.clearProperty(QTextFormat::ObjectType);
        format.clearProperty(FieldResultProperty);
        format.clearProperty(HiddenTextProperty);
    }
    return format;
}

bool numberFootnotes(QTextDocument *doc)
{
    struct Mark {
        int position, length;
        QTextCharFormat format;
        QString text; // empty: the mark is removed
    };
    std::vector<Mark> wrong;
    int footnotes = 0, endnotes = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // The paragraph's text before the mark, its marks as they are once put right: whether a
        // mark is kept with the character before it hangs on that.
        QString paragraph, before;
        int taken = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().hasProperty(FootnoteProperty))
                continue;
            if (paragraph.isEmpty())
                paragraph = b.text();
            const int at = f.position() - b.position();
            before += QStringView(paragraph).sliced(taken, at - taken);
            taken = at + f.length();
            const QString text = f.text();
            // Part of a kept-apart mark deleted, or its number: the whole mark goes, as a bare one
            // goes with its digit.
            const bool opens = text.startsWith(QChar(kIsolateLeftToRight));
            const bool closes = text.endsWith(QChar(kIsolateEnd));
            if (opens != closes || markNumber(text).isEmpty()) {
                wrong.push_back({f.position(), f.length(), f.charFormat(), QString()});
                continue;
            }
            const bool endnote = f.charFormat().boolProperty(EndnoteProperty);
            const QString expected = markText(noteMark(endnote ? ++endnotes : ++footnotes, endnote),
                                              b.blockFormat().layoutDirection(), before);
            if (text != expected)
                wrong.push_back({f.position(), f.length(), f.charFormat(), expected});
            before += expected;
        }
    }
    if (wrong.empty())
        return false;
    QTextCursor c(doc);
    c.joinPreviousEditBlock();
    for (auto it = wrong.crbegin(); it != wrong.crend(); ++it) {
        c.setPosition(it->position);
        c.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        if (it->text.isEmpty())
            c.removeSelectedText();
        else
            c.insertText(it->text, it->format);
    }
    c.endEditBlock();
    return true;
}

} // namespace wp
