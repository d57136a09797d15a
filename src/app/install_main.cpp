// quorvin-install: makes the data directory from the installation image on first use, adds to it
// what a newer image brings or what got lost, puts back library files that were changed (keeping
// the changed copies), and writes the settings file when it is missing. Plans are never touched.
//   quorvin-install --image DIR [--image DIR...] [--datadir DIR]
// Without --datadir it works on the data directory the settings file names, else the default one.
#include "core/install.h"
#include "core/settingskeys.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/profile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString iniPath = rt::windowsDirectory() + QLatin1Char('/') + core::ini::fileName;
    QStringList images;
    QString dataDir;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--image") && i + 1 < args.size())
            images << args[++i];
        else if (args[i] == QLatin1String("--datadir") && i + 1 < args.size())
            dataDir = args[++i];
        else {
            QTextStream(stderr) << "usage: quorvin-install --image DIR [--image DIR...] [--datadir DIR]\n";
            return 2;
        }
    }
    if (dataDir.isEmpty() && QFileInfo(iniPath).isFile())
        dataDir = rt::getPrivateProfileStringWhole(core::ini::quorvinSection, core::ini::maindir, QString(), iniPath);
    if (dataDir.trimmed().isEmpty())
        dataDir = rt::defaultDataDirectory();
    QTextStream out(stdout);
    QString message;
    // The installation's programs are built beside this one.
    QStringList programs;
    const QString amort = QCoreApplication::applicationDirPath() + QStringLiteral("/amort");
    if (QFileInfo(amort).isFile())
        programs << amort;
    else
        QTextStream(stderr) << "quorvin-install: " << amort << " is not built; the amortization utility is left out\n";
    const bool dataOk = core::installDataDirectory(images, dataDir, &message, programs);
    out << message << '\n';
    if (!dataOk)
        return 1;
    const bool iniOk = core::writeDefaultSettingsFile(iniPath, dataDir, &message);
    out << message << '\n';
    return iniOk ? 0 : 1;
}
