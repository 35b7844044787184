/*
 * Turns the raw bytes of a level file into the Windows-1252 text the program works on, and turns
 * that text back into bytes. DecodeLevelBytes picks the decoder from a byte order mark. UTF-16
 * goes through DecodeUtf16; everything else goes through DecodeUtf8OrWindows1252, which settles
 * between UTF-8 and Windows-1252 only at the end of the pass, or at the first byte sequence that
 * is not UTF-8. Both decoders feed characters to a Collector, which writes their Windows-1252
 * bytes, notes NULs and characters that have no byte, and builds the DecodedLevel. EncodeLevelText
 * goes back the other way through Windows1252ToUnicode and AppendUtf8, and long passes report
 * progress through StoreWorkGoesOn.
 */
#include "store/textencoding.h"

#include "store/storetexts.h"
#include "store/storework.h"
#include "store/windows1252.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qe {

namespace {

// These are the standard byte order marks. DecodeLevelBytes strips them and EncodeLevelText writes
// them back, so a file keeps the mark it came with.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

// Characters named in a notice; more would not help the user.
constexpr std::size_t MaxNamedCharacters = 5;

// A prefix longer than the bytes never matches, because substr shortens to what is there: a
// one-byte file FF does not match FF FE.
bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// Writes c as one to four UTF-8 bytes, chosen by its range. For example, U+00E9 takes the two-byte
// branch, 0xC0|0x03 and 0x80|0x29, giving C3 A9, and U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Builds the Windows-1252 text character by character and remembers what
// does not fit, so the notice can name it.
class Collector {
public:
    // The size hint is the most bytes the text can take, because each decoded character adds at
    // most one byte.
    explicit Collector(std::size_t sizeHint) { text_.reserve(sizeHint); }

    // A NUL still goes into the text, but its flag makes Result refuse the file. A character with
    // no Windows-1252 byte is listed once however often it occurs, in order of first appearance.
    void Add(char32_t c)
    {
        if (c == 0)
            nul_ = true;
        if (const auto byte = UnicodeToWindows1252(c)) {
            text_.push_back(static_cast<char>(*byte));
        } else if (std::find(outside_.begin(), outside_.end(), c) == outside_.end()) {
            outside_.push_back(c);
        }
    }

    // A run of ASCII characters other than NUL: the same bytes in Windows-1252.
    void AddAscii(std::string_view run) { text_.append(run); }

    // Result moves the text out, so it is called once, on an rvalue. A NUL takes precedence over
    // characters that cannot be stored, and the result is ok only when neither was seen. With
    // seven distinct such characters, the problem names the first five, then an ellipsis, then the
    // closing bracket.
    DecodedLevel Result(TextEncoding encoding) &&
    {
        DecodedLevel result;
        result.encoding = encoding;
        if (nul_) {
            result.problem = storetexts::ReasonNul;
        } else if (!outside_.empty()) {
            result.problem = storetexts::ReasonCharactersOutside;
            for (std::size_t i = 0; i < outside_.size() && i < MaxNamedCharacters; ++i) {
                if (i > 0)
                    result.problem += ' ';
                AppendNamed(result.problem, outside_[i]);
            }
            if (outside_.size() > MaxNamedCharacters)
                result.problem += " \xE2\x80\xA6";  // an ellipsis
            result.problem += ')';
        } else {
            result.ok = true;
            result.text = std::move(text_);
        }
        return result;
    }

private:
    // Control characters cannot be seen: they are named by their number.
    static void AppendNamed(std::string& out, char32_t c)
    {
        // Codes below 0xA0 get two hex digits after U+00, so 0x1B becomes U+001B. From 0xA0 on,
        // the character itself is written in UTF-8, the encoding of the notice.
        if (c < 0xA0) {
            static const char* const Hex = "0123456789ABCDEF";
            out += "U+00";
            out.push_back(Hex[(c >> 4) & 0xF]);
            out.push_back(Hex[c & 0xF]);
        } else {
            AppendUtf8(out, c);
        }
    }

