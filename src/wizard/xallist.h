#pragma once
// The control on which the wizard edits a list of categories: the names, Add, Delete and Edit
// buttons under them and an up-down control that moves the selected entry. It edits a
// CategoryList of the wizard's answers in place, so every entry keeps its origin (its position
// when the list was filled from the workbook, -1 for one the user added) and, in invoice mode, its
// cash share and terms. In invoice mode Add and Edit go through the terms dialog.

#include <QWidget>

class QListWidget;
class QPushButton;
class QToolButton;

namespace wizard {

class CategoryList;

class XalList : public QWidget {
    Q_OBJECT
public:
    explicit XalList(QWidget *parent = nullptr);

    // The list the control edits (not owned); the control shows it at once.
    void setList(CategoryList *list);
    CategoryList *list() const { return m_list; }
    bool InvoiceMode() const { return m_invoiceMode; }
    void setInvoiceMode(bool on) { m_invoiceMode = on; }
    // The access keys of Add, Delete and Edit, for a second list on one screen.
    void setAccessKeys(QChar add, QChar del, QChar edit);

    // Shows the list's entries again (after something else changed it).
    void refresh();
    int ListCount() const;
    int ListIndex() const;
    void setListIndex(int index);

    QListWidget *List1;
    QPushButton *cmdAddItem;
    QPushButton *cmdDeleteItem;
    QPushButton *cmdEditItem;
    QToolButton *UpDown1Up;
    QToolButton *UpDown1Down;

public slots:
    void cmdAddItem_Click();
    void cmdDeleteItem_Click();
    void cmdEditItem_Click();
    void UpDown1_UpClick();
    void UpDown1_DownClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void move(int from, int to);

    CategoryList *m_list = nullptr;
    bool m_invoiceMode = false;
};

} // namespace wizard
