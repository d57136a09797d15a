#include "editorartwork.h"

#include "platform/runtime/toolbarpictures.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace editor {

namespace {

constexpr int kSize = 32;

void lines(QPainter &p, const QRectF &r, int count)
{
    p.save();
    p.setPen(QPen(rt::toolbarFaintInk(), 1.5));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + 4 + i * 4;
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    }
    p.restore();
}

void draw(QPainter &p, const QString &key)
{
    const QPen ink(rt::toolbarInk(), 1.6);
    p.setPen(ink);
    if (key == QLatin1String("new")) {
        rt::drawPage(p, QRectF(7, 3, 18, 26), rt::PageFold::Fixed);
        lines(p, QRectF(7, 12, 18, 14), 3);
    } else if (key == QLatin1String("spellcheck")) {
        rt::drawCommonPicture(p, QStringLiteral("spell"), rt::PageFold::Fixed);
    } else if (key == QLatin1String("color")) {
        rt::drawCommonPicture(p, QStringLiteral("palette"), rt::PageFold::Fixed);
    } else if (key != QLatin1String("spell") && key != QLatin1String("palette")) { // the sheet windows' names
        rt::drawCommonPicture(p, key, rt::PageFold::Fixed);
    }
}

} // namespace

QIcon toolbarIcon(const QString &key)
{
    // Each picture is drawn once and shared by every document window: a fresh pixmap per window
    // would leave its own copies in Qt's picture cache.
    static QHash<QString, QIcon> drawn;
    // The pictures go with the application, before the program's statics.
    static const bool cleared = [] {
        qAddPostRoutine([] { drawn.clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    // Drawn again in the ink of a palette that has changed.
    const QString name = key + QLatin1Char('/') + rt::toolbarInk().name();
    if (const auto it = drawn.constFind(name); it != drawn.constEnd())
        return it.value();
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, key);
    p.end();
    const QIcon icon(pm);
    drawn.insert(name, icon);
    return icon;
}

} // namespace editor
