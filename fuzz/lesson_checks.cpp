// Property checks over the lesson store and the drill, fed with arbitrary bytes.
//
// One input drives all of them:
//   - the bytes up to the first NUL are read as a level file; every entry is
//     split, shown, judged and rebuilt, and the reading and writing rules are
//     compared with a plain restatement of them;
//   - the bytes after the first NUL are a script for a drill on a lesson held
//     in an in-memory folder (answers right and wrong, random order, level and
//     lesson changes, added pairs); after every step no entry may be lost or
//     doubled, on disk or in memory;
//   - the same script decides where a save of the lesson is cut short, as if
//     the program were killed there; the next read must give the lesson as it
//     was before that save or as it would have been after it, never a mix;
//   - all the bytes are read as a level file in whatever encoding they seem
//     to have: the detection agrees with a plain restatement of UTF-8, and a
//     file read without complaint is written back to the very same bytes.
//
// libFuzzer calls LLVMFuzzerTestOneInput; the corpus replay program calls it
// with every file of fuzz/corpus. A broken property aborts with its line.

#include "drill/averagetext.h"
#include "drill/drill.h"
#include "drill/drilltexts.h"
#include "drill/newpair.h"
#include "drill/randomdraw.h"
#include "drill/drillstate.h"
#include "store/entry.h"
#include "store/failure.h"
#include "store/fileops.h"
#include "store/lessonfiles.h"
#include "store/journal.h"
#include "store/levelfile.h"
#include "store/textencoding.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/fakeview.h"
#include "tests/fakes/memorydisk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define QE_CHECK(condition)                                                                 \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)

namespace {

using qe::LevelList;

// --- Plain restatements of the rules, written step by step as a user reads them.

LevelList ReferenceParse(std::string_view bytes)
{
    LevelList lines;
    std::string line;
    bool textAfterLastEnd = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0')
            break;
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
            textAfterLastEnd = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            lines.push_back(line);
            line.clear();
            textAfterLastEnd = false;
        } else {
            line += c;
            textAfterLastEnd = true;
        }
    }
    if (textAfterLastEnd)
        lines.push_back(line);
    return lines;
}

