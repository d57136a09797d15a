/*
 * Shows the caret's page, line and column from the attached control in three sunken labels side by
 * side, with a stretch filling the rest of the row. The texts change only when refresh() runs; the
 * constructor and attach() call it, and the owner must call it again whenever the caret moves.
 */
#include "textstatusbar.h"

#include "textcontrol.h"

#include <QHBoxLayout>
#include <QLabel>

namespace wp {

TextStatusBar::TextStatusBar(QWidget *parent)
    : QWidget(parent), m_page(new QLabel(this)), m_line(new QLabel(this)), m_column(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    for (QLabel *l : {m_page, m_line, m_column}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(90);
        layout->addWidget(l);
    }
    layout->addStretch(1);
    refresh();
}

void TextStatusBar::attach(TextControl *control)
{
    m_control = control;
    refresh();
}

void TextStatusBar::refresh()
{
    // Without a control, or once the control has been destroyed (the QPointer then reads null),
    // every field shows 1.
    const int page = m_control ? m_control->currentPage() : 1;
    const int line = m_control ? m_control->currentLine() : 1;
    const int col = m_control ? m_control->currentColumn() : 1;
    m_page->setText(QStringLiteral("Page %1").arg(page));
    m_line->setText(QStringLiteral("Line %1").arg(line));
    m_column->setText(QStringLiteral("Col %1").arg(col));
}

QString TextStatusBar::pageText() const
{
    return m_page->text();
}

QString TextStatusBar::lineText() const
{
    return m_line->text();
}

QString TextStatusBar::columnText() const
{
    return m_column->text();
}

} // namespace wp