    std::string text_;
    // Holds the distinct characters that have no Windows-1252 byte, in order of first appearance.
    std::vector<char32_t> outside_;
    bool nul_ = false;
};

// Builds a refused result with no text; ok keeps its default of false.
DecodedLevel Broken(TextEncoding encoding, const char* problem)
{
    DecodedLevel result;
    result.encoding = encoding;
    result.problem = problem;
    return result;
}

// The length of the well-formed UTF-8 sequence at bytes[i] (lead byte 0x80 or
// above) and its character, or 0 when the bytes there are not UTF-8: no
// overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, char32_t& c)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // The lead byte sets the length and the allowed range of the second byte. E0 needs A0–BF (no
    // overlong forms), ED needs 80–9F (no surrogates), F0 needs 90–BF (no overlong forms) and F4
    // needs 80–8F (nothing above U+10FFFF). C0, C1, F5 and above, and stray continuation bytes all
    // return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes is not UTF-8. This check comes before `at` reads
    // any byte past i.
    if (bytes.size() - i < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = at(k);
        // Only the second byte has the narrowed range; the later bytes need 80–BF. Trace: for C3
        // A9, c starts as 3, then becomes (3 << 6) | 0x29 = 0xE9, and the length is 2.
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return length;
}

// UTF-8 after a byte order mark, or a file without one that may be either
// Windows-1252 or UTF-8: which of the two is only known at the end of the pass.
DecodedLevel DecodeUtf8OrWindows1252(std::string_view bytes, bool hadBom)
{
    // The UTF-8 reading is built while the pass goes on. In a file without a BOM, the first
    // sequence that is not UTF-8 drops this reading and keeps the bytes as they are.
    Collector utf8(bytes.size());
    bool multiByte = false;
    // Progress is reported once i reaches 4 MiB, and then 4 MiB after each report. The next point
    // is counted from where the report was made, because ASCII runs move i forward in jumps.
    std::size_t nextCall = StoreWorkBytesPerCall;
    for (std::size_t i = 0; i < bytes.size();) {
        if (i >= nextCall) {
            StoreWorkGoesOn(StoreWork::Reading);
            nextCall = i + StoreWorkBytesPerCall;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            // Most of a lesson is ASCII: take each run of it in one piece.
            std::size_t end = i;
            // Subtracting 1 as an unsigned char maps 0x01–0x7F to 0x00–0x7E and maps NUL to 0xFF.
            // The run therefore stops at a NUL or at a byte of 0x80 or above.
            while (end < bytes.size() && static_cast<unsigned char>(bytes[end] - 1) < 0x7F)
                ++end;
            // An empty run means bytes[i] is NUL. It goes through Add so that the NUL flag is set.
            if (end == i) {
                utf8.Add(byte);  // NUL
                ++i;
            } else {
                utf8.AddAscii(bytes.substr(i, end - i));
                i = end;
            }
            continue;
        }
        char32_t c = 0;
        const std::size_t length = Utf8SequenceAt(bytes, i, c);
        if (length == 0) {
            // After a UTF-8 BOM the whole file must be UTF-8.
            if (hadBom)
                return Broken(TextEncoding::Utf8Bom, storetexts::ReasonBrokenUtf8);
            // Not UTF-8: a Windows-1252 file, kept byte for byte.
            if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr)
                return Broken(TextEncoding::Windows1252, storetexts::ReasonNul);
            DecodedLevel result;
            result.ok = true;
            result.encoding = TextEncoding::Windows1252;
            result.text = std::string(bytes);
            return result;
        }
        // A multi-byte character was seen; without a BOM, this is what makes the file UTF-8.
        multiByte = true;
        utf8.Add(c);
        i += length;
    }
    // With a BOM the result stays Utf8Bom even for pure ASCII, so a save writes the mark back.
    if (hadBom)
        return std::move(utf8).Result(TextEncoding::Utf8Bom);
    if (multiByte)
        return std::move(utf8).Result(TextEncoding::Utf8);
    // Plain ASCII: the same in both; it stays Windows-1252.
    return std::move(utf8).Result(TextEncoding::Windows1252);
}

