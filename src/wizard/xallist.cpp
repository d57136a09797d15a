/*
 * Keeps a list widget and a CategoryList of the wizard's answers row for row, in the same order:
 * each button handler changes the entry in m_list and then the matching row of List1, and refresh
 * rebuilds every row from the list. Add and Edit ask through a plain input box, or in invoice mode
 * through the shared terms dialog, whose cash and terms boxes are read as text. The buttons keep
 * fixed sizes, and resizeEvent places them, the list and the up-down pair by hand. A delegate dims
 * the selection of a list without the focus.
 */
#include "xallist.h"

#include "finance/wizarddata.h"
#include "frmterms.h"
#include "platform/runtime/prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <cmath>

namespace wizard {

namespace {
constexpr int kGap = 5;             // pixels between the parts
// At 15 twips a pixel the buttons are at least 68 by 21 pixels and the up-down pair 17 by 39, each
// arrow taking half that height.
constexpr int kButtonW = 1020 / 15; // the buttons' design size in twips, at 15 twips a pixel
constexpr int kButtonH = 315 / 15;
constexpr int kUpDownW = 255 / 15;
constexpr int kUpDownH = 585 / 15;

// A stored cash or terms text as the terms dialog takes it: the nearest whole number, halves to
// even; a text that is no number counts as `fallback`.
int storedNumber(const QString &text, int fallback)
{
    bool ok = false;
    // The finiteness test sends infinities and NaN to the fallback, like any text that does not
    // parse.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return fallback;
    // Examples: "2.5" gives 2, "3.5" gives 4, "abc" gives the fallback, and the clamp turns
    // "99999" into 32767.
    return int(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

QString cashOf(const frmTerms &dlg)
{
    // The cash box's text without its last character is what an entry stores as its cash share.
    return dlg.cbCash->currentText().chopped(1);
}
QString termsOf(const frmTerms &dlg)
{
    // The first two characters of the invoice box's text are stored as the terms.
    return dlg.cbInvoice->currentText().left(2);
}
// A screen can show two lists, each with a selected row: the one without the focus shows its
// selection in the palette's quieter colours, so the one the keys act on stands out.
class SelectionFollowsFocus : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *view = qobject_cast<const QWidget *>(parent());
        // With no parent widget, or while the list has the focus, the selection paints in the
        // normal highlight.
        if (!view || view->hasFocus()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem quiet = option;
        // The palette's mid colour behind the plain text colour keeps the row visible but quieter
        // than the focused list's.
        quiet.palette.setColor(QPalette::Highlight, option.palette.color(QPalette::Mid));
        quiet.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Text));
        QStyledItemDelegate::paint(painter, quiet, index);
    }
};
} // namespace

void XalList::setAccessKeys(QChar add, QChar del, QChar edit)
{
    const auto mark = [](QPushButton *b, QChar key) {
        // Every existing access mark is removed first, so a button ends with one key at most; the
        // mark goes before the first letter matching the key in either case, and a key the caption
        // lacks leaves the button with none.
        QString text = b->text().remove(u'&');
        const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.insert(at, u'&');
        b->setText(text);
    };
    mark(cmdAddItem, add);
    mark(cmdDeleteItem, del);
    mark(cmdEditItem, edit);
}

