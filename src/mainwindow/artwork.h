#pragma once
// The main window's own pictures, drawn rather than shipped: the start-screen pages, the toolbar
// icons and the program icon.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mainwindow {

// The start-screen page "start1" (600 x 491), "newplan" or "lastedit" (650 x 532); a null
// pixmap for any other key.
QPixmap startPicture(const QString &page);
QIcon toolbarIcon(const QString &pictureKey);
QIcon programIcon();
// The background behind windows and pictures (the palette's application workspace shade), dark
// enough for light text.
QColor workspaceColor();

} // namespace mainwindow
