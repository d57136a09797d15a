#include "frmbrowser.h"

#include "core/globals.h"

#include <QPointer>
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
    show();
    raise();
}

void frmBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    WebBrowser1->setGeometry(0, 0, width(), height());
}

} // namespace wizard
