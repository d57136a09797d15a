#pragma once
// What the editor's modeless dialogs (frames, zoom, page setup, indents) share: one instance for
// the program, the document window it serves named by the window's slot in its tag, and the
// window checked on every use. The dialog follows the document window the user activates, reads
// that window's values each time the user comes back to it from another window, and disables
// itself (Cancel apart) while no live window is left to serve: it never acts on a freed slot or on
// a window that has since taken that slot.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <initializer_list>

class frmEditor;
class QWindow;

namespace wp {
class TextControl;
}

namespace editor {

// A dialog's frame as the program's dialogs have it: a title and a close box, no minimize or
// maximize buttons, and the size its contents need.
void dialogFrame(QDialog *dialog);

class EditorDialog : public QDialog {
    Q_OBJECT
public:
    // The slot number of the window served, as text.
    QString Tag() const { return m_tag; }
    // The window served while it is still the one in its slot; nullptr otherwise.
    frmEditor *target() const;
    wp::TextControl *control() const;
    // Reads the served window's values into the boxes.
    virtual void Form_Activate() = 0;

protected:
    explicit EditorDialog(QWidget *parent = nullptr);
    // Shows the one instance (created and centred when there is none) and serves `w`.
    template <class D> static D *showInstance(QPointer<D> &instance, frmEditor *w)
    {
        // A closed dialog is loaded anew: fresh boxes, centred again.
        if (instance && instance->m_closed)
            delete instance.data();
        if (!instance) {
            instance = new D;
            dialogFrame(instance);
        }
        instance->show();
        instance->serve(w);
        instance->raise();
        instance->activateWindow();
        return instance;
    }
    void serve(frmEditor *w);
    // Widgets that stay usable without a window (Cancel).
    void keepEnabled(QWidget *w) { m_keep << w; }
    // Disables the dialog when its window is gone; true while it is there.
    bool checkTarget();
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // A focus-out of a box that the box's own check should follow: not a switch to another
    // window, and not a click on one of the buttons that judge the box themselves.
    static bool leftTheBox(QEvent *e, std::initializer_list<const QWidget *> judges);

private:
    QString m_tag;
    QPointer<frmEditor> m_window;
    QList<QPointer<QWidget>> m_keep;
    bool m_away = true;    // another window was active since the values were read
    bool m_closed = false; // closed, not only hidden
    void activeWindowChanged();
};

} // namespace editor
