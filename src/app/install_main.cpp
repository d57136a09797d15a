// quorvin-install: makes the data directory from the installation image on first use and writes
// the settings file when it is missing. It never overwrites what a user has.
//   quorvin-install --image DIR [--datadir DIR]
#include "core/install.h"
#include "core/settingskeys.h"
#include "platform/runtime/folders.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString image, dataDir = rt::defaultDataDirectory();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--image") && i + 1 < args.size())
            image = args[++i];
        else if (args[i] == QLatin1String("--datadir") && i + 1 < args.size())
            dataDir = args[++i];
        else {
            QTextStream(stderr) << "usage: quorvin-install --image DIR [--datadir DIR]\n";
            return 2;
        }
    }
    QTextStream out(stdout);
    QString message;
    const bool dataOk = core::installDataDirectory(image, dataDir, &message);
    out << message << '\n';
    if (!dataOk)
        return 1;
    const QString iniPath = rt::windowsDirectory() + QLatin1Char('/') + core::ini::fileName;
    const bool iniOk = core::writeDefaultSettingsFile(iniPath, dataDir, &message);
    out << message << '\n';
    return iniOk ? 0 : 1;
}
