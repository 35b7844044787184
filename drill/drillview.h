// What the drill needs from the main window: the settings it reads at the
// moments it needs them, the fields it writes, and the beep and clocks.
#pragma once

#include <cstdint>
#include <string>

namespace qe {

class DrillView {
public:
    virtual ~DrillView() = default;

    // Settings.
    virtual int LessonIndex() const = 0;     // icLes: 0 to 39
    virtual int GetLevel() const = 0;        // pressed level button: 0 to 4
    virtual void SetLevel(int index) = 0;    // presses a level button, raises no click
    virtual int Direction() const = 0;       // rRichting: 0 English shown, 1 Dutch shown
    virtual bool RandomOrder() const = 0;    // icDoorElkaar
    virtual bool AutoLevel() const = 0;      // icAutoLevel
    virtual std::string TypedAnswer() const = 0;  // oeVertaling, Windows-1252 bytes

    // Fields. Texts are Windows-1252 bytes.
    virtual void ClearAnswer() = 0;
    virtual std::string Word() const = 0;    // osWoord
    virtual void SetWord(const std::string& text) = 0;
    virtual void SetPreviousTranslation(const std::string& text) = 0;  // osVVertaling
    virtual void SetVerdict(const std::string& text) = 0;  // status bar panel 0
    virtual void SetNotice(const std::string& text) = 0;   // status bar panel 1
    virtual void SetTurns(int turns) = 0;                  // ssBeurten
    virtual void SetMistakes(int mistakes) = 0;            // ssFouten
    virtual void SetMistakeBar(int maximum, int position) = 0;  // spPercent
    virtual void SetAverageTime(const std::string& text) = 0;   // ssGemTijd
    // What the lesson store has to tell about the files (Dutch, UTF-8):
    // a level file that could not be read, leftovers of other programs.
    virtual void ReportUnreadable(const std::string& notice) = 0;

    // Platform.
    virtual void Beep() = 0;
    virtual std::uint32_t TickCount() = 0;          // milliseconds, wraps at 2^32
    virtual std::uint32_t MillisecondsOfDayUtc() = 0;
    virtual std::string DecimalSeparator() const = 0;  // of the user's locale
};

}  // namespace qe
