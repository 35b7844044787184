// Text as the user typed or pasted it into a field, at the boundary of the
// code page: the window converts it once, the drill judges it.
#pragma once

#include "store/entry.h"

#include <string>

namespace qe {

struct TypedText {
    // The text in Windows-1252 bytes, when every character fits the code page.
    std::string bytes;
    // The characters that Windows-1252 lacks, in UTF-8, each once; empty when
    // every character fits. No lesson file can hold such a text.
    std::string outside;

    bool Fits() const { return outside.empty(); }
    // Blank as typed: nothing but bytes of value 32 or below. A character
    // outside the code page is never blank.
    bool IsBlank() const { return Fits() && Trimmed(bytes).empty(); }
};

}  // namespace qe
