// The rules for pairs that the word list takes: an edited pair, a pair typed
// into its add fields, and lines pasted from a spreadsheet or a word list.
// They are the add fields' rules (newpair.h) and one more: the English side
// holds no "/", which would split the entry in the wrong place.
#pragma once

#include "drill/newpair.h"
#include "drill/typedtext.h"

#include <string>
#include <string_view>
#include <vector>

namespace qe {

// CheckNewPair, a notice for every refusal (also a blank Dutch side), and
// no "/" in the English side.
NewPairCheck CheckListPair(const TypedText& english, const TypedText& dutch);

// One pasted line, split into its two sides (UTF-8, as pasted).
struct PastedLine {
    bool split = false;
    std::string english;
    std::string dutch;
    std::string notice;  // Dutch, when the line could not be split
};

// A line "english<TAB>dutch" (a spreadsheet's two columns; empty columns at
// the end are dropped) or "english/dutch" (split at the first "/", as a level
// file is). A line whose only separator is ";" is refused: in a lesson ";"
// separates the translations of one side.
PastedLine SplitPastedLine(std::string_view line);

// The lines of pasted text: CR LF, CR and LF each end a line; blank lines
// are skipped.
std::vector<std::string> PastedLines(std::string_view text);

}  // namespace qe
