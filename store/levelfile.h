// The text of a level file: one entry a line, each followed by CR LF.
#pragma once

#include "store/entry.h"

#include <string>
#include <string_view>

namespace qe {

// The text ends at the first NUL; CR, LF and CR LF each end one line (LF CR is
// two ends); a line end at the very end adds no empty entry; empty lines in
// between are kept.
LevelList ParseLevelText(std::string_view bytes);

// Every entry followed by CR LF, in list order; an empty list gives no bytes.
std::string FormatLevelText(const LevelList& entries);

// Whether `text`, formatted from `entries`, reads back as the very list:
// true unless an entry holds a CR, an LF or a NUL.
bool ReadsBackAsList(const LevelList& entries, std::string_view text);

}  // namespace qe
