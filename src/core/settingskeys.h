#pragma once
// Every settings key the program uses, named once: the sections and keys of QUORVIN.INI in the
// settings folder, and the application, sections and keys of the per-user settings store. The
// texts are the program's own and never change: existing installations hold them.

#include "platform/runtime/settings.h"

#include <QLatin1String>
#include <QString>

namespace core {

// QUORVIN.INI.
namespace ini {
inline constexpr QLatin1String fileName("QUORVIN.INI");

inline constexpr QLatin1String quorvinSection("quorvin");
inline constexpr QLatin1String maindir("maindir");
inline constexpr QLatin1String singleUser("singleUser");
inline constexpr QLatin1String planCount("planCount"); // written at every shut-down

inline constexpr QLatin1String optionsSection("options");
inline constexpr QLatin1String unlistedPlans("unlistedPlans");
inline constexpr QLatin1String useMaster("useMaster");
inline constexpr QLatin1String openMaximized("openMaximized");
inline constexpr QLatin1String maxRecentPlans("maxRecentPlans");
inline constexpr QLatin1String maxRecentDocuments("maxRecentDocuments");
inline constexpr QLatin1String maxRecentWorksheets("maxRecentWorksheets");
} // namespace ini

// The per-user settings store.
namespace userSettings {
inline constexpr QLatin1String application("quorvin");

inline constexpr QLatin1String settingsSection("settings");
inline constexpr QLatin1String usedefaulteditor("usedefaulteditor");
inline constexpr QLatin1String editorpath("editorpath");
inline constexpr QLatin1String usedefaultspread("usedefaultspread");
inline constexpr QLatin1String spreadpath("spreadpath");
inline constexpr QLatin1String lastdoc("lastdoc");
inline constexpr QLatin1String archivecount("archivecount");
inline constexpr QLatin1String exportdir("exportdir");
// Plan output: the folders of the last document printed to file and the last zip, and the page
// numbers printed last.
inline constexpr QLatin1String printFileSavePath("printFileSavePath");
inline constexpr QLatin1String savePartsPath("savePartsPath");
inline constexpr QLatin1String pagenofrom("pagenofrom");
inline constexpr QLatin1String pagenoto("pagenoto");

// The notices' "Don't show this again" ticks, one key per notice.
inline constexpr QLatin1String dialogSection("dialog");
inline constexpr QLatin1String zipdialog("zipdialog");
inline constexpr QLatin1String exportdialog("exportdialog");
inline constexpr QLatin1String importdialog("importdialog");
inline constexpr QLatin1String showexspreadwarn("showexspreadwarn");

// A value of the settings section, or `def` when it has none.
inline QString get(QLatin1String key, const QString &def)
{
    return rt::getSetting(application, settingsSection, key, def);
}
inline void save(QLatin1String key, const QString &value)
{
    rt::saveSetting(application, settingsSection, key, value);
}
} // namespace userSettings

} // namespace core
