// The program's identity: its names, the maker's notice and the web address.
// The main window, the credits, the failure messages and the printout all
// show these, so they live here once.
#pragma once

#include <QLatin1String>

namespace qe {

// The application title: message box captions, the application name.
inline constexpr QLatin1String ApplicationTitle{"Quillex Engels"};
// The program's full name: the title of every print job, the printout's footer.
inline constexpr QLatin1String ProgramName{"Zandoro Quillex Engels"};
// The main window's caption.
inline constexpr QLatin1String MainWindowCaption{"Zandoro Quillex Engels bovenbouw 1.0"};
// The maker's copyright notice with the statement that the program is free.
inline constexpr QLatin1String CopyrightNotice{"Quillex Engels is gratis: gebruiken en doorgeven mag."};
// Who makes the program: the hint of the notice labels.
inline constexpr QLatin1String MakerNotice{"Quillex Engels wordt gemaakt door het Quillex-team."};
// The maker's web address.
inline constexpr QLatin1String WebAddress{"quillex-engels.example.org"};

// Started without a display, on standard error, in the desktop's language.
inline constexpr QLatin1String NoDisplayDutch{
    "Quillex Engels: geen beeldscherm gevonden (DISPLAY en WAYLAND_DISPLAY zijn leeg); "
    "start het programma in een grafische sessie."};
inline constexpr QLatin1String NoDisplayEnglish{
    "Quillex Engels: no display found (DISPLAY and WAYLAND_DISPLAY are empty); "
    "start the program in a graphical session."};
// Why English words cannot be spoken: the tool tip of the speech commands.
// Latin-1.
inline constexpr QLatin1String SpeechNoEngine{
    "Uitspreken kan niet: er is geen spraakprogramma ge\xEFnstalleerd (Debian: qt6-speech-flite-plugin)."};
inline constexpr QLatin1String SpeechEngineFailed{"Uitspreken kan niet: het spraakprogramma start niet (%1)."};
inline constexpr QLatin1String SpeechNoEnglishVoice{"Uitspreken kan niet: er is geen Engelse stem."};
inline constexpr QLatin1String SpeechNoSound{"Uitspreken kan niet: er is geen geluidsapparaat (%1)."};
inline constexpr QLatin1String SpeechPlaybackFailed{"Uitspreken kan niet: het geluid lukt niet (%1)."};
// The %1 of SpeechEngineFailed and SpeechNoSound when the program did not
// even ask: the service does not run.
inline constexpr QLatin1String SpeechDispatcherNotRunning{"speech-dispatcher draait niet"};
inline constexpr QLatin1String SpeechNoSoundService{"er draait geen geluidsserver"};

}  // namespace qe