// ShowSide as a working copy that loses its pieces one ";" at a time.
std::string ReferenceShowSide(std::string side)
{
    std::string result;
    for (auto semicolon = side.find(';'); semicolon != std::string::npos; semicolon = side.find(';')) {
        const std::string piece = side.substr(0, semicolon);
        result = result.empty() ? piece : result + ", " + piece;
        side.erase(0, semicolon + 1);
    }
    return result.empty() ? side : result + ", " + side;
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

bool ReferenceMatches(std::string_view typed, std::string_view expected)
{
    const std::string want = UpperAscii(typed);
    std::size_t start = 0;
    for (;;) {
        const auto end = expected.find(';', start);
        const auto piece = expected.substr(start, end == std::string_view::npos ? end : end - start);
        if (UpperAscii(piece) == want)
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

// The form an entry takes once the drill has moved it.
std::string Moved(std::string_view entry)
{
    const auto sides = qe::SplitEntry(entry);
    return qe::JoinEntry(sides.english, sides.dutch);
}

// --- Checks on text.

void CheckEntry(const std::string& entry)
{
    QE_CHECK(entry.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);

    const auto sides = qe::SplitEntry(entry);
    const auto slash = entry.find('/');
    if (slash == std::string::npos) {
        QE_CHECK(sides.english.empty());
        QE_CHECK(sides.dutch == entry);
        QE_CHECK(qe::JoinEntry(sides.english, sides.dutch) == "/" + entry);
    } else {
        QE_CHECK(sides.english == entry.substr(0, slash));
        QE_CHECK(sides.dutch == entry.substr(slash + 1));
        QE_CHECK(qe::JoinEntry(sides.english, sides.dutch) == entry);
    }
    QE_CHECK(sides.english.find('/') == std::string::npos);
    // Moving twice changes nothing more than moving once.
    QE_CHECK(Moved(Moved(entry)) == Moved(entry));

    for (const std::string* side : {&sides.english, &sides.dutch}) {
        const auto alternatives = qe::Alternatives(*side);
        QE_CHECK(alternatives.size() ==
                 static_cast<std::size_t>(std::count(side->begin(), side->end(), ';')) + 1);
        std::string joined;
        for (std::size_t i = 0; i < alternatives.size(); ++i) {
            QE_CHECK(alternatives[i].find(';') == std::string_view::npos);
            joined.append(i == 0 ? "" : ";").append(alternatives[i]);
        }
        QE_CHECK(joined == *side);

        QE_CHECK(qe::ShowSide(*side) == ReferenceShowSide(*side));

        // Every alternative is a right answer, also typed in other ASCII case.
        for (const auto alternative : alternatives) {
            QE_CHECK(qe::AnswerMatches(alternative, *side));
            QE_CHECK(qe::AnswerMatches(UpperAscii(alternative), *side));
        }
        // Judging agrees with the rule: any alternative, ASCII letters folded.
        QE_CHECK(qe::AnswerMatches(entry, *side) == ReferenceMatches(entry, *side));
        const std::string longer = *side + "x";
        QE_CHECK(qe::AnswerMatches(longer, *side) == ReferenceMatches(longer, *side));
    }
    QE_CHECK(qe::AnswerMatches(sides.english, sides.dutch) ==
             ReferenceMatches(sides.english, sides.dutch));

    const auto trimmed = qe::Trimmed(entry);
    if (!trimmed.empty()) {
        QE_CHECK(static_cast<unsigned char>(trimmed.front()) > 32);
        QE_CHECK(static_cast<unsigned char>(trimmed.back()) > 32);
        QE_CHECK(entry.find(trimmed) != std::string::npos);
    } else {
        QE_CHECK(std::all_of(entry.begin(), entry.end(),
                             [](char c) { return static_cast<unsigned char>(c) <= 32; }));
    }
}

// The bytes, cut in two, pasted into the two add fields: a pair that is
// taken is one entry that reads back as it was stored; one that is refused
// says why, but for a blank Dutch side.
void CheckNewPair(std::string_view bytes)
{
    const std::size_t half = bytes.size() / 2;
    const qe::TypedText english{std::string(bytes.substr(0, half)), {}};
    const qe::TypedText dutch{std::string(bytes.substr(half)), {}};
    const auto check = qe::CheckNewPair(english, dutch);
    if (!check.accepted) {
        QE_CHECK(!check.notice.empty() || (check.field == qe::PairField::Dutch && dutch.IsBlank()));
        return;
    }
    QE_CHECK(!english.IsBlank() && !dutch.IsBlank());
    QE_CHECK(check.english.size() <= english.bytes.size() && check.dutch.size() <= dutch.bytes.size());
    const std::string entry = qe::JoinEntry(check.english, check.dutch);
    QE_CHECK(std::none_of(entry.begin(), entry.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 32 || c == 0x7F; }));
    QE_CHECK(qe::ParseLevelText(qe::FormatLevelText({entry})) == LevelList{entry});
}

void CheckText(std::string_view bytes)
{
    const LevelList entries = qe::ParseLevelText(bytes);
    QE_CHECK(entries == ReferenceParse(bytes));

    const std::string written = qe::FormatLevelText(entries);
    std::string expected;
    for (const auto& entry : entries)
        expected.append(entry).append("\r\n");
    QE_CHECK(written == expected);
    QE_CHECK(qe::ParseLevelText(written) == entries);
    QE_CHECK(qe::FormatLevelText(qe::ParseLevelText(written)) == written);

    for (const auto& entry : entries)
        CheckEntry(entry);
    for (std::size_t i = 0; i + 1 < entries.size() && i < 64; ++i)
        QE_CHECK(qe::AnswerMatches(entries[i], entries[i + 1]) ==
                 ReferenceMatches(entries[i], entries[i + 1]));
    CheckNewPair(bytes);
}

// --- Encodings.

// Valid UTF-8 by the book: lead byte patterns, continuation bytes, the
// shortest form, no surrogates, nothing above U+10FFFF.
bool ReferenceIsUtf8(std::string_view bytes, bool& multiByte)
{
    multiByte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t c = 0;
        if ((lead & 0x80) == 0) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = c << 6 | (next & 0x3F);
        }
        const std::uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < smallest || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
        multiByte = true;
        i += length;
    }
    return true;
}

