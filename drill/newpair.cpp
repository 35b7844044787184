#include "drill/newpair.h"

#include "drill/drilltexts.h"

#include <algorithm>

namespace qe {

namespace {

// Bytes that show nothing and mean nothing in a word: the C0 controls but
// tab, CR and LF (which become spaces), DEL, and the five bytes that
// Windows-1252 leaves undefined.
bool IsControl(unsigned char byte)
{
    if (byte == '\t' || byte == '\r' || byte == '\n')
        return false;
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
           byte == 0x9D;
}

std::string OneLine(const std::string& bytes)
{
    std::string line;
    line.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;  // CR LF is one line break: its LF gives the space
        line += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
    }
    return line;
}

// The notice for a side that cannot be stored, or "" when it can.
std::string Refusal(const TypedText& side)
{
    if (!side.Fits())
        return NoticeCharactersCannotBeStored(side.outside);
    if (std::any_of(side.bytes.begin(), side.bytes.end(),
                    [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
        return NoticeControlCharacterInWord;
    return {};
}

}  // namespace

NewPairCheck CheckNewPair(const TypedText& english, const TypedText& dutch)
{
    NewPairCheck check;
    if (english.IsBlank()) {
        check.field = PairField::English;
        check.notice = NoticeTypeAWordToAdd;
        return check;
    }
    if (dutch.IsBlank()) {
        check.field = PairField::Dutch;
        return check;
    }
    for (const auto& [side, field] : {std::pair{&english, PairField::English}, std::pair{&dutch, PairField::Dutch}}) {
        if (auto notice = Refusal(*side); !notice.empty()) {
            check.field = field;
            check.notice = std::move(notice);
            return check;
        }
    }
    check.accepted = true;
    check.english = OneLine(english.bytes);
    check.dutch = OneLine(dutch.bytes);
    return check;
}

}  // namespace qe
