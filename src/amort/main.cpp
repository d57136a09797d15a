// amort: the amortization utility that Utilities > Amortization > Run Utility starts from the
// data directory. It stands alone: no settings, no database.
#include "frmamort.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvin Amortization"));
    amort::frmAmort window;
    window.show();
    return app.exec();
}
