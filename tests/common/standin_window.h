#pragma once
// Plain windows that speak the window protocol, for tests of the core and of the commands above it
// that need a window of some kind without the real document and worksheet windows: they hold a
// plain-text file, save it back, and ask the save question as the real windows do. A file they
// cannot give back byte for byte (an RTF document, a workbook, anything binary) they leave alone
// and say that its window is not available yet.

#include "core/planwindow.h"

class QPlainTextEdit;

namespace core {

class StandInWindow : public PlanWindow {
    Q_OBJECT
public:
    explicit StandInWindow(Kind kind, QWidget *parent = nullptr);
    void saveProc(bool &ok) override;
    QString text() const override;
    QPlainTextEdit *editor() const { return m_edit; }

protected:
    void beginLoad(const OpenedFile &file) override;
    bool readFile(const OpenedFile &file) override;
    void showFileState(const OpenedFile &file) override;
    QString captionFor(const OpenedFile &file) const override;
    void finishLoad(const OpenedFile &file) override;
    void endLoad() override;
    void reportLoadError(const db::Error &e) override;
    void saveCopy(const QString &path) override;
    bool Form_QueryUnload() override;

private:
    // Puts the file's text into the box; false (and the box empty) when the file cannot be read
    // or would not come back unchanged from a save.
    bool showFile(const QString &path);
    // How the user knows this kind of window: "The document window"…
    QString windowName() const;
    bool writeTo(const QString &path);
    QPlainTextEdit *m_edit;
    bool m_loading = false;
};

PlanWindow *createStandInWindow(PlanWindow::Kind kind);

} // namespace core

// Every window kind that has no window installed gets a stand-in from now on (the core fixture
// does this for each test).
void installStandInWindows();
