// The rules for a word pair typed or pasted into the two add fields. What is
// stored is the one line the user sees: a line break (CR, LF or CR LF) or a
// tab becomes a single space, as the field already shows it, so nothing
// splits an entry. Characters that no lesson file can hold and invisible
// control characters are refused with a notice, never stored.
#pragma once

#include "drill/typedtext.h"

#include <string>

namespace qe {

enum class PairField { English, Dutch };

struct NewPairCheck {
    bool accepted = false;
    // When accepted: the two sides to store, each on one line.
    std::string english;
    std::string dutch;
    // When refused: the field to correct and what panel 1 says ("" for a
    // blank Dutch side, which is refused by the focus alone).
    PairField field = PairField::English;
    std::string notice;
};

NewPairCheck CheckNewPair(const TypedText& english, const TypedText& dutch);

}  // namespace qe
