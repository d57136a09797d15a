#include "toolbarpictures.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace rt {

QColor toolbarInk()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

QColor toolbarFaintInk()
{
    const QColor ink = toolbarInk(), back = QApplication::palette().color(QPalette::Button);
    return QColor((ink.red() * 3 + back.red() * 2) / 5, (ink.green() * 3 + back.green() * 2) / 5,
                  (ink.blue() * 3 + back.blue() * 2) / 5);
}

void drawPage(QPainter &p, const QRectF &r, PageFold fold)
{
    const qreal f = fold == PageFold::Fixed ? 7 : r.width() / 3;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - f, r.top());
    path.lineTo(r.right(), r.top() + f);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - f, r.top()), QPointF(r.right() - f, r.top() + f));
    p.drawLine(QPointF(r.right() - f, r.top() + f), QPointF(r.right(), r.top() + f));
}

bool drawCommonPicture(QPainter &p, const QString &key, PageFold fold)
{
    if (key == QLatin1String("open")) {
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(3, 9, 24, 18));
        p.setBrush(QColor(250, 220, 120));
        p.drawPolygon(QPolygonF({QPointF(7, 14), QPointF(30, 14), QPointF(26, 27), QPointF(3, 27)}));
    } else if (key == QLatin1String("save")) {
        p.setBrush(QColor(70, 110, 190));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 210, 230));
        p.drawRect(QRectF(9, 18, 14, 10));
    } else if (key == QLatin1String("print")) {
        drawPage(p, QRectF(9, 3, 14, 12), fold);
        p.setBrush(QColor(170, 170, 180));
        p.drawRoundedRect(QRectF(3, 13, 26, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 20, 16, 9));
    } else if (key == QLatin1String("cut")) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 19, 8, 8));
        p.drawEllipse(QRectF(19, 19, 8, 8));
        p.drawLine(QPointF(11, 20), QPointF(22, 4));
        p.drawLine(QPointF(21, 20), QPointF(10, 4));
    } else if (key == QLatin1String("copy")) {
        drawPage(p, QRectF(4, 3, 15, 19), fold);
        drawPage(p, QRectF(13, 10, 15, 19), fold);
    } else if (key == QLatin1String("paste")) {
        p.setBrush(QColor(180, 130, 70));
        p.drawRoundedRect(QRectF(4, 6, 20, 23), 2, 2);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(9, 3, 10, 6));
        drawPage(p, QRectF(14, 13, 15, 16), fold);
    } else if (key == QLatin1String("spell")) {
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(1, 1, 30, 16), Qt::AlignCenter, QStringLiteral("ABC"));
        p.setPen(QPen(QColor(30, 150, 60), 3));
        p.drawPolyline(QPolygonF({QPointF(8, 22), QPointF(14, 28), QPointF(27, 15)}));
    } else if (key == QLatin1String("palette")) {
        const QColor colors[] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(40, 80, 220), QColor(240, 200, 40)};
        p.setBrush(QColor(235, 215, 180));
        p.drawEllipse(QRectF(3, 5, 26, 22));
        for (int i = 0; i < 4; ++i) {
            p.setBrush(colors[i]);
            p.drawEllipse(QRectF(7 + i * 5, 9 + (i % 2) * 6, 6, 6));
        }
    } else {
        return false;
    }
    return true;
}

} // namespace rt
