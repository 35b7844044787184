// The encodings in which level files are found: Windows-1252 as the program
// writes them, and the UTF-8 and UTF-16 of today's editors.
#pragma once

#include <string>
#include <string_view>

namespace qe {

enum class TextEncoding { Windows1252, Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct DecodedLevel {
    bool ok = false;  // false: the file must be protected (never overwritten)
    TextEncoding encoding = TextEncoding::Windows1252;
    std::string text;     // the content as Windows-1252 bytes (BOM removed) when ok
    std::string problem;  // when !ok: a short Dutch reason for the user
};

DecodedLevel DecodeLevelBytes(std::string_view bytes);
std::string EncodeLevelText(std::string_view windows1252, TextEncoding encoding);

}  // namespace qe
