#pragma once
// Plain windows that speak the window protocol, used until the real document and worksheet
// windows are registered: they hold a file's bytes as text, save them back, and ask the save
// question as the real windows do.

#include "planwindow.h"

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
    void loadFile(const QString &path) override;
    void saveCopy(const QString &path) override;
    bool Form_QueryUnload() override;

private:
    bool writeTo(const QString &path);
    QPlainTextEdit *m_edit;
    bool m_loading = false;
};

PlanWindow *createStandInWindow(PlanWindow::Kind kind);

} // namespace core
