#include "frmeditor.h"

#include "platform/textview/textbuttonbar.h"
#include "platform/textview/textcontrol.h"
#include "platform/textview/textruler.h"
#include "platform/textview/textstatusbar.h"

#include <QVBoxLayout>

frmEditor::frmEditor(QWidget *parent) : core::PlanWindow(Editor, parent)
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_buttons = new wp::TextButtonBar(this);
    addToolBar(m_buttons);
    m_ruler = new wp::TextRuler(central);
    TextControl1 = new wp::TextControl(central);
    m_status = new wp::TextStatusBar(central);
    layout->addWidget(m_ruler);
    layout->addWidget(TextControl1, 1);
    layout->addWidget(m_status);
    setCentralWidget(central);
    TextControl1->setRuler(m_ruler);
    TextControl1->setStatusBar(m_status);
    TextControl1->setButtonBar(m_buttons);
    txtFooter = new wp::TextControl(this);
    txtFooter->hide();
}

frmEditor::~frmEditor() = default;

void frmEditor::saveProc(bool &ok)
{
    ok = false;
}

QString frmEditor::text() const
{
    return TextControl1->text();
}

void frmEditor::loadFile(const QString &path)
{
    Q_UNUSED(path);
}

void frmEditor::saveCopy(const QString &path)
{
    Q_UNUSED(path);
}