XalList::XalList(QWidget *parent) : QWidget(parent)
{
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setItemDelegate(new SelectionFollowsFocus(List1));
    // The delegate reads the focus only when it paints, so the rows are repainted whenever the
    // focus enters or leaves the list; the list as context object ends the connection together
    // with it.
    connect(qApp, &QApplication::focusChanged, List1, [this](QWidget *from, QWidget *to) {
        if (from == List1 || to == List1)
            List1->viewport()->update();
    });
    cmdAddItem = new QPushButton(QStringLiteral("&Add Item"), this);
    cmdAddItem->setObjectName(QStringLiteral("cmdAddItem"));
    cmdDeleteItem = new QPushButton(QStringLiteral("&Delete Item"), this);
    cmdDeleteItem->setObjectName(QStringLiteral("cmdDeleteItem"));
    cmdEditItem = new QPushButton(QStringLiteral("&Edit Item"), this);
    cmdEditItem->setObjectName(QStringLiteral("cmdEditItem"));
    UpDown1Up = new QToolButton(this);
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Up->setToolTip(QStringLiteral("Reorder items"));
    UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
    UpDown1Down = new QToolButton(this);
    UpDown1Down->setArrowType(Qt::DownArrow);
    UpDown1Down->setToolTip(QStringLiteral("Reorder items"));
    UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
    // Each button takes its design size or its style's size hint, whichever is larger, and
    // resizeEvent lays them out from these sizes.
    for (QWidget *b : {static_cast<QWidget *>(cmdAddItem), static_cast<QWidget *>(cmdDeleteItem),
                       static_cast<QWidget *>(cmdEditItem)})
        b->resize(std::max(kButtonW, b->sizeHint().width()), std::max(kButtonH, b->sizeHint().height()));
    // Each arrow is at least 20 pixels wide and half the up-down height tall: 39 / 2 = 19 pixels.
    UpDown1Up->resize(std::max(kUpDownW, 20), kUpDownH / 2);
    UpDown1Down->resize(std::max(kUpDownW, 20), kUpDownH / 2);
    connect(cmdAddItem, &QPushButton::clicked, this, &XalList::cmdAddItem_Click);
    connect(cmdDeleteItem, &QPushButton::clicked, this, &XalList::cmdDeleteItem_Click);
    connect(cmdEditItem, &QPushButton::clicked, this, &XalList::cmdEditItem_Click);
    connect(UpDown1Up, &QToolButton::clicked, this, &XalList::UpDown1_UpClick);
    connect(UpDown1Down, &QToolButton::clicked, this, &XalList::UpDown1_DownClick);
    resize(5010 / 15, 3705 / 15);
}

void XalList::setList(CategoryList *list)
{
    m_list = list;
    refresh();
}

void XalList::refresh()
{
    // The current row survives a refresh when it still exists; otherwise the last row is selected,
    // and an empty list selects none.
    const int keep = List1->currentRow();
    List1->clear();
    if (!m_list)
        return;
    for (const CategoryItem &item : std::as_const(m_list->items))
        List1->addItem(item.name);
    if (keep >= 0 && keep < List1->count())
        List1->setCurrentRow(keep);
    else if (List1->count() > 0)
        List1->setCurrentRow(List1->count() - 1);
}

int XalList::ListCount() const
{
    return m_list ? m_list->count() : 0;
}

int XalList::ListIndex() const
{
    const int s = List1->currentRow();
    // A current row that is not selected counts as none, so after setListIndex(-1) or a cleared
    // selection Edit, Delete and the arrows do nothing.
    return s >= 0 && List1->currentItem() && List1->currentItem()->isSelected() ? s : -1;
}

void XalList::setListIndex(int index)
{
    if (index < 0) {
        List1->setCurrentRow(-1);
        List1->clearSelection();
    } else {
        List1->setCurrentRow(index);
    }
}

void XalList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int W = width(), H = height();
    const int bw = cmdAddItem->width(), bh = cmdAddItem->height();
    const int uw = UpDown1Up->width();
    // Example at the default 334 by 247 with 20-pixel arrows and 68 by 21 buttons: the list takes
    // 309 by 221, the three buttons span 214 pixels from x = 167 - 107 = 60 at y = 226, and the
    // arrows start at y = 110 - 19 = 91.
    List1->setGeometry(0, 0, std::max(0, W - uw - kGap), std::max(0, H - bh - kGap));
    const int left = W / 2 - (3 * bw + 2 * kGap) / 2;
    const int top = List1->height() + kGap;
    cmdAddItem->move(left, top);
    cmdDeleteItem->move(left + bw + kGap, top);
    // Edit is placed from Delete's own position and width, so a wider Delete pushes it along.
    cmdEditItem->move(cmdDeleteItem->x() + cmdDeleteItem->width() + kGap, top);
    const int upTop = List1->height() / 2 - (UpDown1Up->height() * 2) / 2;
    UpDown1Up->move(W - uw, upTop);
    UpDown1Down->move(W - uw, upTop + UpDown1Up->height());
}

