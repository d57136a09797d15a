#include "wizardstep.h"

#include <algorithm>

#include <QEvent>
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
    RichTextBox2->setAutoFillBackground(true);
    RichTextBox2->setText(QStringLiteral("<b>") + heading.toHtmlEscaped() + QStringLiteral("</b><p>") +
                          text.toHtmlEscaped().replace(QLatin1String("\n"), QLatin1String("<p>")));
    scroller->setWidget(RichTextBox2);
    colourPanel();
    scroller->setFixedWidth(width + scroller->verticalScrollBar()->sizeHint().width());
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, scroller);
    return RichTextBox2;
}

void WizardStep::colourPanel()
{
    if (!RichTextBox2)
        return;
    // A note's colours, the palette's pair for notes: pale yellow with dark text in a light
    // palette. A dark palette whose note colours stayed light (some desktops give only the
    // window colours) shows the note in its text field's pair instead, as dark as the window.
    const QPalette &pal = palette();
    const bool darkWindow = pal.color(QPalette::Window).lightness() < 128;
    const bool darkNote = pal.color(QPalette::ToolTipBase).lightness() < 128;
    const bool notePair = darkWindow == darkNote;
    const QPalette::ColorRole back = notePair ? QPalette::ToolTipBase : QPalette::Base;
    RichTextBox2->setBackgroundRole(back);
    RichTextBox2->setForegroundRole(notePair ? QPalette::ToolTipText : QPalette::Text);
    if (auto *viewport = RichTextBox2->parentWidget())
        viewport->setBackgroundRole(back);
}

void WizardStep::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourPanel();
}

} // namespace wizard
