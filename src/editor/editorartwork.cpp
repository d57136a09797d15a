#include "editorartwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace editor {

namespace {

constexpr int kSize = 32;

void sheet(QPainter &p, const QRectF &r)
{
    // A page with a folded corner.
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 7, r.top());
    path.lineTo(r.right(), r.top() + 7);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 7, r.top()), QPointF(r.right() - 7, r.top() + 7));
    p.drawLine(QPointF(r.right() - 7, r.top() + 7), QPointF(r.right(), r.top() + 7));
}

void lines(QPainter &p, const QRectF &r, int count)
{
    p.save();
    p.setPen(QPen(QColor(120, 120, 140), 1.5));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 4 + i * 4;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
    p.restore();
}

void draw(QPainter &p, const QString &key)
{
    const QPen ink(QColor(40, 40, 60), 1.6);
    p.setPen(ink);
    if (key == QLatin1String("new")) {
        sheet(p, QRectF(7, 3, 18, 26));
        lines(p, QRectF(7, 12, 18, 14), 3);
    } else if (key == QLatin1String("open")) {
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(3, 9, 24, 18));
        p.setBrush(QColor(250, 220, 120));
        QPolygonF flap({QPointF(7, 14), QPointF(30, 14), QPointF(26, 27), QPointF(3, 27)});
        p.drawPolygon(flap);
    } else if (key == QLatin1String("save")) {
        p.setBrush(QColor(70, 110, 190));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 210, 230));
        p.drawRect(QRectF(9, 18, 14, 10));
    } else if (key == QLatin1String("print")) {
        sheet(p, QRectF(9, 3, 14, 12));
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
        sheet(p, QRectF(4, 3, 15, 19));
        sheet(p, QRectF(13, 10, 15, 19));
    } else if (key == QLatin1String("paste")) {
        p.setBrush(QColor(180, 130, 70));
        p.drawRoundedRect(QRectF(4, 6, 20, 23), 2, 2);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(9, 3, 10, 6));
        sheet(p, QRectF(14, 13, 15, 16));
    } else if (key == QLatin1String("spellcheck")) {
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(1, 1, 30, 16), Qt::AlignCenter, QStringLiteral("ABC"));
        p.setPen(QPen(QColor(30, 150, 60), 3));
        p.drawPolyline(QPolygonF({QPointF(8, 22), QPointF(14, 28), QPointF(27, 15)}));
    } else if (key == QLatin1String("color")) {
        const QColor colors[] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(40, 80, 220), QColor(240, 200, 40)};
        p.setBrush(QColor(235, 215, 180));
        p.drawEllipse(QRectF(3, 5, 26, 22));
        for (int i = 0; i < 4; ++i) {
            p.setBrush(colors[i]);
            p.drawEllipse(QRectF(7 + i * 5, 9 + (i % 2) * 6, 6, 6));
        }
    }
}

} // namespace

QIcon toolbarIcon(const QString &key)
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, key);
    p.end();
    return QIcon(pm);
}

} // namespace editor
