#include "stepintro.h"

#include "platform/text/textdocument.h"

#include <QCheckBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace wizard {

StepIntro::StepIntro(QWidget *parent) : WizardStep(parent)
{
    RichTextBox1 = new QTextBrowser(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    chkHide = new QCheckBox(QStringLiteral("Hide this screen in the future"), this);
    chkHide->setObjectName(QStringLiteral("chkHide"));
    body->addWidget(RichTextBox1, 1);
    body->addWidget(chkHide);
}

void StepIntro::loadIntro(const QString &path)
{
    QFile f(path);
    auto *doc = new wp::TextDocument(this);
    if (f.open(QIODevice::ReadOnly) && doc->loadRtf(f.readAll()).ok()) {
        QTextDocument *old = RichTextBox1->document();
        RichTextBox1->setDocument(doc->body());
        if (old && old->parent() != RichTextBox1)
            old->deleteLater();
        return;
    }
    delete doc;
    RichTextBox1->setPlainText(QStringLiteral("The introduction (") + path + QStringLiteral(") could not be read."));
}

} // namespace wizard
