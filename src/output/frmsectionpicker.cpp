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
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

namespace output {

namespace {
// A list that shows its focus even when it has no entry to draw it on: an empty list reached
// with Tab is framed in the palette's highlight.
class PickerList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QListWidget::paintEvent(event);
        if (!hasFocus() || currentItem())
            return;
        QPainter p(viewport());
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = viewport()->rect().adjusted(3, 3, -3, -3);
        o.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QListWidget::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QListWidget::focusOutEvent(event);
        viewport()->update();
    }
};
} // namespace

SectionPickerForm::SectionPickerForm(QWidget *parent, const Texts &t) : QDialog(parent)
{
    setWindowTitle(t.caption);
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_nothingChosen = t.nothingChosen;

    Label1 = new QLabel(t.top, this);
    Label1->setWordWrap(true);
    Label2Left = new QLabel(t.left, this);
    Label2Right = new QLabel(t.right, this);
    lstNoPrint = new PickerList(this);
    lstPrint = new PickerList(this);
    for (QListWidget *l : {lstNoPrint, lstPrint}) {
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setMinimumSize(220, 240);
    }
    // The headings' access keys lead into their lists.
    Label2Left->setBuddy(lstNoPrint);
    Label2Right->setBuddy(lstPrint);
    // The arrow buttons have no letter to underline: each has a key of its own, named in its tip.
    auto button = [this](const QString &caption, const QString &tip, const QKeySequence &key = {}) {
        auto *b = new QPushButton(caption, this);
        if (!key.isEmpty())
            b->setShortcut(key);
        b->setToolTip(key.isEmpty() || tip.isEmpty()
                          ? tip
                          : tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + u')');
        // Enter presses the focused button.
        b->setAutoDefault(true);
        return b;
    };
    cmdMoveIn = button(QStringLiteral(">"), QStringLiteral("Move selected in"), QKeySequence(Qt::ALT | Qt::Key_Right));
    cmdMoveOut = button(QStringLiteral("<"), QStringLiteral("Move selected out"), QKeySequence(Qt::ALT | Qt::Key_Left));
    // Alt+Shift with an arrow is taken by many window managers (a window sent to the next desktop):
    // all in goes to the far end, all out back to the start.
    cmdMoveAllIn = button(QStringLiteral(">>"), QStringLiteral("Move all in"), QKeySequence(Qt::ALT | Qt::Key_End));
    cmdMoveAllOut = button(QStringLiteral("<<"), QStringLiteral("Move all out"), QKeySequence(Qt::ALT | Qt::Key_Home));
    cmdUp = button(QStringLiteral("^"), QStringLiteral("Move selected up"), QKeySequence(Qt::ALT | Qt::Key_Up));
    cmdDown = button(QStringLiteral("v"), QStringLiteral("Move selected down"), QKeySequence(Qt::ALT | Qt::Key_Down));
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

QList<Section> SectionPickerForm::chosenSections()
{
    const QList<Section> sections = m_picker.chosen();
    if (sections.isEmpty()) {
        rt::msgBox(m_nothingChosen, rt::vbExclamation, windowTitle());
        lstNoPrint->setFocus();
    }
    return sections;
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
