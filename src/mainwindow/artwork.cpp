/*
 * Paints the start screen's three picture pages, the toolbar icons, the program icon and the
 * workspace shade with QPainter into pixmaps. Each page is laid out in fixed design units and
 * drawn at the factor from startPictureScale; startPicture chooses a page by its name in any
 * letter case. Small helpers draw the shared parts: a title band, captions under tiles, a folded
 * document, a building, a star, a pictured window with its menu bar and a figure with a speech
 * bubble. Words, lines and backgrounds take the application palette's colours at the moment of
 * drawing, so a light or a dark palette gives matching pages; only the pictures' fills keep their
 * own colours.
 */
#include "artwork.h"

#include "platform/runtime/toolbarpictures.h"

#include <QApplication>
#include <QFontInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>
#include <QtMath>
#include <cmath>

namespace mainwindow {

namespace {

// The pictures' own fills.
const QColor navy(28, 58, 110);
const QColor gold(236, 178, 40);

// The pages' paper(), words and lines, and the title band, are the palette's: its text field's
// pair, its highlight pair and its window pair, so that the pages read alike in a light and a
// dark palette. Only the pictures' fills keep colours of their own.
QColor role(QPalette::ColorRole r)
{
    // The palette is read on every call, so a page drawn after a palette change uses the new
    // colours.
    return QApplication::palette().color(r);
}
QColor paper()
{
    return role(QPalette::Base);
}
QColor ink()
{
    return role(QPalette::Text);
}
// `from` moved the fraction `t` of the way to `to`.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    // Each channel moves in a straight line: a red of 1.0 moving toward 0.0 with t = 0.1 becomes
    // 0.9. The result is opaque whatever the inputs' alpha.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}
// A box set off on the paper(), tinted toward the highlight.
QColor boxFill()
{
    return mix(paper(), role(QPalette::Highlight), 0.1);
}

// The application's face at a size in points of the design (the page's painter scales it with the
// picture).
QFont face(qreal points, bool bold = false)
{
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void titleBand(QPainter &p, int width, int height, const QString &title, const QString &sub)
{
    // The band runs from a darker shade of the highlight at the left edge to the plain highlight
    // at the right.
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, role(QPalette::Highlight).darker(150));
    g.setColorAt(1, role(QPalette::Highlight));
    p.fillRect(0, 0, width, height, g);
    p.setPen(role(QPalette::HighlightedText));
    p.setFont(face(20, true));
    // The title takes the upper half and the subtitle the lower half: with a height of 86, the
    // title's box starts at y 8 and is 49 high, and the subtitle's starts at y 51 and is 31 high.
    p.drawText(QRect(20, 8, width - 40, height / 2 + 6), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(face(11));
    p.drawText(QRect(22, height / 2 + 8, width - 44, height / 2 - 12), Qt::AlignLeft | Qt::AlignVCenter, sub);
}

void caption(QPainter &p, const QRect &r, const QString &text)
{
    // The application's font at its own size, as a label under the tile would show it: the page
    // is drawn larger for a larger font, and its painter enlarges the caption with it.
    QFont f = QApplication::font();
    f.setBold(true);
    // The size is divided by the painter's horizontal scale, so the text appears at the font's
    // real size after scaling: a 12-point font at scale 1.2 is set at 10 design points.
    f.setPointSizeF(QFontInfo(f).pointSizeF() / p.worldTransform().m11());
    // The caption box is 160 wide, centred under the tile, starting 8 below the tile's bottom and
    // 60 high.
    const QRect box(r.center().x() - 80, r.bottom() + 8, 160, 60);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // A large font is made smaller until the whole caption fits under its tile.
    for (qreal size = f.pointSizeF(); size > 6; size -= 0.5) {
        f.setPointSizeF(size);
        const QRect needed = QFontMetrics(f).boundingRect(box, flags, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
    }
    p.setFont(f);
    p.setPen(ink());
    // "&" marks the tile's access key, underlined as on a button.
    p.drawText(box, flags, text);
}

void document(QPainter &p, const QRectF &r, const QColor &accent)
{
    QPainterPath page;
    // The folded corner takes a quarter of the width. For the 15-by-20 icon page at y 2, the fold
    // is 3.75, so the single ruled line falls at y 11.75; the next one, at 18.75, is not below 16.
    const qreal fold = r.width() * 0.25;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(ink(), 1.5));
    // The page itself stays white in any palette; only its outline follows the ink.
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setPen(QPen(accent, 2));
    for (qreal y = r.top() + fold + 6; y < r.bottom() - 6; y += 7)
        p.drawLine(QPointF(r.left() + 7, y), QPointF(r.right() - 7, y));
}

void building(QPainter &p, const QRectF &r, const QColor &wall, bool open)
{
    p.setPen(QPen(ink(), 1.5));
    p.setBrush(wall);
    // The walls fill the lower 70% of the area, set in 6 from each side, and the roof spans the
    // full width from the walls' top up to the area's top.
    const QRectF body(r.left() + 6, r.top() + r.height() * 0.3, r.width() - 12, r.height() * 0.7);
    p.drawRect(body);
    QPolygonF roof;
    roof << QPointF(r.left(), body.top()) << QPointF(r.center().x(), r.top()) << QPointF(r.right(), body.top());
    p.setBrush(QColor(170, 60, 50));
    p.drawPolygon(roof);
    // An open building has lit yellow windows; a closed one has blue-grey windows.
    p.setBrush(open ? QColor(255, 230, 140) : QColor(120, 150, 190));
    // Each window is a fifth of the walls' width square, and the door is one such width wide and
    // 1.7 widths tall, centred on the bottom.
    const qreal w = body.width() / 5;
    p.drawRect(QRectF(body.left() + w * 0.6, body.top() + 8, w, w));
    p.drawRect(QRectF(body.right() - w * 1.6, body.top() + 8, w, w));
    p.setBrush(QColor(110, 70, 40));
    p.drawRect(QRectF(body.center().x() - w / 2, body.bottom() - w * 1.7, w, w * 1.7));
}

void star(QPainter &p, const QPointF &c, qreal outer, qreal inner, const QColor &fill)
{
    QPolygonF s;
    // The ten points are 36 degrees apart and start straight up at -π/2, alternating between the
    // outer radius (even i) and the inner radius (odd i).
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rad = i % 2 ? inner : outer;
        s << QPointF(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
    }
    p.setPen(QPen(ink(), 1.2));
    p.setBrush(fill);
    p.drawPolygon(s);
}

void menuBarWindow(QPainter &p, const QRect &r, bool arrow)
{
    // The pictured window in the palette's window colours, its title bar in the highlight's.
    p.setPen(QPen(ink(), 1.5));
    p.setBrush(role(QPalette::Window));
    p.drawRect(r);
    // The title bar is 20 high, drawn inside the window's outline.
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 1, 20), role(QPalette::Highlight).darker(130));
    p.setPen(role(QPalette::HighlightedText));
    p.setFont(face(8, true));
    p.drawText(QRect(r.left() + 6, r.top() + 1, 200, 20), Qt::AlignVCenter, QStringLiteral("Quorvin"));
    p.setFont(face(8));
    const char *items[] = {"File", "Utilities", "Checklist", "Create/Edit Plan", "Tax Docs", "Help"};
    int x = r.left() + 6;
    QRect target;
    for (const char *item : items) {
        const QString t = QString::fromLatin1(item);
        // Each menu name gets its text width plus 12, and the names follow each other from the
        // left.
        const int w = p.fontMetrics().horizontalAdvance(t) + 12;
        const QRect ir(x, r.top() + 22, w, 18);
        // Only the chosen name is highlighted, and its box becomes the arrow's target.
        const bool chosen = t == QLatin1String("Create/Edit Plan");
        if (chosen) {
            p.fillRect(ir, role(QPalette::Highlight));
            target = ir;
        }
        p.setPen(role(chosen ? QPalette::HighlightedText : QPalette::WindowText));
        p.drawText(ir, Qt::AlignCenter, t);
        x += w;
    }
    // The arrow is drawn only when asked for and when the chosen name was found. Its tip sits 4
    // below the name, its tail 60 to the right and 60 down, and two short strokes form the head.
    if (arrow && target.isValid()) {
        p.setPen(QPen(QColor(200, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        const QPointF tip(target.center().x(), target.bottom() + 4);
        const QPointF tail(tip.x() + 60, tip.y() + 60);
        p.drawLine(tail, tip);
        p.drawLine(tip, tip + QPointF(2, 16));
        p.drawLine(tip, tip + QPointF(16, 4));
    }
}

void speechFigure(QPainter &p, const QRect &r, const QString &says)
{
    // A figure at the left, its speech bubble filling the rest of the area.
    p.setPen(QPen(ink(), 2));
    p.setBrush(QColor(250, 215, 170));
    const QPointF head(r.left() + 30, r.top() + 28);
    p.drawEllipse(head, 14, 14);
    p.setBrush(navy);
    p.drawRoundedRect(QRectF(r.left() + 14, r.top() + 46, 32, 50), 8, 8);
    QRectF bubble(r.left() + 66, r.top() + 6, r.width() - 72, r.height() - 24);
    p.setBrush(boxFill());
    QPainterPath path;
    path.addRoundedRect(bubble, 14, 14);
    QPolygonF tail;
    tail << QPointF(bubble.left() + 2, bubble.center().y() - 8) << QPointF(r.left() + 48, r.top() + 34)
         << QPointF(bubble.left() + 2, bubble.center().y() + 8);
    path.addPolygon(tail);
    // Simplifying merges the bubble and its tail into one outline, so no line is drawn where they
    // join.
    p.drawPath(path.simplified());
    p.setPen(ink());
    p.setFont(face(10, true));
    p.drawText(bubble.adjusted(12, 8, -12, -8), Qt::AlignCenter | Qt::TextWordWrap, says);
}

QPixmap start1(qreal scale)
{
    // Rounding up lets the pixmap cover the scaled page: at scale 1.25 it is 750 by 614, since 491
    // × 1.25 is 613.75.
    QPixmap pm(qCeil(600 * scale), qCeil(491 * scale));
    pm.fill(paper());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on, every coordinate is in design units.
    p.scale(scale, scale);
    titleBand(p, 600, 86, QStringLiteral("Welcome to Quorvin"), QStringLiteral("Choose how you would like to begin."));
    const QRect existing(82, 129, 92, 89), fresh(263, 134, 98, 87), last(456, 136, 93, 88);
    const QRect list(87, 299, 82, 102), news(279, 299, 84, 104), help(470, 303, 57, 97);
    building(p, existing.adjusted(6, 6, -6, -4), QColor(210, 200, 170), true);
    caption(p, existing, QStringLiteral("New plan for an &existing business"));
    building(p, fresh.adjusted(8, 10, -8, -4), QColor(225, 225, 225), false);
    star(p, QPointF(fresh.right() - 12, fresh.top() + 14), 14, 6, gold);
    caption(p, fresh, QStringLiteral("New plan for a &new business"));
    document(p, QRectF(last.adjusted(14, 4, -26, -8)), navy);
    p.setBrush(Qt::white);
    p.setPen(QPen(ink(), 1.5));
    const QPointF clock(last.right() - 24, last.bottom() - 24);
    p.drawEllipse(clock, 18, 18);
    p.drawLine(clock, clock + QPointF(0, -12));
    p.drawLine(clock, clock + QPointF(9, 0));
    caption(p, last, QStringLiteral("The &last plan you edited"));
    // Three cards are stacked, each 5 further right and 18 further down, with shifting colours.
    for (int i = 0; i < 3; ++i) {
        const QRectF f(list.left() + 6 + i * 5, list.top() + 20 + i * 18, list.width() - 22, list.height() - 58);
        p.setPen(QPen(ink(), 1.5));
        p.setBrush(QColor(240, 200 - i * 20, 90 + i * 10));
        p.drawRoundedRect(f, 4, 4);
    }
    caption(p, list, QStringLiteral("Your &plans"));
    star(p, QPointF(news.center().x(), news.center().y() - 6), 38, 18, gold);
    p.setPen(navy);
    p.setFont(face(9, true));
    p.drawText(QRectF(news.left(), news.center().y() - 16, news.width(), 20), Qt::AlignCenter, QStringLiteral("NEW"));
    caption(p, news, QStringLiteral("&What's new"));
    p.setPen(QPen(ink(), 1.5));
    p.setBrush(navy);
    p.drawRoundedRect(QRectF(help.adjusted(4, 6, -4, -6)), 6, 6);
    p.setPen(Qt::white);
    p.setFont(face(30, true));
    p.drawText(help, Qt::AlignCenter, QStringLiteral("?"));
    caption(p, help, QStringLiteral("&Help"));
    return pm;
}

QPixmap newplan(qreal scale)
{
    // This page and lastedit are 650 by 532, the size startPictureScale makes room for.
    QPixmap pm(qCeil(650 * scale), qCeil(532 * scale));
    pm.fill(paper());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Unlike titleBand's two lines, this band's second line is text with a button in the middle of
    // it.
    QLinearGradient g(0, 0, 650, 0);
    g.setColorAt(0, role(QPalette::Highlight).darker(150));
    g.setColorAt(1, role(QPalette::Highlight));
    p.fillRect(0, 0, 650, 104, g);
    p.setPen(role(QPalette::HighlightedText));
    p.setFont(face(18, true));
    p.drawText(QRect(20, 10, 610, 44), Qt::AlignCenter, QStringLiteral("Your new plan is ready!"));
    p.setFont(face(11));
    // The right-aligned words end at x 316, the button spans 321 to 435 and "menu." starts at 440,
    // so the line reads as one sentence.
    p.drawText(QRect(20, 66, 296, 25), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Start writing from the"));
    // The menu's name, where a click closes this window: a button on the band.
    p.setBrush(role(QPalette::Button));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRect(321, 66, 114, 25), 5, 5);
    p.setPen(role(QPalette::ButtonText));
    p.setFont(face(8, true));
    p.drawText(QRect(321, 66, 114, 25), Qt::AlignCenter, QStringLiteral("Create/Edit Plan"));
    p.setPen(role(QPalette::HighlightedText));
    p.setFont(face(11));
    p.drawText(QRect(440, 66, 190, 25), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("menu."));
    menuBarWindow(p, QRect(40, 130, 400, 200), true);
    p.setPen(ink());
    p.setFont(face(10));
    p.drawText(QRect(460, 140, 170, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("The Create/Edit Plan menu follows the outline of a business plan. Each section "
                              "offers its instructions, an example and your own copy to open and edit."));
    speechFigure(p, QRect(250, 402, 293, 110),
                 QStringLiteral("Close this window and go to the Create/Edit Plan menu!"));
    return pm;
}

QPixmap lastedit(qreal scale)
{
    QPixmap pm(qCeil(650 * scale), qCeil(532 * scale));
    pm.fill(paper());
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    titleBand(p, 650, 96, QStringLiteral("Welcome back!"),
              QStringLiteral("Your plan is open. Here are three ways to carry on."));
    p.setPen(ink());
    p.setFont(face(10, true));
    p.drawText(QRect(40, 110, 560, 20), Qt::AlignLeft,
               QStringLiteral("1. Pick a section from the Create/Edit Plan menu"));
    menuBarWindow(p, QRect(40, 136, 520, 196), true);
    // The spot at the lower right of the pictured window closes this one.
    p.setPen(QPen(role(QPalette::ButtonText), 1));
    p.setBrush(role(QPalette::Button));
    p.drawRoundedRect(QRect(498, 300, 46, 20), 3, 3);
    p.setFont(face(8));
    p.drawText(QRect(498, 300, 46, 20), Qt::AlignCenter, QStringLiteral("Close"));
    // 2. The last document: a pot of gold.
    p.setPen(QPen(ink(), 1.5));
    p.setBrush(boxFill());
    p.drawRoundedRect(QRect(30, 352, 260, 170), 10, 10);
    p.setPen(ink());
    p.setFont(face(10, true));
    p.drawText(QRect(40, 358, 240, 60), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("2. Open the last document you edited"));
    const QRect pot(107, 424, 103, 95);
    // Five coins above the pot, every second one raised by 6.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(gold);
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.drawEllipse(QPointF(pot.left() + 24 + i * 14, pot.top() + 26 - (i % 2) * 6), 10, 6);
    }
    p.setBrush(QColor(50, 50, 56));
    p.setPen(QPen(ink(), 1.5));
    p.drawEllipse(QRectF(pot.left() + 10, pot.top() + 28, pot.width() - 20, pot.height() - 32));
    p.drawRoundedRect(QRectF(pot.left() + 6, pot.top() + 26, pot.width() - 12, 10), 4, 4);
    // 3. The checklist box.
    const QRect box(306, 372, 307, 148);
    p.setBrush(boxFill());
    p.drawRoundedRect(box, 10, 10);
    p.setFont(face(10, true));
    p.drawText(box.adjusted(12, 8, -12, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("3. Reach any section of your plan through the checklist"));
    p.setFont(face(9));
    const char *rows[] = {"Cover Sheet", "Executive Summary", "Organizational Plan"};
    for (int i = 0; i < 3; ++i) {
        const int y = box.top() + 60 + i * 24;
        p.setBrush(paper());
        p.drawRect(box.left() + 20, y, 14, 14);
        // Only the first box gets a tick.
        if (i == 0) {
            p.setPen(QPen(QColor(30, 130, 60), 2.5));
            p.drawLine(box.left() + 22, y + 7, box.left() + 27, y + 12);
            p.drawLine(box.left() + 27, y + 12, box.left() + 34, y + 1);
            // The pen goes back to the ink, so the later boxes and all the labels are drawn in it.
            p.setPen(QPen(ink(), 1.5));
        }
        p.drawText(QRect(box.left() + 44, y - 2, 240, 18), Qt::AlignVCenter, QString::fromLatin1(rows[i]));
    }
    return pm;
}

} // namespace

qreal startPictureScale()
{
    // The pages are laid out for a font of up to 10 points; a larger one enlarges them by as
    // much, as far as the screen has room for the largest page and the window's buttons.
    const qreal points = QFontInfo(QApplication::font()).pointSizeF();
    // A font of 10 points or less gives 1; a 12-point font gives 1.2.
    qreal scale = std::max(1.0, points / 10.0);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        // On a screen with 1366 by 768 free, the limits are 1.996 and 1.227, so a 12-point font
        // keeps 1.2. The factor never drops below 1, even on a small screen.
        scale = std::min(scale, std::max(1.0, std::min(room.width() * 0.95 / 650, room.height() * 0.85 / 532)));
    }
    return scale;
}

QPixmap startPicture(const QString &page, qreal scale)
{
    // A name that is not known gives a null pixmap.
    if (page.compare(QLatin1String("start1"), Qt::CaseInsensitive) == 0)
        return start1(scale);
    if (page.compare(QLatin1String("newplan"), Qt::CaseInsensitive) == 0)
        return newplan(scale);
    if (page.compare(QLatin1String("lastedit"), Qt::CaseInsensitive) == 0)
        return lastedit(scale);
    return QPixmap();
}

QIcon toolbarIcon(const QString &key)
{
    // An unknown key gives a fully transparent 24-by-24 icon.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Lines in the toolbar's ink, as the other windows' toolbar pictures.
    p.setPen(QPen(rt::toolbarInk(), 1.2));
    if (key == QLatin1String("openplan")) {
        p.setBrush(gold);
        p.drawRect(QRectF(2, 7, 20, 14));
        p.drawRect(QRectF(2, 4, 8, 4));
    } else if (key == QLatin1String("newplan5")) {
        document(p, QRectF(4, 2, 15, 20), navy);
        star(p, QPointF(18, 6), 6, 2.5, gold);
    } else if (key == QLatin1String("printplan")) {
        p.setBrush(QColor(200, 200, 205));
        p.drawRect(QRectF(2, 9, 20, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3, 12, 7));
        p.drawRect(QRectF(6, 15, 12, 7));
    } else if (key == QLatin1String("spreadsheet")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2, 3, 20, 18));
        for (int x = 8; x < 22; x += 6)
            p.drawLine(x, 3, x, 21);
        for (int y = 8; y < 21; y += 5)
            p.drawLine(2, y, 22, y);
        p.fillRect(QRectF(2.5, 3.5, 19.5, 4.5), QColor(60, 140, 80));
    } else if (key == QLatin1String("useeditor")) {
        document(p, QRectF(3, 2, 15, 20), QColor(90, 90, 100));
        p.setPen(QPen(QColor(170, 60, 50), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 19), QPointF(21, 8));
    } else if (key == QLatin1String("options")) {
        p.setBrush(QColor(150, 155, 165));
        // A star with close inner and outer radii (7 and 10) and a white hub reads as a cog.
        star(p, QPointF(12, 12), 10, 7, QColor(150, 155, 165));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
    } else if (key == QLatin1String("research")) {
        p.setBrush(QColor(120, 180, 230));
        // A globe: a disc, a narrow ellipse as a meridian and a line as the equator.
        p.drawEllipse(QPointF(12, 12), 10, 10);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(7, 2, 10, 20));
        p.drawLine(2, 12, 22, 12);
    } else if (key == QLatin1String("amortize")) {
        p.setBrush(QColor(240, 240, 230));
        p.drawRect(QRectF(4, 2, 16, 20));
        p.fillRect(QRectF(6, 4, 12, 5), QColor(60, 90, 60));
        // A three-by-three keypad under a dark display.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(6 + c * 4.3, 11 + r * 3.6, 3, 2.6));
    } else if (key == QLatin1String("wizard")) {
        // A thicker pen with round caps for the wand, which ends in a star.
        p.setPen(QPen(rt::toolbarInk(), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 21), QPointF(15, 10));
        star(p, QPointF(17, 7), 6, 2.5, gold);
    }
    return QIcon(pm);
}

QIcon programIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    document(p, QRectF(5, 2, 22, 28), navy);
    star(p, QPointF(24, 8), 7, 3, gold);
    return QIcon(pm);
}

QColor workspaceColor()
{
    // The palette's shade behind documents, as a multiple-document area takes it. The start
    // screen writes its hints on it in white and yellow, so a light shade is darkened until they
    // read well (a dark palette's shade is dark already).
    QColor c = QApplication::palette().color(QPalette::Dark);
    // Each step darkens the shade by a factor of 1.15, at most 12 times, until its grey is 110 or
    // less: a neutral grey of 160 takes three steps (139, 120, 104).
    for (int i = 0; i < 12 && qGray(c.rgb()) > 110; ++i)
        c = c.darker(115);
    return c;
}

} // namespace mainwindow
