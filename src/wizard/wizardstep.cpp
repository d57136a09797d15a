#include "wizardstep.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wizard {

WizardStep::WizardStep(QWidget *parent) : QFrame(parent)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(12);
    body = new QVBoxLayout;
    body->setSpacing(6);
    outer->addLayout(body, 1);
}

QLabel *WizardStep::prompt(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel *WizardStep::panel(const QString &heading, const QString &text)
{
    // A long explanation, or a large font, scrolls inside the panel instead of running off the
    // window's bottom.
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("RichTextBox2Scroller"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichTextBox2 = new QLabel(scroller);
    RichTextBox2->setObjectName(QStringLiteral("RichTextBox2"));
    RichTextBox2->setTextFormat(Qt::RichText);
    RichTextBox2->setWordWrap(true);
    RichTextBox2->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    RichTextBox2->setFrameShape(QFrame::StyledPanel);
    RichTextBox2->setMargin(8);
    const int width = std::max(230, RichTextBox2->fontMetrics().averageCharWidth() * 32);
    // A note's colours: pale yellow with dark text in a light palette, the palette's own pair in
    // a dark one.
    RichTextBox2->setAutoFillBackground(true);
    RichTextBox2->setBackgroundRole(QPalette::ToolTipBase);
    RichTextBox2->setForegroundRole(QPalette::ToolTipText);
    RichTextBox2->setText(QStringLiteral("<b>") + heading.toHtmlEscaped() + QStringLiteral("</b><p>") +
                          text.toHtmlEscaped().replace(QLatin1String("\n"), QLatin1String("<p>")));
    scroller->setWidget(RichTextBox2);
    scroller->viewport()->setBackgroundRole(QPalette::ToolTipBase);
    scroller->setFixedWidth(width + scroller->verticalScrollBar()->sizeHint().width());
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, scroller);
    return RichTextBox2;
}

} // namespace wizard
