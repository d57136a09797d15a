#include "frmbrowser.h"

#include "core/globals.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>

namespace wizard {

namespace {
QPointer<frmBrowser> s_browser;
}

frmBrowser &frmBrowser::instance()
{
    if (!s_browser)
        s_browser = new frmBrowser();
    return *s_browser;
}

bool frmBrowser::isShowing()
{
    return s_browser && s_browser->isVisible();
}

frmBrowser::frmBrowser()
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Viewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Links to other pages stay in the window; outside addresses are not followed.
    WebBrowser1->setOpenExternalLinks(false);
    resize(560, 480);
    // Escape closes the window, as it would a dialog.
    auto *closeKey = new QAction(this);
    closeKey->setShortcut(QKeySequence(Qt::Key_Escape));
    closeKey->setShortcutContext(Qt::WindowShortcut);
    connect(closeKey, &QAction::triggered, this, &QWidget::close);
    addAction(closeKey);
}

void frmBrowser::placeOnScreen()
{
    // Beside the window that asked for help, and never past the screen's free area (the frame
    // included), whatever the window manager would otherwise choose.
    const QWidget *anchor = QApplication::activeWindow();
    if (anchor == this)
        anchor = nullptr;
    QScreen *screen = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const int side = 8;
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + side;
    const QSize room(avail.width() - 2 * side, avail.height() - title - side);
    resize(width() > room.width() ? room.width() : width(), height() > room.height() ? room.height() : height());
    // A window's position is that of its frame.
    const QSize outer(width() + 2 * side, height() + title + side);
    QPoint at = avail.center() - QPoint(outer.width() / 2, outer.height() / 2);
    if (anchor) {
        // To the right of that window where there is room, else over its right part.
        const QRect frame = anchor->frameGeometry();
        at = QPoint(frame.right() + 1, frame.top());
        if (at.x() + outer.width() > avail.right() + 1)
            at.setX(frame.right() + 1 - outer.width());
    }
    at.setX(qBound(avail.left(), at.x(), avail.right() + 1 - outer.width()));
    at.setY(qBound(avail.top(), at.y(), avail.bottom() + 1 - outer.height()));
    move(at);
}

QString frmBrowser::address(const QString &mainDir, const QString &filename, const QString &bookmark)
{
    QString a = QStringLiteral("file://") + mainDir + QLatin1Char('/') + filename + QLatin1Char('#') + bookmark;
    a.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return a;
}

void frmBrowser::popup(const QString &filename, const QString &bookmark)
{
    m_address = address(core::dirs.mainDir, filename, bookmark);
    const QUrl url(m_address);
    // The same page again only scrolls to the new anchor.
    if (WebBrowser1->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment))
        WebBrowser1->scrollToAnchor(url.fragment());
    else
        WebBrowser1->setSource(url);
    if (!isVisible())
        placeOnScreen();
    show();
    raise();
}

void frmBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    WebBrowser1->setGeometry(0, 0, width(), height());
}

} // namespace wizard
