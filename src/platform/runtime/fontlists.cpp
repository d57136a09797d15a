#include "fontlists.h"

#include "platform/base/layoutfaces.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QFontComboBox>

namespace rt {

namespace {

// Takes the layout's faces out of a box's list as its list opens: the box fills its list afresh
// when fonts are added and when it is given a font, and picks the font's row by the list it made,
// so the rows go only once it is done.
class FacePruner : public QObject {
public:
    explicit FacePruner(QFontComboBox *box) : QObject(box), m_box(box) { prune(); }

    void prune() const
    {
        QAbstractItemModel *model = m_box->model();
        // From the end, so that the rows still to look at keep their numbers; the box keeps its
        // choice, whose row moves up.
        for (int row = model->rowCount() - 1; row >= 0; --row)
            if (isLayoutFace(model->index(row, 0).data().toString()))
                model->removeRow(row);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            prune();
        return QObject::eventFilter(watched, event);
    }

private:
    QFontComboBox *m_box;
};

} // namespace

void leaveOutLayoutFaces(QFontComboBox *box)
{
    auto *pruner = new FacePruner(box);
    box->view()->installEventFilter(pruner);
    box->installEventFilter(pruner);
}

} // namespace rt
