#pragma once
// "Open A New Plan": asks for a new plan's name and description, creates its folders and its plan
// row, then opens it (New Plan) or copies the current plan into it (Save Plan As, PlanMode::SavePlanAs).

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace plans {

class frmPlanName : public QDialog {
    Q_OBJECT
public:
    // The window, loaded on first use. It stays loaded (hidden) after Cancel and is unloaded by a
    // successful Accept.
    static frmPlanName *instance();
    // The loaded window, or nullptr.
    static frmPlanName *loaded();
    static void unloadInstance();

    // "" when the name is acceptable, else the whole message to show.
    static QString checkPlanName(const QString &name);
    static QString reservedNamesMessage();
    static QString illegalCharactersMessage();
    // The characters the name box refuses as they are typed.
    static const QString badKeyChars;

    // Empties the fields and sets the window up for a new plan or for a copy of the current plan
    // (Save Plan As); called before each show.
    void startClean(bool copying);

    // Read by a modal caller after the show; true after Cancel or a close.
    bool cancelled = false;

    QLabel *lblName;
    QLineEdit *txtName;
    QLabel *lblDesc;
    QLineEdit *txtDesc;
    QLabel *lblBadChars;
    QRadioButton *optPlanType[2];
    QCheckBox *chkLinked;
    QLabel *Text1;
    QPushButton *cmdAccept;
    QPushButton *cmdCancel;
    QPushButton *cmdClear;

    // Key filter of the name box: sets KeyAscii to 0 to swallow the key.
    void txtName_KeyPress(int &KeyAscii);

    // The hidden red label a plan name box shows while it refuses a key.
    static QLabel *newBadCharsLabel(QWidget *parent);
    // Swallows a typed character a plan name may not hold, with a beep and `label` shown; any
    // other character hides `label`.
    static void refuseBadKey(int &KeyAscii, QLabel *label);
    // Hands the events of a plan name box to its handlers: a typed character (13 for Return or
    // Enter) to keyPress, which sets it to 0 to swallow the key, and the loss of focus to
    // lostFocus. True when the key was swallowed. The import dialog's name box takes its keys so too.
    static bool routeNameBoxEvent(QEvent *event, const std::function<void(int &)> &keyPress,
                                  const std::function<void()> &lostFocus);

public slots:
    // The close box and Escape.
    void reject() override;
    void cmdAccept_Click();
    void cmdCancel_Click();
    void cmdClear_Click();
    void txtName_LostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit frmPlanName(QWidget *parent = nullptr);
    void Form_Load();
    void showNameInUse();
    bool nameInUse(const QString &name) const;
    void unload();
};

} // namespace plans
