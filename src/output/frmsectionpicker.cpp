#include "frmsectionpicker.h"

#include "core/checklist.h"
#include "plansections.h"
#include "platform/runtime/prompts.h"
#include "platform/textview/textcontrol.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace output {

SectionPickerForm::SectionPickerForm(QWidget *parent, const Texts &t) : QDialog(parent)
{
    setWindowTitle(t.caption);
    setAttribute(Qt::WA_DeleteOnClose, false);

    Label1 = new QLabel(t.top, this);
    Label1->setWordWrap(true);
    Label2Left = new QLabel(t.left, this);
    Label2Right = new QLabel(t.right, this);
    lstNoPrint = new QListWidget(this);
    lstPrint = new QListWidget(this);
    for (QListWidget *l : {lstNoPrint, lstPrint}) {
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setMinimumSize(220, 240);
    }
    auto button = [this](const QString &caption, const QString &tip) {
        auto *b = new QPushButton(caption, this);
        b->setToolTip(tip);
        // Enter presses the focused button.
        b->setAutoDefault(true);
        return b;
    };
    cmdMoveIn = button(QStringLiteral(">"), QStringLiteral("Move selected in"));
    cmdMoveOut = button(QStringLiteral("<"), QStringLiteral("Move selected out"));
    cmdMoveAllIn = button(QStringLiteral(">>"), QStringLiteral("Move all in"));
    cmdMoveAllOut = button(QStringLiteral("<<"), QStringLiteral("Move all out"));
    cmdUp = button(QStringLiteral("^"), QStringLiteral("Move selected up"));
    cmdDown = button(QStringLiteral("v"), QString());
    for (QPushButton *b : {cmdMoveIn, cmdMoveOut, cmdMoveAllIn, cmdMoveAllOut, cmdUp, cmdDown})
        b->setFixedWidth(40);
    chkCompleted = new QCheckBox(QStringLiteral("Show Only &Completed Sections"), this);
    cmdPrint = button(t.button, QString());
    cmdCancel = button(QStringLiteral("C&lose"), QString());
    // Enter anywhere else runs the dialog's command.
    cmdPrint->setDefault(true);
    TextCtrl = new wp::TextControl(this);
    TextCtrl->hide();

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : {cmdMoveIn, cmdMoveOut, cmdMoveAllIn, cmdMoveAllOut})
        moves->addWidget(b);
    moves->addStretch();

    auto *grid = new QGridLayout;
    grid->addWidget(Label2Left, 0, 0);
    grid->addWidget(Label2Right, 0, 2);
    grid->addWidget(lstNoPrint, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(lstPrint, 1, 2);
    m_underFilter = new QVBoxLayout;
    m_underFilter->addWidget(chkCompleted);
    grid->addLayout(m_underFilter, 2, 0, Qt::AlignTop);
    auto *upDown = new QHBoxLayout;
    upDown->addStretch();
    upDown->addWidget(cmdUp);
    upDown->addWidget(cmdDown);
    upDown->addStretch();
    grid->addLayout(upDown, 2, 2, Qt::AlignTop);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);

    auto *top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addLayout(grid, 1);
    m_underLists = new QVBoxLayout;
    top->addLayout(m_underLists);
    top->addLayout(buttons);

    connect(chkCompleted, &QCheckBox::clicked, this, &SectionPickerForm::chkCompleted_Click);
    connect(cmdMoveIn, &QPushButton::clicked, this, &SectionPickerForm::cmdMoveIn_Click);
    connect(cmdMoveOut, &QPushButton::clicked, this, &SectionPickerForm::cmdMoveOut_Click);
    connect(cmdMoveAllIn, &QPushButton::clicked, this, &SectionPickerForm::cmdMoveAllIn_Click);
    connect(cmdMoveAllOut, &QPushButton::clicked, this, &SectionPickerForm::cmdMoveAllOut_Click);
    connect(cmdUp, &QPushButton::clicked, this, &SectionPickerForm::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &SectionPickerForm::cmdDown_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &SectionPickerForm::cmdCancel_Click);
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        if (!m_running)
            cmdPrint_Click();
    });
    connect(lstNoPrint, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing)
            m_picker.selectNoPrint(row);
    });
    connect(lstPrint, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing)
            m_picker.selectPrint(row);
    });
    // A double click moves the entry across, as the arrow would.
    connect(lstNoPrint, &QListWidget::itemDoubleClicked, this, &SectionPickerForm::cmdMoveIn_Click);
    connect(lstPrint, &QListWidget::itemDoubleClicked, this, &SectionPickerForm::cmdMoveOut_Click);
}

void SectionPickerForm::Form_Load()
{
    loadPlanSections(m_picker);
    refreshLists();
}

void SectionPickerForm::refreshLists()
{
    m_refreshing = true;
    auto fill = [](QListWidget *list, const QStringList &labels, int selected) {
        list->clear();
        list->addItems(labels);
        list->setCurrentRow(selected);
        if (selected < 0)
            list->clearSelection();
    };
    fill(lstNoPrint, m_picker.lstNoPrint(), m_picker.noPrintSelected());
    fill(lstPrint, m_picker.lstPrint(), m_picker.printSelected());
    m_refreshing = false;
}

void SectionPickerForm::run(void (SectionPicker::*move)())
{
    if (m_running)
        return;
    try {
        (m_picker.*move)();
    } catch (const PickerError &e) {
        rt::reportError(e.number(), e.description(), e.source());
    }
    refreshLists();
}

void SectionPickerForm::chkCompleted_Click()
{
    if (m_running)
        return;
    try {
        m_picker.setShowOnlyCompleted(chkCompleted->isChecked(), &core::isFileComplete);
    } catch (const PickerError &e) {
        rt::reportError(e.number(), e.description(), e.source());
    }
    refreshLists();
}

void SectionPickerForm::cmdMoveIn_Click()
{
    run(&SectionPicker::moveIn);
}
void SectionPickerForm::cmdMoveOut_Click()
{
    run(&SectionPicker::moveOut);
}
void SectionPickerForm::cmdMoveAllIn_Click()
{
    run(&SectionPicker::moveAllIn);
}
void SectionPickerForm::cmdMoveAllOut_Click()
{
    run(&SectionPicker::moveAllOut);
}
void SectionPickerForm::cmdUp_Click()
{
    run(&SectionPicker::moveUp);
}
void SectionPickerForm::cmdDown_Click()
{
    run(&SectionPicker::moveDown);
}

void SectionPickerForm::cmdCancel_Click()
{
    reject();
}

void SectionPickerForm::reject()
{
    if (!m_running)
        QDialog::reject();
}

} // namespace output
