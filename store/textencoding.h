// The encodings level files come in, and the way back to each.
//
// The program works on Windows-1252 bytes throughout. Files written by the
// program and by older copies of it are Windows-1252 and stay so byte for
// byte; files saved by today's editors are UTF-8 (with or without a byte order
// mark) or UTF-16 with a byte order mark. They are read into Windows-1252 and
// written back in the encoding they came in.
#pragma once

#include <string>
#include <string_view>

namespace qe {

enum class TextEncoding { Windows1252, Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct DecodedLevel {
    bool ok = false;              // false: the file must be protected (never overwritten)
    TextEncoding encoding = TextEncoding::Windows1252;
    std::string text;             // the content as Windows-1252 bytes (BOM removed) when ok
    std::string problem;          // when !ok: a short Dutch reason for the user, in UTF-8
};

// One pass over the bytes, in this order of rules:
//   - a UTF-16 byte order mark (FF FE or FE FF): UTF-16 little or big endian;
//     an odd length or a lone surrogate makes the file broken;
//   - a UTF-8 byte order mark (EF BB BF): UTF-8; invalid UTF-8 after it makes
//     the file broken;
//   - otherwise valid UTF-8 holding at least one multi-byte sequence: UTF-8.
//     A Windows-1252 file whose bytes happen to form such a sequence ("Ã©")
//     is read as UTF-8 too;
//   - anything else: Windows-1252, text == bytes.
// ok is false when a character has no Windows-1252 byte (the problem names
// the characters), when the text holds a NUL character (a NUL byte in a
// Windows-1252 or UTF-8 file, or U+0000 in UTF-16: reading would stop there
// and a save would lose the rest), or when the file is broken.
DecodedLevel DecodeLevelBytes(std::string_view bytes);

// Whether no byte is 0x80 or above (plain ASCII, NUL included).
bool IsAscii(std::string_view bytes);

// Whether DecodeLevelBytes would find the bytes to be their own text: plain
// ASCII without NUL, read ok as Windows-1252 with text == bytes. A reader may
// then take the lines from the bytes and skip the decoded copy.
bool DecodesToItself(std::string_view bytes);

// Whether Windows-1252 bytes written as they are would be read back as
// Windows-1252, not taken for UTF-8 or a byte order mark ("Ã©", "ÿþ").
bool ReadsBackAsWindows1252(std::string_view bytes);

// Windows-1252 text written in `encoding`, with its byte order mark if it has
// one. EncodeLevelText(d.text, d.encoding) gives back the very bytes of every
// file that DecodeLevelBytes read with ok.
std::string EncodeLevelText(std::string_view windows1252, TextEncoding encoding);

}  // namespace qe