DecodedLevel DecodeUtf16(std::string_view bytes, bool littleEndian)
{
    const TextEncoding encoding = littleEndian ? TextEncoding::Utf16LeBom : TextEncoding::Utf16BeBom;
    constexpr const char* BrokenUtf16 = storetexts::ReasonBrokenUtf16;
    // An odd count leaves half a unit, so the file is broken.
    if (bytes.size() % 2 != 0)
        return Broken(encoding, BrokenUtf16);
    // Little endian puts the low byte first. The bytes 41 00 read as 0x0041 there, and 00 41 give
    // the same unit in big endian.
    const auto unitAt = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return littleEndian ? char32_t(second << 8 | first) : char32_t(first << 8 | second);
    };
    Collector collector(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        if (i % StoreWorkBytesPerCall == 0 && i > 0)
            StoreWorkGoesOn(StoreWork::Reading);
        const char32_t unit = unitAt(i);
        // A low surrogate with no high surrogate before it is broken.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return Broken(encoding, BrokenUtf16);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The pair needs bytes i+2 and i+3; since the size is even, that means at least four
            // bytes from i.
            if (i + 3 >= bytes.size())
                return Broken(encoding, BrokenUtf16);
            const char32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return Broken(encoding, BrokenUtf16);
            // Combines the pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // extra 2 added here and the loop's own 2 step over both units.
            collector.Add(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
            continue;
        }
        collector.Add(unit);
    }
    return std::move(collector).Result(encoding);
}

}  // namespace

// UTF-16 marks are checked first, so a file starting with FF FE or FE FF is read as UTF-16, even
// when it is Windows-1252 text that happens to begin with those bytes.
DecodedLevel DecodeLevelBytes(std::string_view bytes)
{
    if (StartsWith(bytes, Utf16LeBom))
        return DecodeUtf16(bytes.substr(Utf16LeBom.size()), true);
    if (StartsWith(bytes, Utf16BeBom))
        return DecodeUtf16(bytes.substr(Utf16BeBom.size()), false);
    if (StartsWith(bytes, Utf8Bom))
        return DecodeUtf8OrWindows1252(bytes.substr(Utf8Bom.size()), true);
    return DecodeUtf8OrWindows1252(bytes, false);
}

bool IsAscii(std::string_view bytes)
{
    // Eight bytes at a time: a lesson may be large.
    std::uint64_t high = 0;
    std::size_t at = 0;
    // ORs all bytes together, eight at a time through memcpy so alignment does not matter, and
    // then the tail. A high bit in any byte leaves some 0x80 bit set, whatever the machine's byte
    // order. Empty input counts as ASCII.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        high |= word;
    }
    for (; at < bytes.size(); ++at)
        high |= static_cast<unsigned char>(bytes[at]);
    return (high & 0x8080808080808080ULL) == 0;
}

// Without bytes of 0x80 or above there can be no BOM and no multi-byte sequence, so the decoder
// would choose Windows-1252 with text equal to the bytes. A NUL would make it refuse the file
// instead.
bool DecodesToItself(std::string_view bytes)
{
    return IsAscii(bytes) && bytes.find('\0') == std::string_view::npos;
}

bool ReadsBackAsWindows1252(std::string_view bytes)
{
    // Only bytes from 0x80 up can form UTF-8 sequences or a byte order mark.
    return IsAscii(bytes) || DecodeLevelBytes(bytes).encoding == TextEncoding::Windows1252;
}

std::string EncodeLevelText(std::string_view windows1252, TextEncoding encoding)
{
    std::string out;
    switch (encoding) {
    case TextEncoding::Windows1252:
        return std::string(windows1252);
    case TextEncoding::Utf8Bom:
        // The BOM goes in first, and the UTF-8 case then appends after it.
        out = Utf8Bom;
        [[fallthrough]];
    case TextEncoding::Utf8:
        // The reserve adds an eighth for bytes that need more than one UTF-8 byte; it is only a
        // size guess.
        out.reserve(out.size() + windows1252.size() + windows1252.size() / 8);
        for (const char byte : windows1252)
            AppendUtf8(out, Windows1252ToUnicode(static_cast<unsigned char>(byte)));
        return out;
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom: {
        const bool little = encoding == TextEncoding::Utf16LeBom;
        out = little ? Utf16LeBom : Utf16BeBom;
        out.reserve(out.size() + 2 * windows1252.size());
        for (const char byte : windows1252) {
            // Every Windows-1252 character is one UTF-16 unit.
            const char32_t c = Windows1252ToUnicode(static_cast<unsigned char>(byte));
            // Splits each character into its two bytes, low byte first for little endian: 0x20AC
            // becomes AC 20, or 20 AC for big endian.
            const char high = static_cast<char>(c >> 8);
            const char low = static_cast<char>(c & 0xFF);
            out.push_back(little ? low : high);
            out.push_back(little ? high : low);
        }
        return out;
    }
    }
    // Reached only for a value outside the enum; the bytes are returned unchanged.
    return std::string(windows1252);
}

}  // namespace qe
