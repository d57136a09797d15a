#include "pagefields.h"

#include "textdocument.h"
#include "units.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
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
    // Room for the number as the file gave it, and for two digits at least.
    const QFontMetricsF metrics(fieldFont(doc, format));
    const QString result = format.stringProperty(FieldResultProperty);
    const qreal width = std::max(metrics.horizontalAdvance(result), metrics.horizontalAdvance(QStringLiteral("00")));
    return QSizeF(width, metrics.ascent());
}

void PageFieldObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
                                 const QTextFormat &format)
{
    (void)posInDocument;
    // The body is laid out on pages of the body's height, one under the other.
    const qreal height = m_doc.bodyPage().bodyHeight();
    const int page = std::clamp(int(rect.center().y() / height) + 1, 1, m_doc.pageCount());
    const int number = format.intProperty(FieldProperty) == FieldNumPages ? m_doc.pageCount() : page;
    const QTextCharFormat cf = format.toCharFormat();
    painter->save();
    painter->setFont(fieldFont(doc, format));
    painter->setPen(cf.hasProperty(QTextFormat::ForegroundBrush) ? cf.foreground().color() : QColor(Qt::black));
    painter->drawText(QPointF(rect.left(), rect.bottom()), QString::number(number));
    painter->restore();
}

bool numberFootnotes(QTextDocument *doc)
{
    struct Mark {
        int position, length;
        QTextCharFormat format;
        QString number;
    };
    std::vector<Mark> wrong;
    int number = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().hasProperty(FootnoteProperty))
                continue;
            const QString expected = QString::number(++number);
            if (f.text() != expected)
                wrong.push_back({f.position(), f.length(), f.charFormat(), expected});
        }
    if (wrong.empty())
        return false;
    QTextCursor c(doc);
    c.joinPreviousEditBlock();
    for (auto it = wrong.crbegin(); it != wrong.crend(); ++it) {
        c.setPosition(it->position);
        c.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        c.insertText(it->number, it->format);
    }
    c.endEditBlock();
    return true;
}

} // namespace wp
