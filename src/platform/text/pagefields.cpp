#include "pagefields.h"

#include "textdocument.h"
#include "units.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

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

} // namespace wp
