#pragma once
// Screen 0: the introduction text and the box that hides this screen in the future.

#include "wizardstep.h"

class QCheckBox;
class QTextBrowser;

class QTextDocument;

namespace wizard {

class StepIntro : public WizardStep {
    Q_OBJECT
public:
    explicit StepIntro(QWidget *parent = nullptr);
    // Shows the rich-text file at `path`; a file that cannot be read shows a short note instead.
    void loadIntro(const QString &path);

    QTextBrowser *RichTextBox1;
    QCheckBox *chkHide;

private:
    QTextDocument *m_doc = nullptr;
};

} // namespace wizard
