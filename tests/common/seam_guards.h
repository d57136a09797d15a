#pragma once
// RAII guards for the runtime's test seams. Each installs its stand-in for the life of the guard
// and puts back whatever was installed before, so a test that fails half-way cannot leak a hook
// into the next test function. ScriptedPrompter (scripted_prompter.h) is the guard for prompts.

#include "platform/base/clock.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/folders.h"
#include "platform/runtime/launcher.h"
#include "platform/runtime/printtarget.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>

namespace guards {

// Swaps a seam's value in and back out: `set` installs a value and returns the previous one.
template <typename T, T (*Set)(T)> class Swap {
public:
    explicit Swap(T value) : m_previous(Set(std::move(value))) {}
    ~Swap() { Set(std::move(m_previous)); }
    Swap(const Swap &) = delete;
    Swap &operator=(const Swap &) = delete;

private:
    T m_previous;
};

namespace detail {
inline QDateTime setNow(QDateTime t)
{
    return rt::setNowForTests(t);
}
inline QString setWindir(QString d)
{
    return rt::setWindowsDirectoryForTests(d);
}
inline QString setPdf(QString p)
{
    return rt::setPrintTargetPdf(p);
}
inline rt::CommonDialogHandlers setDialogs(rt::CommonDialogHandlers h)
{
    return rt::setCommonDialogHandlers(h);
}
using ModalHook = std::function<int(QDialog *)>;
inline ModalHook setModal(ModalHook h)
{
    return rt::setModalHook(std::move(h));
}
using LaunchHook = std::function<qint64(const rt::LaunchRequest &)>;
inline LaunchHook setLaunch(LaunchHook h)
{
    return rt::setLauncherHook(std::move(h));
}
inline rt::WriteCheckHook setWriteCheck(rt::WriteCheckHook h)
{
    return rt::setWriteCheckHook(std::move(h));
}
} // namespace detail

// The clock stands still at the given moment.
using FixedClock = Swap<QDateTime, detail::setNow>;
// The settings folder points at the given folder.
using SettingsFolder = Swap<QString, detail::setWindir>;
// Every print job writes this PDF.
using PrintToPdf = Swap<QString, detail::setPdf>;
// Open, save, colour, font and printer dialogs answer through these handlers.
using CommonDialogs = Swap<rt::CommonDialogHandlers, detail::setDialogs>;
// Modal dialogs are handed to this hook instead of running exec().
using ModalHook = Swap<detail::ModalHook, detail::setModal>;
// Programs, documents and URLs are handed to this hook instead of being started.
using Launcher = Swap<detail::LaunchHook, detail::setLaunch>;
// Whether a folder can be written is answered by this hook instead of the file system.
using WriteCheck = Swap<rt::WriteCheckHook, detail::setWriteCheck>;

} // namespace guards
