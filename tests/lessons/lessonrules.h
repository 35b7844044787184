// The rules every shipped lesson keeps (see data/lessons and the README's
// section for schools), as checks that name each problem they find. Every
// entry goes through the drill's own judge: each alternative, typed as a
// pupil types it, must be judged right against the side it stands on.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qe::test {

// Lessons holding fewer or more pairs fail the size rule.
inline constexpr int MinPairs = 40;
inline constexpr int MaxPairs = 60;

// An English alternative as the judge compares it: A-Z folded to small letters
// (the judge folds a-z to capitals, which makes the same words equal).
std::string JudgeKey(std::string_view alternative);

struct LessonCheck {
    std::vector<std::string> problems;   // one line each, naming the line of the file
    int pairs = 0;                       // lines read as pairs
    std::set<std::string> englishKeys;   // JudgeKey of every English alternative
};

// The rules of one lesson file (the bytes of N-1.enn): Windows-1252 that the
// program reads as such, CR LF after every line, no empty line, exactly one
// "/", no empty alternative, no blank at either end of a line or next to
// ";" or "/", no two blanks in a row, no control character, every
// alternative judged right, an English verb "to X" also as "X", and no
// English alternative twice.
LessonCheck CheckLesson(std::string_view bytes);

// "" or why `pairs` is outside MinPairs..MaxPairs.
std::string SizeProblem(int pairs);

// A deliberate repeat: an English alternative (Windows-1252 bytes) and the
// lessons it may appear in.
struct Repeat {
    std::string english;
    std::set<int> lessons;
};

// Lines "word<TAB>lessons<TAB>reason" of a repeats file (UTF-8); the lessons
// are every number in the second field. Empty lines and lines starting with
// "#" are skipped; a malformed line is a problem. A word may have several
// lines (one per writer): together they name the lessons it may be in.
std::vector<Repeat> ParseRepeats(std::string_view utf8, std::vector<std::string>& problems);

// English alternatives found in more than one lesson, unless the repeat
// lines of the word name every one of those lessons. `keys`: lesson number to its englishKeys.
std::vector<std::string> CrossLessonProblems(const std::map<int, std::set<std::string>>& keys,
                                             const std::vector<Repeat>& repeats);

// Lines "N<TAB>Dutch theme<TAB>English theme" of a themes file (UTF-8): the
// lesson numbers, added to `lessons`; a malformed line or a lesson named
// twice is a problem.
void ParseThemes(std::string_view utf8, std::set<int>& lessons, std::vector<std::string>& problems);

}  // namespace qe::test