void CheckEncoding(std::string_view bytes)
{
    const qe::DecodedLevel decoded = qe::DecodeLevelBytes(bytes);
    if (!decoded.ok) {
        QE_CHECK(!decoded.problem.empty());
        QE_CHECK(decoded.text.empty());
    } else {
        QE_CHECK(decoded.problem.empty());
        QE_CHECK(decoded.text.find('\0') == std::string::npos);
        // Written back as read: not one byte differs.
        QE_CHECK(qe::EncodeLevelText(decoded.text, decoded.encoding) == bytes);
        if (decoded.encoding == qe::TextEncoding::Windows1252)
            QE_CHECK(decoded.text == bytes);
        // What a save writes is read back as the same entries, in the same
        // encoding: a save changes line ends only, which are ASCII.
        const std::string saved = qe::EncodeLevelText(
            qe::FormatLevelText(qe::ParseLevelText(decoded.text)), decoded.encoding);
        const qe::DecodedLevel again = qe::DecodeLevelBytes(saved);
        QE_CHECK(again.ok);
        QE_CHECK(qe::ParseLevelText(again.text) == qe::ParseLevelText(decoded.text));
        QE_CHECK(again.encoding == decoded.encoding);
    }

    const bool bom16 = bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
    const bool bom8 = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    const bool nul = bytes.find('\0') != std::string_view::npos;
    if (bom16) {
        QE_CHECK(decoded.encoding == (bytes[0] == '\xFF' ? qe::TextEncoding::Utf16LeBom
                                                          : qe::TextEncoding::Utf16BeBom));
        if (bytes.size() % 2 != 0)
            QE_CHECK(!decoded.ok);
    } else if (bom8) {
        bool multiByte = false;
        QE_CHECK(decoded.encoding == qe::TextEncoding::Utf8Bom);
        if (!ReferenceIsUtf8(bytes.substr(3), multiByte) || nul)
            QE_CHECK(!decoded.ok);
    } else {
        bool multiByte = false;
        const bool utf8 = ReferenceIsUtf8(bytes, multiByte) && multiByte;
        QE_CHECK(decoded.encoding == (utf8 ? qe::TextEncoding::Utf8 : qe::TextEncoding::Windows1252));
        if (nul)
            QE_CHECK(!decoded.ok);
        if (!utf8)
            QE_CHECK(decoded.ok == !nul);
    }
}

// --- An in-memory folder that can be cut short like a killed process: the
// tests' in-memory disk (tests/fakes/memorydisk.h) and its opsBeforeKill.

using Killed = qe::test::MemoryDisk::Killed;

constexpr const char* Folder = "/mem";

using qe::test::MemoryFolder;

// The lesson folder made, and no record kept (nothing explores it).
MemoryFolder NewFolder()
{
    MemoryFolder folder;
    folder.disk.recording = false;
    folder.disk.MakeFolders(Folder);
    return folder;
}

bool OnlyLevelFilesAndLastJournal(const MemoryFolder& folder)
{
    int journals = 0;
    for (const auto& [path, bytes] : folder.disk.Files()) {
        if (path.rfind(std::string(Folder) + "/.", 0) != 0)
            continue;
        if (path.size() < 8 || path.compare(path.size() - 8, 8, ".journal") != 0 || ++journals > 1)
            return false;
    }
    return true;
}

bool OnlyLevelFiles(const MemoryFolder& folder)
{
    const auto files = folder.disk.Files();
    return std::all_of(files.begin(), files.end(), [](const auto& file) {
        return file.first.rfind(std::string(Folder) + "/.", 0) != 0;  // no temp file, no journal
    });
}

