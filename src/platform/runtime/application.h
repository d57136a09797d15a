#pragma once
// The program's application object. An error that escapes an event handler is reported in a
// message box and the program goes on, so open work is never lost to one failing command. It
// carries the program's name, and Enter works the same under every platform theme.

#include <QApplication>

namespace rt {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// How Enter (Return or keypad Enter) works in every window. Installed once per application; the
// application object does it for the program.
// - Enter on a focused push button presses that button, even one that is kept from being the
//   window's default (such buttons otherwise let Enter go by, and nothing happens).
// - Enter in a field inside a group box goes on to the window, where it presses the default
//   button. Some platform themes count Enter among the keys that press a button, and a group box
//   then takes Enter for its check box even when it has none: Enter typed in a field inside a
//   frame never reached the dialog.
void installEnterKeyRules();

// A menu opened with the mouse and closed with Escape leaves the menu bar holding the keyboard,
// waiting for a menu's letter. A click anywhere else in its window (a tool button that takes no
// focus, say) gives the keyboard back to where it was, as it does on other desktops, so that
// the letters typed next go into the text instead of opening menus. Installed once per
// application; the application object does it for the program.
void installMenuKeyRules();

} // namespace rt
