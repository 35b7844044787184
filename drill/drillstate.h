// The drill's session in one place: the settings the window hands over as
// one value, and the lesson in memory with everything the drill keeps about
// the run. Drill (drill.h) holds one of each and works on them.
#pragma once

#include "drill/lessonlevel.h"
#include "drill/runtally.h"
#include "store/lessonfiles.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qe {

// The settings as the main window shows them. The window hands the whole
// value over whenever one of them changes; each step of the drill uses the
// values in force at the moment it runs, as reading the controls would.
// The drill changes `level` itself (the automatic level, the level arrows)
// and shows the change through DrillView::ShowLevel.
struct DrillSettings {
    Lesson lesson;                       // icLes
    Level level;                         // the pressed level button
    int direction = 0;                   // rRichting: 0 English shown, 1 Dutch shown
    bool randomOrder = false;            // icDoorElkaar
    bool autoLevel = true;               // icAutoLevel
    std::string decimalSeparator = ".";  // of the user's locale, for the average time
};

// What is left of an answer step whose entry has already been moved.
enum class AnswerStep { Nothing, SaveAndReload, AddTime, ShowNextWord };

struct DrillState {
    LessonLists Levels;            // index 0 to 4 for levels 1 to 5, in file order
    LessonOnDisk Disk = UnreadLesson();  // the level files as last read or written
    std::int32_t WordIndex = -1;   // position of the word on display in the drilled list
    Lesson LoadedLesson;           // the lesson Levels came from
    Level CurrentLevel;            // the drilled level
    std::string EnglishPart;       // sides of the entry on display
    std::string DutchPart;
    std::int32_t AskedDirection = 0;  // direction when the word on display was shown
    std::int32_t AskStart = 0;        // tick count when it was shown (or statistics cleared)
    std::int32_t TotalTime = 0;       // milliseconds of answers since the last clearing
    std::int32_t AnswerCount = 0;

    std::string WordOnDisplay;   // Windows-1252, as osWoord shows it
    AnswerStep Unfinished = AnswerStep::Nothing;
    int Turns = 0;               // ssBeurten
    int Mistakes = 0;            // ssFouten
    std::set<std::string> ReportedNotices;  // store notices already shown this run
    RunTally Run;                // progress: the run so far (see Drill::run())
};

// Reads `lesson` into fresh lists, drilling `level`, and puts them in place
// only when the whole lesson was read. A file that cannot be read in full
// gives an empty level and is protected from being written over. Returns
// what the user should be told (Dutch, UTF-8): files left unread, leftovers
// of other programs.
std::vector<std::string> ReadLessonInto(DrillState& state, LessonFiles& files, Lesson lesson, Level level);

// Writes the lists to the files of LoadedLesson (see LessonFiles::WriteLesson).
SaveReport WriteLessonFrom(DrillState& state, LessonFiles& files);

// ReadLessonInto right after a WriteLessonFrom that succeeded: the same
// result, but the levels of the saved lesson whose files are still as the
// save left them keep their lists instead of being read and parsed again.
// Also tells whether another program had changed a level file the save left.
struct SavedLessonRead {
    std::vector<std::string> notices;
    bool changedOutside = false;
};
SavedLessonRead ReadSavedLessonInto(DrillState& state, LessonFiles& files, Lesson lesson, Level level);

}  // namespace qe
