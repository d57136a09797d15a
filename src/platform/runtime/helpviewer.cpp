#include "helpviewer.h"

#include "paths.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rt {

namespace {
QPointer<HelpViewer> theViewer;

QUrl toUrl(const QString &pathOrUrl)
{
    if (pathOrUrl.startsWith(QLatin1String("qrc:")) || pathOrUrl.startsWith(QLatin1String("file:")))
        return QUrl(pathOrUrl);
    if (pathOrUrl.startsWith(QLatin1Char(':')))
        return QUrl(QStringLiteral("qrc") + pathOrUrl);
    return QUrl::fromLocalFile(pathOrUrl);
}

bool readable(const QUrl &url)
{
    const QString path = url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}
} // namespace

HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_home = new QPushButton(QStringLiteral("Contents"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_home);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    m_back->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_home, &QPushButton::clicked, this, [this] { m_browser->setSource(m_home_url); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString t = m_browser->documentTitle();
        setWindowTitle(t.isEmpty() ? QStringLiteral("Help") : t);
    });
    resize(640, 560);
}

bool HelpViewer::showPage(const QUrl &page)
{
    if (!readable(page))
        return false;
    m_home_url = page;
    m_browser->setSource(page);
    return true;
}

bool showHelp(const QUrl &page)
{
    if (!readable(page))
        return false;
    if (!theViewer) {
        theViewer = new HelpViewer;
        theViewer->setAttribute(Qt::WA_DeleteOnClose);
        // Whole on the screen, wherever the window that asked for help stands.
        if (const QScreen *screen = theViewer->screen())
            theViewer->resize(theViewer->size().boundedTo(screen->availableGeometry().size() * 0.9));
        centerForm(theViewer);
    }
    // Over a modal window a plain window would take no input.
    theViewer->setWindowModality(QApplication::activeModalWidget() ? Qt::ApplicationModal : Qt::NonModal);
    theViewer->showPage(page);
    theViewer->show();
    theViewer->raise();
    theViewer->activateWindow();
    return true;
}

bool showHelp(const QString &pathOrUrl)
{
    return showHelp(toUrl(pathOrUrl));
}

HelpViewer *helpViewer()
{
    return theViewer;
}

void closeHelpViewer()
{
    if (theViewer)
        theViewer->close();
}

} // namespace rt