void XalList::cmdAddItem_Click()
{
    if (!m_list)
        return;
    if (!m_invoiceMode) {
        const std::optional<QString> answer =
            rt::inputBox(QStringLiteral("Enter item value"), QStringLiteral("Add Item"));
        // A cancelled box (no value) or an empty answer adds nothing.
        if (!answer || answer->isEmpty())
            return;
        m_list->addNewItem(*answer);
    } else {
        frmTerms &dlg = frmTerms::instance();
        dlg.popup();
        const QString name = dlg.txtName->text();
        // An empty name from the dialog adds nothing, whatever its other boxes hold.
        if (name.isEmpty())
            return;
        m_list->addNewItem(name, cashOf(dlg), termsOf(dlg));
    }
    // The new entry is read as the list's last, and a row for it is appended and selected to
    // match.
    List1->addItem(m_list->items.last().name);
    List1->setCurrentRow(List1->count() - 1);
}

void XalList::cmdEditItem_Click()
{
    const int s = ListIndex();
    if (!m_list || s < 0 || s >= m_list->count())
        return;
    CategoryItem &item = m_list->items[s];
    if (!m_invoiceMode) {
        const std::optional<QString> answer =
            rt::inputBox(QStringLiteral("Edit item value"), QStringLiteral("Edit item"), item.name);
        if (!answer || answer->isEmpty())
            return;
        item.name = *answer;
    } else {
        frmTerms &dlg = frmTerms::instance();
        // A stored text that is no number opens as all cash, or as 30 days.
        dlg.popup2(item.name, storedNumber(item.cash, 100), storedNumber(item.terms, 30));
        const QString name = dlg.txtName->text();
        if (name.isEmpty())
            return;
        // Nothing is written until the name is known to be non-empty, so a cancelled edit leaves
        // terms, cash and name as they were.
        item.terms = termsOf(dlg);
        item.cash = cashOf(dlg);
        item.name = name;
    }
    List1->item(s)->setText(item.name);
}

void XalList::cmdDeleteItem_Click()
{
    const int s = ListIndex();
    if (!m_list || s < 0 || s >= m_list->count())
        return;
    // The entry and its row go at the same index, keeping the widget aligned with the list; the
    // row above is selected next, or row 0 when the first one went.
    m_list->removeItem(s);
    delete List1->takeItem(s);
    if (List1->count() > 0)
        List1->setCurrentRow(s > 0 ? s - 1 : 0);
    else
        setListIndex(-1);
}

void XalList::move(int from, int to)
{
    // Swapping the data and rewriting both rows' texts keeps the widget's rows in place; the
    // selection follows the moved entry.
    m_list->items.swapItemsAt(from, to);
    List1->item(from)->setText(m_list->items.at(from).name);
    List1->item(to)->setText(m_list->items.at(to).name);
    List1->setCurrentRow(to);
}

void XalList::UpDown1_UpClick()
{
    const int s = ListIndex();
    // The top entry, or no selection, cannot move up.
    if (!m_list || s <= 0 || s >= m_list->count())
        return;
    move(s, s - 1);
}

void XalList::UpDown1_DownClick()
{
    const int s = ListIndex();
    // The last entry cannot move down; on an empty list count - 1 is -1, and no selection is -1
    // too, so nothing moves.
    if (!m_list || s < 0 || s >= m_list->count() - 1)
        return;
    move(s, s + 1);
}

} // namespace wizard
