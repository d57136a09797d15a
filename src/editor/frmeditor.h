#pragma once
// The document window: one rich-text plan document in the text control, with its menus, button
// bar, ruler and status bar. The core puts a file into it through txtName and saves it through
// saveProc, as with every plan window.

#include "core/planwindow.h"

namespace wp {
class TextControl;
class TextRuler;
class TextStatusBar;
class TextButtonBar;
} // namespace wp

class frmEditor : public core::PlanWindow {
    Q_OBJECT
public:
    explicit frmEditor(QWidget *parent = nullptr);
    ~frmEditor() override;

    void saveProc(bool &ok) override;
    QString text() const override;

    // The document's text control, and a second one that is never shown (the footer's scratch).
    wp::TextControl *TextControl1;
    wp::TextControl *txtFooter;

protected:
    void loadFile(const QString &path) override;
    void saveCopy(const QString &path) override;

private:
    wp::TextRuler *m_ruler;
    wp::TextStatusBar *m_status;
    wp::TextButtonBar *m_buttons;
};