qe::LessonLists ReadBack(MemoryFolder& folder, int lesson)
{
    qe::LessonFiles files(Folder, &folder);
    const auto read = files.ReadLesson(lesson);
    for (int i = 0; i < qe::LevelCount; ++i)
        QE_CHECK(read.disk[i].state != qe::LevelOnDisk::State::Protected);
    return read.levels;
}

// A save cut short at every possible step gives the old or the new lesson.
void CheckKilledSave(const qe::LessonLists& before, const qe::LessonLists& after, long killAt)
{
    MemoryFolder folder = NewFolder();
    qe::LessonOnDisk disk;
    {
        qe::LessonFiles files(Folder, &folder);
        qe::LessonLists lists = before;
        files.WriteLesson(3, lists, disk);
        QE_CHECK(lists == before);
    }
    QE_CHECK(OnlyLevelFiles(folder));
    const auto untouched = folder.disk.Files();

    folder.disk.opsBeforeKill = killAt;
    bool killed = false;
    try {
        qe::LessonFiles files(Folder, &folder);
        qe::LessonLists lists = after;
        files.WriteLesson(3, lists, disk);
    } catch (const Killed&) {
        killed = true;
    }
    folder.disk.opsBeforeKill = -1;

    const qe::LessonLists read = ReadBack(folder, 3);
    QE_CHECK(read == before || read == after);
    if (!killed)
        QE_CHECK(read == after);
    QE_CHECK(OnlyLevelFiles(folder));
    // Other lessons are never touched.
    for (const auto& [path, bytes] : folder.disk.Files())
        QE_CHECK(path.rfind(std::string(Folder) + "/3-", 0) == 0);
    // Reading again changes nothing.
    const auto settled = folder.disk.Files();
    QE_CHECK(ReadBack(folder, 3) == read);
    QE_CHECK(folder.disk.Files() == settled);
    (void)untouched;
}

// --- A drill driven by a script.

// What the drill showed must always make sense.
void CheckShown(const qe::test::FakeView& view)
{
    QE_CHECK(view.turns >= 0 && view.mistakes >= 0 && view.mistakes <= view.turns);
    QE_CHECK(view.barMaximum >= 0 && view.barPosition >= 0 && view.barPosition <= view.barMaximum);
    QE_CHECK(!view.averageTime.empty());
    QE_CHECK(view.level >= 0 && view.level < qe::LevelCount);
    QE_CHECK(view.unreadableReports.empty());
}

using Multiset = std::map<std::string, long>;

void Add(Multiset& set, const LevelList& list, long sign)
{
    for (const auto& entry : list)
        if ((set[Moved(entry)] += sign) == 0)
            set.erase(Moved(entry));
}

