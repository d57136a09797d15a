#pragma once
// The small window that shows an HTML page of the data directory at an anchor: the wizard's
// chart-of-accounts help follows the wizard's screens in it. One instance serves the program.

#include <QWidget>

class QTextBrowser;

namespace wizard {

class frmBrowser : public QWidget {
    Q_OBJECT
public:
    // The shared window, created on first use (and again after its close box).
    static frmBrowser &instance();
    // True when the window exists and is shown; never creates it.
    static bool isShowing();

    // The address of `filename` in the data directory `mainDir` at `bookmark`, with every
    // backslash turned into a slash: file://<mainDir>/<filename>#<bookmark>.
    static QString address(const QString &mainDir, const QString &filename, const QString &bookmark);

    // Shows the page `filename` of the data directory at `bookmark`, without waiting.
    void popup(const QString &filename, const QString &bookmark);
    // The address the window was last asked to show.
    QString currentAddress() const { return m_address; }

    QTextBrowser *WebBrowser1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    frmBrowser();
    // Sizes and moves the hidden window so that it opens inside the screen's free area.
    void placeOnScreen();
    QString m_address;
};

} // namespace wizard
