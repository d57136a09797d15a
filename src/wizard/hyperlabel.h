#pragma once
// A label drawn as a link; a click opens the chart-of-accounts help page at the label's anchor
// in the help browser.

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class QLabel;

namespace wizard {

class HyperLabel : public QWidget {
    Q_OBJECT
public:
    explicit HyperLabel(QWidget *parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void setEnabledFlag(bool on);
    void Refresh() {}
    QString Caption() const;
    void setCaption(const QString &caption);
    QObject *HtmlViewer() const { return m_viewer; }
    void setHtmlViewer(QObject *viewer);
    QString bookmark() const { return m_bookmark; }
    void setBookmark(const QString &bookmark);

    // The saved properties, written and read by their keys.
    void writeProperties(QVariantMap &bag) const;
    void readProperties(const QVariantMap &bag);

    QLabel *Label1;

signals:
    void propertyChanged(const QString &name);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Label1_Click();

    bool m_enabled = false;
    QPointer<QObject> m_viewer;
    // A new label's anchor is one double quote mark until it is set.
    QString m_bookmark = QStringLiteral("\"");
};

} // namespace wizard
