// What the pupil did in one run of the drill, for the practice history and
// the progress window. Kept apart from the statistics on the window, which
// "Leegmaken" clears; a run goes from the start, or a switch to another
// lesson, to the next switch or the end of the program.
#pragma once

#include "drill/lessonlevel.h"

#include <cstdint>

namespace qe {

struct RunTally {
    Lesson lesson;
    int turns = 0;
    int mistakes = 0;
    int movedUp = 0;    // right answers that moved a word one level up
    int movedDown = 0;  // wrong answers that sent a word back to level 1
    std::int64_t answerMs = 0;  // time of the timed answers, added up
    int timedAnswers = 0;

    int AverageMs() const { return timedAnswers ? static_cast<int>(answerMs / timedAnswers) : 0; }
};

}  // namespace qe
