// Windows-1252, the code page of the level files: the one table of the program.
//
// Bytes 0x80 to 0x9F hold the typographic characters (euro sign, quotes,
// dashes, ...); the rest of the code page equals Latin-1. The five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same value, so every byte survives a trip through
// Unicode and back.
#pragma once

#include <optional>

namespace qe {

char32_t Windows1252ToUnicode(unsigned char byte);

// The byte of `c`, or nothing when Windows-1252 has no byte for it.
std::optional<unsigned char> UnicodeToWindows1252(char32_t c);

}  // namespace qe
