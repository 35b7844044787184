/*
 * Writes and reads the journal of a save in two forms: a text file of LF-ended fields, closed by
 * "end" and a checksum of everything before it, and an empty file whose name alone carries the
 * entries. FormatJournal writes the sequence, lesson and entries, adding what each target held
 * before only when every entry knows it. ParseJournal first checks the closing checksum, then
 * walks the fields with Reader and rejects anything out of shape. JournalName and ParseJournalName
 * turn a journal's sequence, levels, sizes and checksums into a dot- and dash-separated name and
 * back. Checksum also serves the history file's line checksums.
 */
#include "store/journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace qe {

namespace {

// Each magic includes its LF, so one Word call takes the whole first line.
constexpr std::string_view Magic2 = "quillex-engels journal 2\n";
constexpr std::string_view Magic3 = "quillex-engels journal 3\n";

void PutNumber(std::string& out, std::uint64_t value)
{
    out += std::to_string(value);
    out += '\n';
}

// Writes the length line, the raw bytes, then LF, so a text may contain LF itself: "ab\nc" becomes
// "4\nab\nc\n".
void PutText(std::string& out, std::string_view text)
{
    PutNumber(out, text.size());
    out.append(text);
    out += '\n';
}

// Reads the journal's fields in order, refusing anything out of shape.
class Reader {
public:
    // Each successful call removes what it read from the front of rest_. Callers give up at the
    // first false.
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool Number(std::uint64_t& value)
    {
        const auto end = rest_.find('\n');
        // An empty line fails, and so does a line longer than 20 characters, the digit count of
        // the largest uint64.
        if (end == std::string_view::npos || end == 0 || end > 20)
            return false;
        const auto [ptr, ec] = std::from_chars(rest_.data(), rest_.data() + end, value);
        if (ec != std::errc() || ptr != rest_.data() + end)
            return false;
        rest_.remove_prefix(end + 1);
        return true;
    }
    bool Text(std::string& text)
    {
        std::uint64_t size = 0;
        // The text needs room for its own closing LF, and that byte must really be LF.
        if (!Number(size) || size >= rest_.size() || rest_[size] != '\n')
            return false;
        text.assign(rest_.substr(0, size));
        rest_.remove_prefix(size + 1);
        return true;
    }
    bool Word(std::string_view word)
    {
        if (rest_.substr(0, word.size()) != word)
            return false;
        rest_.remove_prefix(word.size());
        return true;
    }
    bool AtEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

}  // namespace

std::uint64_t Checksum(std::string_view bytes)
{
    // FNV-1a over 8-byte words, then a final mix: quick on large lessons and
    // good enough to tell a torn or foreign file from the one we wrote.
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ bytes.size();
    constexpr std::uint64_t prime = 0x100000001b3ULL;
    std::size_t at = 0;
    // Words are loaded with memcpy in the host's byte order, so the same bytes can checksum
    // differently on machines of opposite byte order.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * prime;
        // The multiply carries only upward, so the shift folds high bits back into the low ones
        // before the next word.
        hash ^= hash >> 29;
    }
    // The last 0 to 7 bytes go in one at a time.
    for (; at < bytes.size(); ++at)
        hash = (hash ^ static_cast<unsigned char>(bytes[at])) * prime;
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return hash;
}

bool JournalEntry::IsPrior(const std::optional<std::string_view>& bytes) const
{
    // When the target had no file, only a missing file matches. An existing empty file does not.
    if (!priorExists)
        return !bytes;
    return bytes && bytes->size() == priorSize && Checksum(*bytes) == priorChecksum;
}

bool JournalEntry::IsNew(const std::optional<std::string_view>& bytes) const
{
    // A missing file is never the new bytes.
    return bytes && bytes->size() == size && Checksum(*bytes) == checksum;
}

