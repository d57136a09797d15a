#pragma once
// The status bar of the text control: the caret's page, line and column.
#include <QPointer>
#include <QWidget>

class QLabel;

namespace wp {

class TextControl;

class TextStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TextStatusBar(QWidget *parent = nullptr);
    void attach(TextControl *control);
    void refresh();
    QString pageText() const;
    QString lineText() const;
    QString columnText() const;

private:
    QPointer<TextControl> m_control;
    QLabel *m_page;
    QLabel *m_line;
    QLabel *m_column;
};

} // namespace wp
