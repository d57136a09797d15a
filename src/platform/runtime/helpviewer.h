#pragma once
// The program's help viewer: a small browser window for its own HTML help pages.

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QPushButton;

namespace rt {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget *parent = nullptr);
    // Shows the page (a file path, or a qrc:/ or file: URL). False when it cannot be read.
    bool showPage(const QUrl &page);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
    QPushButton *m_back;
    QPushButton *m_home;
    QUrl m_home_url;
};

// Opens the page in the one help viewer window and brings it forward. Over a modal window the
// viewer is itself modal, so it can be used. False (nothing shown) when the page cannot be read.
bool showHelp(const QUrl &page);
bool showHelp(const QString &pathOrUrl);
// The viewer window, when one has been opened.
HelpViewer *helpViewer();
void closeHelpViewer();

} // namespace rt
