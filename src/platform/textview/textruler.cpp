#include "textruler.h"

#include "platform/text/paragraphformats.h"
#include "platform/text/textdocument.h"
#include "platform/text/units.h"
#include "textcontrol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

namespace wp {

TextRuler::TextRuler(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

QSize TextRuler::sizeHint() const
{
    return QSize(400, fontMetrics().height() + 12);
}

void TextRuler::attach(TextControl *control)
{
    m_control = control;
    update();
}

void TextRuler::setMeasurementUnit(int unit)
{
    m_unit = std::clamp(unit, 0, 2);
    update();
}

qreal TextRuler::twipsToX(int twips) const
{
    if (!m_control)
        return 0;
    const QPoint origin =
        m_control->viewport()->mapTo(m_control->window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    const RulerColumn at = m_control->rulerColumn();
    return origin.x() + m_control->pageLeft(at.page) + (at.left + twips) * m_control->scale();
}

void TextRuler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_control)
        return;
    const qreal s = m_control->scale();
    // The page and column of the caret: a section's own page and columns measure from their own
    // margins.
    const RulerColumn at = m_control->rulerColumn();
    const int left = at.left;
    const int width = at.pageWidth;
    const int bodyWidth = at.width;
    // The text area in the palette's base, the margins a fifth of the way from the base to the
    // text colour: set apart from the text area in a light palette and in a dark one (where the
    // base and its mid shade may be all but the same). The numbers and marks are in the text
    // colour, which reads on both.
    const QPalette &pal = palette();
    const QColor ink = pal.color(QPalette::Text);
    const QColor base = pal.color(QPalette::Base);
    const auto toward = [](int from, int to) { return from + (to - from) / 5; };
    const QColor margin(toward(base.red(), ink.red()), toward(base.green(), ink.green()),
                        toward(base.blue(), ink.blue()));
    const qreal x0 = twipsToX(-left);
    p.fillRect(QRectF(x0, 2, width * s, height() - 4), margin);
    p.fillRect(QRectF(twipsToX(0), 2, bodyWidth * s, height() - 4), pal.base());
    // Ticks: a labelled mark every unit, small marks between.
    const double unitTwips = m_unit == Millimetres ? 56.6929 * 10 : (m_unit == Centimetres ? 566.929 : 1440.0);
    const int sub = m_unit == Inches ? 8 : 10;
    p.setPen(ink);
    QFont f = font();
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.8));
    p.setFont(f);
    for (int i = 0;; ++i) {
        const double tw = i * unitTwips / sub;
        if (tw > width)
            break;
        const qreal x = x0 + tw * s;
        const int major = i % sub == 0;
        const int half = i % (sub / 2) == 0;
        const int len = major ? height() / 2 : (half ? height() / 3 : height() / 5);
        p.drawLine(QPointF(x, height() - 2), QPointF(x, height() - 2 - len));
        if (major && i > 0) {
            const int n = i / sub * (m_unit == Millimetres ? 10 : 1);
            p.drawText(QPointF(x + 2, f.pointSizeF() + 3), QString::number(n));
        }
    }
    // Indents and tabs of the caret's paragraph.
    const QTextBlockFormat bf = m_control->textCursor().blockFormat();
    const qreal li = twipsToX(leftIndent(bf));
    const qreal fi = twipsToX(leftIndent(bf) + firstIndent(bf));
    const qreal ri = twipsToX(bodyWidth - rightIndent(bf));
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    const qreal b = height() - 2;
    p.drawPolygon(QPolygonF({QPointF(li - 4, b), QPointF(li + 4, b), QPointF(li, b - 5)}));
    p.drawPolygon(QPolygonF({QPointF(fi - 4, 2), QPointF(fi + 4, 2), QPointF(fi, 7)}));
    p.drawPolygon(QPolygonF({QPointF(ri - 4, b), QPointF(ri + 4, b), QPointF(ri, b - 5)}));
    p.setPen(QPen(ink, 2));
    // A right-to-left paragraph's stops are measured from the right margin, and the text after a
    // stop runs from it the other way: its mark is turned round.
    const bool rightToLeft = bf.layoutDirection() == Qt::RightToLeft;
    for (const QTextOption::Tab &t : marginTabs(bf)) {
        const int twips = pxToTwips(t.position);
        const qreal x = twipsToX(rightToLeft ? bodyWidth - twips : twips);
        const qreal hook = (t.type == QTextOption::RightTab && !isDecimalTab(t) ? -5 : 5) * (rightToLeft ? -1 : 1);
        p.drawLine(QPointF(x, b - 6), QPointF(x, b));
        p.drawLine(QPointF(x, b), QPointF(x + hook, b));
    }
    if (m_drag != NoDrag) {
        p.setPen(QPen(ink, 1, Qt::DotLine));
        p.drawLine(QPointF(m_dragX, 0), QPointF(m_dragX, height()));
    }
}

int TextRuler::xToTwips(qreal x) const
{
    return m_control ? qRound((x - twipsToX(0)) / m_control->scale()) : 0;
}

void TextRuler::mousePressEvent(QMouseEvent *event)
{
    if (!m_control || m_control->editMode() != EditNormal || event->button() != Qt::LeftButton)
        return;
    const qreal x = event->position().x();
    const bool upper = event->position().y() < height() / 2;
    const QTextBlockFormat bf = m_control->textCursor().blockFormat();
    const int bodyWidth = m_control->rulerColumn().width;
    // The indent markers are dragged; the first-line marker sits above, the others below.
    const qreal li = twipsToX(leftIndent(bf));
    const qreal fi = twipsToX(leftIndent(bf) + firstIndent(bf));
    const qreal ri = twipsToX(bodyWidth - rightIndent(bf));
    if (upper && std::abs(x - fi) <= 5)
        m_drag = DragFirst;
    else if (!upper && std::abs(x - li) <= 5)
        m_drag = DragLeft;
    else if (!upper && std::abs(x - ri) <= 5)
        m_drag = DragRight;
    if (m_drag != NoDrag) {
        m_dragX = x;
        return;
    }
    // A click elsewhere on the text area sets a left tab there in the caret's paragraphs, measured
    // from the margin the paragraph starts from.
    const int twips = bf.layoutDirection() == Qt::RightToLeft ? bodyWidth - xToTwips(x) : xToTwips(x);
    if (twips <= 0 || twips >= bodyWidth)
        return;
    const int count = int(marginTabs(bf).size());
    if (count >= kTabSlots)
        return;
    m_control->setTabCurrent(count + 1);
    m_control->setTabPos(twips);
    m_control->setTabType(TabLeft);
    update();
}

void TextRuler::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == NoDrag)
        return;
    m_dragX = event->position().x();
    update();
}

void TextRuler::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == NoDrag || !m_control)
        return;
    const Drag drag = m_drag;
    m_drag = NoDrag;
    const int bodyWidth = m_control->rulerColumn().width;
    const int at = std::clamp(xToTwips(event->position().x()), 0, bodyWidth - 144);
    const QTextBlockFormat bf = m_control->textCursor().blockFormat();
    const int first = leftIndent(bf) + firstIndent(bf);
    if (drag == DragLeft) {
        // The first line stays where it is; the others follow the marker.
        m_control->setIndentLeft(at);
        m_control->setIndentFirstLine(first - at);
    } else if (drag == DragFirst) {
        m_control->setIndentFirstLine(at - leftIndent(bf));
    } else {
        m_control->setIndentRight(std::max(0, bodyWidth - at));
    }
    update();
}

} // namespace wp