std::string FormatJournal(const Journal& journal)
{
    // Form 3 is written only when every entry knows its prior. ParseJournal expects "prior" or
    // "none" for every entry of form 3, so one unknown entry drops the whole journal back to form
    // 2.
    const bool withPrior = journal.form >= 3 && std::all_of(journal.entries.begin(), journal.entries.end(),
                                                            [](const JournalEntry& e) { return e.priorKnown; });
    std::string out(withPrior ? Magic3 : Magic2);
    PutNumber(out, journal.sequence);
    PutNumber(out, static_cast<std::uint64_t>(journal.lesson));
    PutNumber(out, journal.entries.size());
    for (const auto& entry : journal.entries) {
        out += entry.kind == JournalEntry::Kind::Rename ? "rename\n" : "data\n";
        PutText(out, entry.target);
        PutNumber(out, entry.size);
        PutNumber(out, entry.checksum);
        if (entry.kind == JournalEntry::Kind::Rename)
            PutText(out, entry.temp);
        else
            PutText(out, entry.data);
        if (!withPrior)
            continue;
        if (!entry.priorExists) {
            out += "none\n";
            continue;
        }
        out += "prior\n";
        PutNumber(out, entry.priorSize);
        PutNumber(out, entry.priorChecksum);
        // Old bytes are kept inline only for Data entries. A Rename entry keeps just their size
        // and checksum.
        if (entry.kind == JournalEntry::Kind::Data)
            PutText(out, entry.prior);
    }
    out += "end\n";
    // Covers everything through "end\n", the same body ParseJournal checks.
    PutNumber(out, Checksum(out));
    return out;
}

std::optional<Journal> ParseJournal(std::string_view bytes)
{
    // The checksum line closes the journal: "end\n<checksum>\n".
    const auto end = bytes.rfind("end\n");
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = bytes.substr(0, end + 4);
    Reader tail(bytes.substr(end + 4));
    std::uint64_t checksum = 0;
    // After "end\n" there must be exactly one number line and nothing more.
    if (!tail.Number(checksum) || !tail.AtEnd() || checksum != Checksum(body))
        return std::nullopt;

    Reader reader(body);
    Journal journal;
    std::uint64_t lesson = 0, count = 0;
    // A Magic3 match leaves form at its default of 3.
    if (reader.Word(Magic2))
        journal.form = 2;
    else if (!reader.Word(Magic3))
        return std::nullopt;
    if (!reader.Number(journal.sequence) || !reader.Number(lesson) ||
        !reader.Number(count) || lesson < 1 || lesson > 40 || count > 5)
        return std::nullopt;
    journal.lesson = static_cast<int>(lesson);
    for (std::uint64_t i = 0; i < count; ++i) {
        JournalEntry entry;
        if (reader.Word("rename\n"))
            entry.kind = JournalEntry::Kind::Rename;
        else if (reader.Word("data\n"))
            entry.kind = JournalEntry::Kind::Data;
        else
            return std::nullopt;
        if (!reader.Text(entry.target) || !reader.Number(entry.size) || !reader.Number(entry.checksum))
            return std::nullopt;
        if (!reader.Text(entry.kind == JournalEntry::Kind::Rename ? entry.temp : entry.data))
            return std::nullopt;
        // Inline new bytes must match their own size and checksum.
        if (entry.kind == JournalEntry::Kind::Data &&
            (entry.data.size() != entry.size || Checksum(entry.data) != entry.checksum))
            return std::nullopt;
        if (journal.form >= 3) {
            // Every entry of a form-3 journal counts as knowing its prior, whether "prior" or
            // "none".
            entry.priorKnown = true;
            if (reader.Word("prior\n")) {
                entry.priorExists = true;
                if (!reader.Number(entry.priorSize) || !reader.Number(entry.priorChecksum))
                    return std::nullopt;
                if (entry.kind == JournalEntry::Kind::Data &&
                    (!reader.Text(entry.prior) || !entry.IsPrior(entry.prior)))
                    return std::nullopt;
            } else if (!reader.Word("none\n")) {
                return std::nullopt;
            }
        }
        journal.entries.push_back(std::move(entry));
    }
    // body ends right after the last "end\n", so this holds only when the entries end exactly
    // there.
    if (!reader.Word("end\n") || !reader.AtEnd())
        return std::nullopt;
    return journal;
}

