#pragma once
// The main window's own pictures, drawn rather than shipped: the start-screen pages, the toolbar
// icons and the program icon.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mainwindow {

// The start-screen page "start1" (600 x 491 design pixels), "newplan" or "lastedit" (650 x 532),
// drawn `scale` times as large; a null pixmap for any other key.
QPixmap startPicture(const QString &page, qreal scale = 1.0);
// How much larger than their design the pages are drawn: 1 at the usual font, more with a large
// application font, so that their captions keep their room.
qreal startPictureScale();
QIcon toolbarIcon(const QString &pictureKey);
QIcon programIcon();
// The background behind windows and pictures (the palette's application workspace shade), dark
// enough for light text.
QColor workspaceColor();

} // namespace mainwindow