void CheckDrill(const LevelList& entries, std::string_view script)
{
    // Lesson 1 holds the entries, spread over its levels at every "#" line;
    // lesson 2 starts with a copy of its first entries.
    qe::LessonLists lesson1;
    int levelIndex = 0;
    for (const auto& entry : entries) {
        if (entry == "#")
            levelIndex = (levelIndex + 1) % qe::LevelCount;
        else
            lesson1[levelIndex].push_back(entry);
    }
    qe::LessonLists lesson2;
    for (std::size_t i = 0; i < entries.size() && i < 3; ++i)
        lesson2[i % qe::LevelCount].push_back(entries[i]);

    MemoryFolder folder = NewFolder();
    qe::LessonFiles files(Folder, &folder);
    {
        qe::LessonOnDisk disk;
        auto one = lesson1;
        files.WriteLesson(1, one, disk);
        disk = {};
        auto two = lesson2;
        files.WriteLesson(2, two, disk);
    }
    Multiset expected;
    for (const auto& list : lesson1)
        Add(expected, list, +1);
    for (const auto& list : lesson2)
        Add(expected, list, +1);

    // The window's settings, pushed to the drill as they change.
    qe::test::FakeView view;
    qe::test::FakeClock clock;
    clock.tick = 0;
    qe::Drill drill(view, files, clock);
    // Changed one at a time, handed over whole, as the window does; the
    // level is the drill's own value (it changes it itself).
    const auto change = [&drill](auto edit) {
        qe::DrillSettings settings = drill.settings();
        edit(settings);
        drill.UseSettings(settings);
    };
    change([](qe::DrillSettings& s) { s.decimalSeparator = ","; });
    int lessonIndex = 0;
    int direction = 0;
    bool random = false;
    bool autoLevel = true;
    drill.Start();

    int added = 0;
    for (std::size_t step = 0; step < script.size() && step < 400; ++step) {
        const auto op = static_cast<unsigned char>(script[step]);
        clock.msOfDay = static_cast<std::uint32_t>(op) * 337u + static_cast<std::uint32_t>(step) * 86413u;
        clock.tick += 997;
        switch (op % 10) {
        case 0:
        case 1: {  // the right answer, in a case of its own
            const auto& state = drill.state();
            const std::string& side = state.AskedDirection == 0 ? state.DutchPart : state.EnglishPart;
            const auto alternatives = qe::Alternatives(side);
            const std::string answer(alternatives[(op / 10) % alternatives.size()]);
            view.typed = op % 2 ? UpperAscii(answer) : answer;
            view.verdict.clear();
            const bool shown = !view.word.empty();
            drill.Answer({view.typed, {}});
            if (shown)
                QE_CHECK(view.verdict == qe::VerdictRight);
            break;
        }
        case 2: {  // a wrong answer
            const auto& state = drill.state();
            const std::string& side = state.AskedDirection == 0 ? state.DutchPart : state.EnglishPart;
            view.typed = side + "\x01";
            view.verdict.clear();
            const bool shown = !view.word.empty();
            drill.Answer({view.typed, {}});
            if (shown)
                QE_CHECK(view.verdict == qe::VerdictWrong);
            break;
        }
        case 3:
            random = !random;
            change([&](qe::DrillSettings& s) { s.randomOrder = random; });
            break;
        case 4:
            autoLevel = !autoLevel;
            change([&](qe::DrillSettings& s) { s.autoLevel = autoLevel; });
            break;
        case 5:
            drill.StepLevel(op & 0x10 ? -1 : +1);
            break;
        case 6:
            direction = 1 - direction;
            change([&](qe::DrillSettings& s) { s.direction = direction; });
            break;
        case 7: {  // press a level button
            view.level = (op / 10) % qe::LevelCount;
            change([&](qe::DrillSettings& s) { s.level = qe::Level::FromIndex(view.level); });
            drill.Restart();
            break;
        }
        case 8:  // the other lesson
            lessonIndex = 1 - lessonIndex;
            change([&](qe::DrillSettings& s) { s.lesson = qe::Lesson::FromIndex(lessonIndex); });
            drill.Restart();
            break;
        case 9: {  // add a pair
            const std::string english = "add" + std::to_string(++added) + (op & 0x10 ? ";x" : "");
            const std::string dutch = op & 0x20 ? "" : "toe" + std::to_string(added);
            drill.AppendPair(english, dutch);
            drill.Reload();
            Add(expected, {qe::JoinEntry(english, dutch)}, +1);
            break;
        }
        }

        CheckShown(view);
        const auto& state = drill.state();
        QE_CHECK(state.CurrentLevel.Number() >= 1 && state.CurrentLevel.Number() <= qe::LevelCount);
        QE_CHECK(state.LoadedLesson.Index() == 0 || state.LoadedLesson.Index() == 1);

        // Memory of the loaded lesson plus the other lesson on disk: nothing lost or doubled.
        Multiset now;
        for (const auto& list : state.Levels)
            Add(now, list, +1);
        const int other = state.LoadedLesson.Index() == 0 ? 2 : 1;
        for (const auto& list : ReadBack(folder, other))
            Add(now, list, +1);
        QE_CHECK(now == expected);
        QE_CHECK(OnlyLevelFilesAndLastJournal(folder));
    }

    // The closing save puts exactly that on disk.
    drill.SaveLesson();
    Multiset onDisk;
    for (int lesson = 1; lesson <= 2; ++lesson)
        for (const auto& list : ReadBack(folder, lesson))
            Add(onDisk, list, +1);
    QE_CHECK(onDisk == expected);
}