std::string JournalName(const Journal& journal, std::string_view token)
{
    char number[64];
    // Lesson 3, token "ab", sequence 26 and one entry of level 2, size 100, checksum 0x1f, with no
    // prior file, give ".3-save.ab.1a.2-100-1f-n.journal".
    std::string name = "." + std::to_string(journal.lesson) + "-save.";
    name.append(token);
    std::snprintf(number, sizeof number, ".%llx", static_cast<unsigned long long>(journal.sequence));
    name += number;
    for (const auto& entry : journal.entries) {
        std::snprintf(number, sizeof number, ".%d-%llu-%llx", entry.level,
                      static_cast<unsigned long long>(entry.size),
                      static_cast<unsigned long long>(entry.checksum));
        name += number;
        // Entries from a form-2 journal add no old part.
        if (!entry.priorKnown)
            continue;
        if (!entry.priorExists) {
            name += "-n";
            continue;
        }
        std::snprintf(number, sizeof number, "-%llu-%llx", static_cast<unsigned long long>(entry.priorSize),
                      static_cast<unsigned long long>(entry.priorChecksum));
        name += number;
    }
    name += ".journal";
    // An empty result tells the caller this journal must be written as a file instead.
    return name.size() <= JournalNameMax ? name : std::string();
}

std::optional<NamedJournal> ParseJournalName(std::string_view name, int lesson)
{
    const std::string prefix = "." + std::to_string(lesson) + "-save.";
    constexpr std::string_view suffix = ".journal";
    // Something must lie between prefix and suffix.
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    std::vector<std::string_view> fields;
    for (;;) {
        const auto dot = rest.find('.');
        fields.push_back(rest.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    // Token, sequence and 1 to 5 entries.
    if (fields.size() < 3 || fields.size() > 2 + 5)
        return std::nullopt;
    // Takes digits in the given base only, with no sign or "0x", and at most 20 characters.
    const auto number = [](std::string_view text, int base, std::uint64_t& value) {
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        return !text.empty() && text.size() <= 20 && ec == std::errc() && ptr == text.data() + text.size();
    };
    NamedJournal named;
    named.token = std::string(fields[0]);
    named.journal.lesson = lesson;
    // Only lowercase letters and digits, so the token holds no dot or dash.
    const bool tokenFits = !named.token.empty() && named.token.find_first_not_of(
        "0123456789abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    if (!tokenFits || !number(fields[1], 16, named.journal.sequence))
        return std::nullopt;
    for (std::size_t i = 2; i < fields.size(); ++i) {
        // "<level>-<size>-<checksum>", then "-n" or "-<size>-<checksum>" of the old bytes.
        std::vector<std::string_view> parts;
        for (std::string_view field = fields[i];;) {
            const auto dash = field.find('-');
            parts.push_back(field.substr(0, dash));
            if (dash == std::string_view::npos)
                break;
            field.remove_prefix(dash + 1);
        }
        JournalEntry entry;
        // Three parts is an entry without its old part, four ends in "n", and five carries the old
        // size and checksum. The level must be a single digit from 1 to 5.
        if (parts.size() < 3 || parts.size() > 5 || parts[0].size() != 1 || parts[0][0] < '1' ||
            parts[0][0] > '5' || !number(parts[1], 10, entry.size) || !number(parts[2], 16, entry.checksum))
            return std::nullopt;
        if (parts.size() == 4 && parts[3] != "n")
            return std::nullopt;
        if (parts.size() == 5 &&
            (!number(parts[3], 10, entry.priorSize) || !number(parts[4], 16, entry.priorChecksum)))
            return std::nullopt;
        entry.priorKnown = parts.size() > 3;
        entry.priorExists = parts.size() == 5;
        const std::string_view field = fields[i];
        entry.level = field[0] - '0';
        // The same level twice rejects the whole name.
        for (const auto& earlier : named.journal.entries)
            if (earlier.level == entry.level)
                return std::nullopt;
        // These entries keep the default kind Rename and have empty target and temp.
        named.journal.entries.push_back(entry);
    }
    return named;
}

}  // namespace qe
