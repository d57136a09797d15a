/*
 * Edits the five indents of a document window's selected paragraphs in inches. showIndents reads
 * the control's values into the boxes and keeps the texts it shows in m_shown. OK writes only the
 * boxes whose number differs from what was shown, after clamping every value to the page's text
 * area. OK and Cancel hide the dialog and give focus back to the document window's text control. A
 * key filter on the boxes lets through digits, signs and the point, makes Enter and Escape act as
 * OK and Cancel, and moves to a box when its letter is typed.
 */
#include "frmeditindents.h"

#include "editor/frmeditor.h"
#include "editor/measure.h"
#include "platform/text/paragraphformats.h"
#include "platform/textview/textcontrol.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<frmEditIndents> g_instance;
// Typed indents above 22 inches are taken as 22, that is 31680 twips.
constexpr double kMostInches = 22;
// Indexes into box(), m_shown and the value arrays, in this order. The rows on screen run
// differently: left, first line, right, top, bottom.
enum { Left, Right, First, Top, Bottom };
} // namespace

frmEditIndents::frmEditIndents()
{
    setWindowTitle(QStringLiteral("Indents"));
    auto *grid = new QGridLayout(this);
    const char *captions[] = {"&Left Indent:", "&First Line:", "&Right Indent:", "&Top Indent:", "&Bottom Indent:"};
    QLineEdit **boxes[] = {&txtLeftIndent, &txtFirstLineIndent, &txtRightIndent, &txtTopIndent, &txtBottomIndent};
    for (int row = 0; row < 5; ++row) {
        auto *b = new QLineEdit(this);
        b->setFont(QFont(QStringLiteral("Arial")));
        // eventFilter decides which keys reach the box.
        b->installEventFilter(this);
        *boxes[row] = b;
        auto *label = new QLabel(QLatin1String(captions[row]), this);
        label->setBuddy(b);
        grid->addWidget(label, row, 0);
        grid->addWidget(b, row, 1);
    }
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Neither button is a default button; Enter in a box reaches cmdOK_Click through eventFilter
    // instead.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    keepEnabled(cmdCancel);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 5, 1);
    connect(cmdOK, &QPushButton::clicked, this, &frmEditIndents::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditIndents::cmdCancel_Click);
}

frmEditIndents *frmEditIndents::instance()
{
    return g_instance;
}

void frmEditIndents::showFor(frmEditor *w)
{
    showInstance(g_instance, w);
}

QLineEdit *frmEditIndents::box(int index) const
{
    // Ordered as the enum: Left, Right, First, Top, Bottom, not in screen-row order.
    QLineEdit *const boxes[] = {txtLeftIndent, txtRightIndent, txtFirstLineIndent, txtTopIndent, txtBottomIndent};
    return boxes[index];
}

QString frmEditIndents::indentText(int twips)
{
    // The mixed value shows as an empty box.
    if (twips == wp::kMixedLength)
        return QString();
    // 1440 twips make an inch, so 720 twips show as 0.5" and 2160 as 1.5".
    return QString::number(float(twips) / 1440.0f, 'f', 1) + QLatin1Char('"');
}

void frmEditIndents::showIndents()
{
    wp::TextControl *c = control();
    if (!c)
        return;
    const int values[] = {c->indentLeft(), c->indentRight(), c->indentFirstLine(), c->indentTop(), c->indentBottom()};
    for (int i = 0; i < 5; ++i) {
        // The shown text is kept so cmdOK_Click can tell which boxes the user changed.
        m_shown[i] = indentText(values[i]);
        box(i)->setText(m_shown[i]);
    }
}

void frmEditIndents::cmdOK_Click()
{
    wp::TextControl *c = control();
    if (!c)
        return;
    const int current[] = {c->indentLeft(), c->indentRight(), c->indentFirstLine(), c->indentTop(), c->indentBottom()};
    int values[5];
    bool changed[5];
    for (int i = 0; i < 5; ++i) {
        // A box counts as changed when its number differs from the number in its shown text. If it
        // showed 0.5" and the user typed "0.50", nothing is written for it.
        const float typed = float(std::min(editor::parseNumber(box(i)->text()).value, kMostInches));
        changed[i] = typed != float(editor::parseNumber(m_shown[i]).value);
        // An unchanged box takes the control's value, or 0 when the paragraphs differ, only so it
        // can bound the others in the clamps below.
        values[i] =
            changed[i] ? editor::nearestEven(typed * 1440.0f) : (current[i] == wp::kMixedLength ? 0 : current[i]);
    }
    // What a page holds: the indents stay within the text area, the first line may start left of
    // the left indent down to the margin.
    const int width = std::max(0, c->pageWidth() - c->pageMarginLeft() - c->pageMarginRight());
    const int height = std::max(0, c->pageHeight() - c->pageMarginTop() - c->pageMarginBottom());
    // Each clamp uses the values before it. With a 6" text area (8640 twips) and a 1" left indent,
    // the right indent is held to 0..7200. With a 1" right indent as well, the first line may run
    // from -1440 to 5760.
    values[Left] = std::clamp(values[Left], 0, width);
    values[Right] = std::clamp(values[Right], 0, width - values[Left]);
    values[First] = std::clamp(values[First], -values[Left], width - values[Left] - values[Right]);
    values[Top] = std::clamp(values[Top], 0, height);
    values[Bottom] = std::clamp(values[Bottom], 0, height);
    // Only changed values are written, though unchanged ones were clamped too.
    if (changed[Left])
        c->setIndentLeft(values[Left]);
    if (changed[Right])
        c->setIndentRight(values[Right]);
    if (changed[First])
        c->setIndentFirstLine(values[First]);
    if (changed[Top])
        c->setIndentTop(values[Top]);
    if (changed[Bottom])
        c->setIndentBottom(values[Bottom]);
    // hide() rather than close(): the instance is not marked closed, so showInstance reuses it.
    // closeEvent does not run either, so the return to the document is called here.
    hide();
    backToDocument();
}

void frmEditIndents::cmdCancel_Click()
{
    hide();
    backToDocument();
}

void frmEditIndents::backToDocument()
{
    // There is nothing to return to once the served window has gone or another window holds its
    // slot.
    if (frmEditor *w = target()) {
        w->activateWindow();
        w->TextControl1->setFocus();
    }
}

void frmEditIndents::closeEvent(QCloseEvent *event)
{
    backToDocument();
    EditorDialog::closeEvent(event);
}

bool frmEditIndents::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the line edits are judged here; everything else goes to the base filter.
    if (event->type() != QEvent::KeyPress || !qobject_cast<QLineEdit *>(watched))
        return EditorDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        cmdOK_Click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return true;
    }
    const QString t = key->text();
    if (t.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false; // moving about is not typing
    const QChar ch = t.at(0);
    // A single digit, sign or point is typed as usual.
    if (t.size() == 1 && (ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-') || ch == QLatin1Char('.')))
        return false;
    // A letter names a box: L, F, R, T, B.
    const std::pair<QChar, QLineEdit *> jumps[] = {{QLatin1Char('L'), txtLeftIndent},
                                                   {QLatin1Char('F'), txtFirstLineIndent},
                                                   {QLatin1Char('R'), txtRightIndent},
                                                   {QLatin1Char('T'), txtTopIndent},
                                                   {QLatin1Char('B'), txtBottomIndent}};
    // Typing a box's letter, in either case, moves focus there and selects its text. Any other key
    // with text is swallowed.
    for (const auto &[letter, target] : jumps)
        if (ch.toUpper() == letter) {
            target->setFocus();
            target->setSelection(0, 10);
        }
    return true;
}
