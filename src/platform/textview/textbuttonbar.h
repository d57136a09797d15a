#pragma once
// The button bar of the text control: font, size, bold, italic, underline and alignment of the
// selection, showing the caret's formats.
#include <QPointer>
#include <QToolBar>

class QComboBox;
class QFontComboBox;
class QAction;

namespace wp {

class TextControl;

class TextButtonBar : public QToolBar {
    Q_OBJECT
public:
    explicit TextButtonBar(QWidget *parent = nullptr);
    void attach(TextControl *control);
    void refresh();

    QFontComboBox *fontBox() const { return m_font; }
    QComboBox *sizeBox() const { return m_size; }
    QAction *boldAction() const { return m_bold; }
    QAction *italicAction() const { return m_italic; }
    QAction *underlineAction() const { return m_underline; }
    // The button of an AlignmentCode.
    QAction *alignAction(int align) const { return m_align[std::clamp(align, 0, 3)]; }

private:
    QPointer<TextControl> m_control;
    QFontComboBox *m_font;
    QComboBox *m_size;
    QAction *m_bold;
    QAction *m_italic;
    QAction *m_underline;
    QAction *m_align[4];
    bool m_refreshing = false;
};

} // namespace wp
