// Enter typed in a field inside group boxes presses the dialog's default button, once, even where
// the platform theme makes a group box take Enter for itself.

#include "platform/runtime/application.h"

#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A group box as some platform themes make it: Enter counts as a key that presses its (absent)
// check box, so the box takes the key.
class ThemedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
        }
        return QGroupBox::event(e);
    }
};

} // namespace

class TstEnterKey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { rt::passEnterThroughGroupBoxes(); }
    void pressesDefaultButton_data();
    void pressesDefaultButton();
};

void TstEnterKey::pressesDefaultButton_data()
{
    QTest::addColumn<QString>("boxes"); // from the dialog inwards: T a box that takes Enter, P a plain one
    QTest::addColumn<int>("key");
    QTest::newRow("no box") << "" << int(Qt::Key_Return);
    QTest::newRow("plain box") << "P" << int(Qt::Key_Return);
    QTest::newRow("box that takes Enter") << "T" << int(Qt::Key_Return);
    QTest::newRow("box that takes Enter, keypad Enter") << "T" << int(Qt::Key_Enter);
    QTest::newRow("boxes in boxes") << "TPT" << int(Qt::Key_Return);
}

void TstEnterKey::pressesDefaultButton()
{
    QFETCH(QString, boxes);
    QFETCH(int, key);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    QWidget *holder = &dialog;
    for (QChar kind : boxes) {
        QGroupBox *box = kind == u'T' ? new ThemedGroupBox(holder) : new QGroupBox(holder);
        holder->layout()->addWidget(box);
        new QVBoxLayout(box);
        holder = box;
    }
    auto *field = new QLineEdit(holder);
    holder->layout()->addWidget(field);
    auto *ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(ok);
    int pressed = 0;
    connect(ok, &QPushButton::clicked, this, [&] { ++pressed; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    field->setFocus();
    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(pressed, 1);
}

QTEST_MAIN(TstEnterKey)
#include "tst_enterkey.moc"
