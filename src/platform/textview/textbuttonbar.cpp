/*
 * Builds a toolbar of font family and size boxes, bold, italic and underline toggles, and four
 * exclusive alignment actions, all working on the attached text control. Each control on the bar
 * merges its one property into the control's selection, or sets the alignment. refresh enables the
 * bar only in normal edit mode and shows the selection's format. While refresh runs, m_refreshing
 * keeps the box signals from writing back.
 */
#include "textbuttonbar.h"

#include "fontfields.h"
#include "platform/runtime/fontlists.h"
#include "platform/text/linemetrics.h"
#include "platform/text/textformats.h"
#include "textcontrol.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontComboBox>

namespace wp {

TextButtonBar::TextButtonBar(QWidget *parent)
    : QToolBar(parent), m_font(new QFontComboBox(this)), m_size(fontSizeBox(this))
{
    setIconSize(QSize(16, 16));
    rt::leaveOutLayoutFaces(m_font);
    addWidget(m_font);
    m_size->setMinimumContentsLength(3);
    addWidget(m_size);
    addSeparator();
    // Each toggle shows its own letter in the style that it switches.
    auto toggle = [this](const QString &text, const QString &tip) {
        QAction *a = addAction(text);
        a->setToolTip(tip);
        a->setCheckable(true);
        QFont f = font();
        if (text == QLatin1String("B"))
            f.setBold(true);
        else if (text == QLatin1String("I"))
            f.setItalic(true);
        else if (text == QLatin1String("U"))
            f.setUnderline(true);
        a->setFont(f);
        return a;
    };
    m_bold = toggle(QStringLiteral("B"), tr("Bold"));
    m_italic = toggle(QStringLiteral("I"), tr("Italic"));
    m_underline = toggle(QStringLiteral("U"), tr("Underline"));
    addSeparator();
    auto *group = new QActionGroup(this);
    const char *names[] = {"Left", "Right", "Centre", "Justify"};
    const char *marks[] = {"\u2261L", "\u2261R", "\u2261C", "\u2261J"};
    // m_align is indexed by the alignment code that setAlignment takes, so moving the actions on
    // the bar leaves the indices unchanged.
    for (int i = 0; i < 4; ++i) {
        m_align[i] = addAction(QString::fromUtf8(marks[i]));
        m_align[i]->setToolTip(tr(names[i]));
        m_align[i]->setCheckable(true);
        group->addAction(m_align[i]);
    }
    // Order on the bar: left, centre, right, justify.
    removeAction(m_align[AlignCodeRight]);
    // insertAction puts the action before its first argument. Right goes in before justify, then
    // centre goes in before right.
    insertAction(m_align[AlignCodeJustified], m_align[AlignCodeRight]);
    removeAction(m_align[AlignCodeCentred]);
    insertAction(m_align[AlignCodeRight], m_align[AlignCodeCentred]);

    // These box signals also fire when refresh sets the boxes, so m_refreshing stops refresh from
    // merging a format back into the selection.
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        if (m_refreshing || !m_control)
            return;
        QTextCharFormat fmt;
        wp::useHeaderLineMetrics({f.family()});
        fmt.setFontFamilies({f.family()});
        m_control->mergeSelectionFormat(fmt);
    });
    connect(m_size, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        double pt = 0;
        if (m_refreshing || !m_control || !fontSizeOfText(t, &pt))
            return;
        QTextCharFormat fmt;
        fmt.setFontPointSize(pt);
        m_control->mergeSelectionFormat(fmt);
    });
    // Each toggle merges its one property into the selection.
    const auto toggles = [this](QAction *action, void (*set)(QTextCharFormat &, bool)) {
        connect(action, &QAction::triggered, this, [this, set](bool on) {
            if (!m_control)
                return;
            QTextCharFormat f;
            set(f, on);
            m_control->mergeSelectionFormat(f);
        });
    };
    toggles(m_bold, [](QTextCharFormat &f, bool on) { wp::setBoldEverywhere(f, on); });
    toggles(m_italic, [](QTextCharFormat &f, bool on) { wp::setItalicEverywhere(f, on); });
    toggles(m_underline, [](QTextCharFormat &f, bool on) { f.setFontUnderline(on); });
    for (int i = 0; i < 4; ++i)
        connect(m_align[i], &QAction::triggered, this, [this, i] {
            if (m_control)
                m_control->setAlignment(i);
        });
    // Until attach is called there is no control, so this refresh disables every item.
    refresh();
}

void TextButtonBar::attach(TextControl *control)
{
    m_control = control;
    refresh();
}

void TextButtonBar::refresh()
{
    // The bar is enabled only while a control is attached and in normal edit mode.
    const bool on = m_control && m_control->editMode() == EditNormal;
    for (QAction *a : actions())
        a->setEnabled(on);
    m_font->setEnabled(on);
    m_size->setEnabled(on);
    if (!m_control)
        return;
    m_refreshing = true;
    showSelectionFont(m_control, m_font, m_size);
    const QTextCharFormat f = m_control->selectionFormat();
    m_bold->setChecked(f.fontWeight() >= QFont::Bold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    // The group makes this check clear the other alignment actions.
    m_align[m_control->alignment()]->setChecked(true);
    m_refreshing = false;
}

} // namespace wp
