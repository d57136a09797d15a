#pragma once
// The program's application object. An error that escapes an event handler is reported in a
// message box and the program goes on, so open work is never lost to one failing command. It
// carries the program's name.

#include <QApplication>

namespace rt {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace rt