void CheckAverage(std::string_view script)
{
    if (script.size() < 8)
        return;
    std::int32_t total = 0;
    std::int32_t count = 0;
    for (int i = 0; i < 4; ++i) {
        total = static_cast<std::int32_t>(static_cast<std::uint32_t>(total) << 8 |
                                          static_cast<unsigned char>(script[static_cast<std::size_t>(i)]));
        count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) << 8 |
                                          static_cast<unsigned char>(script[static_cast<std::size_t>(i) + 4]));
    }
    if (count <= 0)
        count = count == INT32_MIN ? 1 : (count == 0 ? 1 : -count);
    const std::string text = qe::AverageTimeText(total, count, ",");
    QE_CHECK(!text.empty() && text.size() <= 24);
    QE_CHECK(text.find_first_not_of("0123456789,-e+") == std::string::npos);
    QE_CHECK(std::count(text.begin(), text.end(), ',') <= 1);

    const std::uint32_t draws = static_cast<std::uint32_t>(count);
    const auto index = qe::RandomIndex(static_cast<std::uint32_t>(total), draws);
    QE_CHECK(index >= 0 && static_cast<std::uint32_t>(index) < draws);
}

}  // namespace

// The journal reader takes any bytes without harm and accepts only a whole,
// intact journal: what it accepts formats back to the very same bytes, a
// journal made from the input reads back as made, and no cut of it is taken.
void CheckJournal(std::string_view bytes)
{
    if (const auto journal = qe::ParseJournal(bytes)) {
        QE_CHECK(qe::FormatJournal(*journal) == bytes);
        QE_CHECK(journal->lesson >= 1 && journal->lesson <= qe::LessonCount);
        QE_CHECK(journal->entries.size() <= static_cast<std::size_t>(qe::LevelCount));
    }
    qe::Journal made;
    made.sequence = bytes.size() * 2654435761u;
    made.lesson = 1 + static_cast<int>(bytes.size() % qe::LessonCount);
    qe::JournalEntry rename;
    rename.target = std::string(bytes);
    rename.temp = std::string(bytes.rbegin(), bytes.rend());
    rename.size = bytes.size();
    rename.checksum = qe::Checksum(bytes);
    qe::JournalEntry data;
    data.kind = qe::JournalEntry::Kind::Data;
    data.target = "/lessons/1-1.enn";
    data.data = std::string(bytes);
    data.size = bytes.size();
    data.checksum = qe::Checksum(bytes);
    rename.priorKnown = data.priorKnown = true;
    rename.priorExists = bytes.size() % 2 == 0;
    rename.priorSize = bytes.size() / 2;
    rename.priorChecksum = qe::Checksum(bytes.substr(0, bytes.size() / 2));
    data.priorExists = true;
    data.prior = std::string(bytes.substr(bytes.size() / 3));
    data.priorSize = data.prior.size();
    data.priorChecksum = qe::Checksum(data.prior);
    made.entries = {rename, data};
    const std::string text = qe::FormatJournal(made);
    const auto back = qe::ParseJournal(text);
    QE_CHECK(back && back->sequence == made.sequence && back->lesson == made.lesson);
    QE_CHECK(back && back->entries.size() == 2 && back->entries[0].target == rename.target &&
             back->entries[0].temp == rename.temp && back->entries[1].data == data.data);
    QE_CHECK(back && back->entries[0].priorExists == rename.priorExists &&
             back->entries[0].priorSize == (rename.priorExists ? rename.priorSize : 0) &&
             back->entries[1].prior == data.prior && back->entries[1].IsPrior(data.prior));
    QE_CHECK(!qe::ParseJournal(std::string_view(text).substr(0, bytes.size() % text.size())));

    // A journal kept in its name: any bytes as a name, and names made from them.
    const int lesson = made.lesson;
    if (const auto named = qe::ParseJournalName(bytes, lesson)) {
        const std::string again = qe::JournalName(named->journal, named->token);
        // Only a name longer than any file system allows can give one too long.
        QE_CHECK(!again.empty() || bytes.size() > qe::JournalNameMax);
        const auto reparsed = again.empty() ? named : qe::ParseJournalName(again, lesson);
        QE_CHECK(reparsed && reparsed->token == named->token &&
                 reparsed->journal.sequence == named->journal.sequence &&
                 reparsed->journal.entries.size() == named->journal.entries.size());
        QE_CHECK(named->journal.entries.size() <= static_cast<std::size_t>(qe::LevelCount));
    }
    qe::Journal inName;
    inName.lesson = lesson;
    inName.sequence = ~std::uint64_t{0} - bytes.size();
    for (int level = 1; level <= qe::LevelCount; ++level) {
        if ((bytes.size() >> level) & 1)
            continue;
        qe::JournalEntry entry;
        entry.level = level;
        entry.size = bytes.empty() ? ~std::uint64_t{0} : bytes.size() * 977u;
        entry.checksum = qe::Checksum(bytes.substr(0, bytes.size() / static_cast<std::size_t>(level)));
        // What the level file held before: nothing, or some bytes.
        entry.priorKnown = true;
        entry.priorExists = (bytes.size() + static_cast<std::size_t>(level)) % 3 != 0;
        if (entry.priorExists) {
            entry.priorSize = bytes.size() % 5 == 0 ? ~std::uint64_t{0} : bytes.size() * 31u;
            entry.priorChecksum = qe::Checksum(bytes.substr(static_cast<std::size_t>(level) % (bytes.size() + 1)));
        }
        inName.entries.push_back(entry);
    }
    std::string name = qe::JournalName(inName, "0123456789az");
    QE_CHECK(name.size() <= 255);  // NAME_MAX
    // Two levels, as an answer changes, always fit in a name, however large.
    QE_CHECK(!name.empty() || inName.entries.size() > 2);
    if (name.empty()) {
        // A save that changes more levels: the journal then has contents.
        inName.entries.resize(2);
        name = qe::JournalName(inName, "0123456789az");
        QE_CHECK(!name.empty() && name.size() <= 255);
    }
    const auto fromName = qe::ParseJournalName(name, lesson);
    QE_CHECK(fromName && fromName->token == "0123456789az" && fromName->journal.sequence == inName.sequence &&
             fromName->journal.entries.size() == inName.entries.size());
    for (std::size_t i = 0; fromName && i < inName.entries.size(); ++i)
        QE_CHECK(fromName->journal.entries[i].level == inName.entries[i].level &&
                 fromName->journal.entries[i].size == inName.entries[i].size &&
                 fromName->journal.entries[i].checksum == inName.entries[i].checksum &&
                 fromName->journal.entries[i].priorKnown &&
                 fromName->journal.entries[i].priorExists == inName.entries[i].priorExists &&
                 fromName->journal.entries[i].priorSize == inName.entries[i].priorSize &&
                 fromName->journal.entries[i].priorChecksum == inName.entries[i].priorChecksum);
    QE_CHECK(!qe::ParseJournalName(name.substr(0, name.size() - 1 - bytes.size() % 8), lesson));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckText(bytes);
    CheckEncoding(bytes);
    CheckJournal(bytes);

    const auto nul = bytes.find('\0');
    const std::string_view script = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
    const LevelList entries = qe::ParseLevelText(bytes);

    CheckAverage(script);
    if (entries.size() <= 200)
        CheckDrill(entries, script);

    // A save from the lesson as read to the lesson with its lines moved about
    // by the script, killed at the step the first script byte names.
    if (!script.empty() && entries.size() <= 200) {
        qe::LessonLists before;
        qe::LessonLists after;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            before[i % qe::LevelCount].push_back(entries[i]);
            const auto to = static_cast<std::size_t>(
                                static_cast<unsigned char>(script[i % script.size()])) % qe::LevelCount;
            after[to].push_back(entries[i]);
        }
        const long killAt = static_cast<unsigned char>(script[0]) % 24;
        CheckKilledSave(before, after, killAt);
    }
    return 0;
}
