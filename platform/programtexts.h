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

// A failure without a message of its own (a save, an event handler).
inline constexpr QLatin1String FailureUnknown{"Onbekende fout"};

// Where a rescue could not go: %1 a folder that is not the user's own.
inline constexpr QLatin1String RescueFolderNotOwn{"%1: geen eigen map"};
// The folder in the lesson folder that takes rescued lessons.
inline constexpr QLatin1String RescueFolderName{"veiliggesteld"};
// The end of a rescue folder's name: %1 the lesson ("2026-12-15_10-00-00-les3").
inline constexpr QLatin1String RescueFolderLesson{"-les%1"};

// --help: what the program does and where its lessons live.
inline constexpr QLatin1String HelpDescriptionDutch{
    "Quillex Engels: Engelse en Nederlandse woordjes oefenen.\n\n"
    "Het programma leest en bewaart de lessen (1-1.enn tot en met 40-5.enn) in de map\n"
    "waarin het start. Het commando quillex-engels start het in je eigen map,\n"
    "${XDG_DATA_HOME:-~/.local/share}/quillex-engels. Elke les die daar nog niet is,\n"
    "komt er bij de start bij, uit /etc/quillex-engels/lessons (de lessen van de school)\n"
    "of uit de lessen van het programma. Andere argumenten worden genegeerd."};
inline constexpr QLatin1String HelpDescriptionEnglish{
    "Quillex Engels: drill English and Dutch vocabulary.\n\n"
    "The program reads and saves its lessons (1-1.enn to 40-5.enn) in the folder it\n"
    "starts in. The quillex-engels command starts it in your own folder,\n"
    "${XDG_DATA_HOME:-~/.local/share}/quillex-engels. Each lesson not there yet is added\n"
    "at start, from /etc/quillex-engels/lessons (the school's lessons) or from the\n"
    "program's own lessons. Other arguments are ignored."};

}  // namespace qe
