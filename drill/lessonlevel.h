// Lessons and levels are counted two ways. The lesson box, the level buttons
// and the lists in memory count from 0; the level files ("3-2.enn") and what
// the pupil reads count from 1. A Lesson or a Level is made from one of the
// two and read as either, so that every use says which count it means.
// The store below takes a lesson or level by its number, as its files name
// it (LessonFiles::ReadLesson(3) reads "3-1.enn" to "3-5.enn"; the practice
// history's lesson field), and has no use for these types: the drill and the
// windows convert where they call it (ReadLesson(lesson.Number())).
#pragma once

namespace qe {

template <typename Kind>
class Counted {
public:
    constexpr Counted() = default;
    static constexpr Counted FromIndex(int index) { return Counted(index); }     // from 0
    static constexpr Counted FromNumber(int number) { return Counted(number - 1); }  // from 1
    constexpr int Index() const { return index_; }
    constexpr int Number() const { return index_ + 1; }
    friend constexpr bool operator==(Counted, Counted) = default;

private:
    constexpr explicit Counted(int index) : index_(index) {}
    int index_ = 0;
};

using Lesson = Counted<struct LessonKind>;  // index 0 to 39, number 1 to 40
using Level = Counted<struct LevelKind>;    // index 0 to 4, number 1 to 5

}  // namespace qe
