// Enter typed in a field inside group boxes presses the dialog's default button, once, even where
// the platform theme makes a group box take Enter for itself; Enter on a focused button presses
// that button, even one kept from being the default.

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
    void initTestCase() { rt::installEnterKeyRules(); }
    void pressesDefaultButton_data();
    void pressesDefaultButton();
    void pressesFocusedButton_data();
    void pressesFocusedButton();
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

void TstEnterKey::pressesFocusedButton_data()
{
    QTest::addColumn<bool>("autoDefault"); // of the focused button
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected"); // which button Enter pressed: F focused, D default
    QTest::newRow("kept from being default") << false << int(Qt::Key_Return) << "F";
    QTest::newRow("kept from being default, keypad Enter") << false << int(Qt::Key_Enter) << "F";
    QTest::newRow("auto default") << true << int(Qt::Key_Return) << "F";
}

void TstEnterKey::pressesFocusedButton()
{
    QFETCH(bool, autoDefault);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    ok->setDefault(true);
    auto *other = new QPushButton(QStringLiteral("&Cancel"), &dialog);
    other->setAutoDefault(autoDefault);
    layout->addWidget(ok);
    layout->addWidget(other);
    QString pressed;
    connect(ok, &QPushButton::clicked, this, [&] { pressed += u'D'; });
    connect(other, &QPushButton::clicked, this, [&] { pressed += u'F'; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    other->setFocus();
    QTest::keyClick(other, Qt::Key(key));
    QTRY_COMPARE(pressed, expected);
    QTest::qWait(50);
    QCOMPARE(pressed, expected); // pressed once
}

QTEST_MAIN(TstEnterKey)
#include "tst_enterkey.moc"
