// The lesson store: reading a lesson's five level files, recovering what an
// interrupted save left, and saving (the protocol is described at the top of
// lessonfiles.h). Sections, in this order:
//
//   helpers        line shapes and encodings of level bytes; the merge of a
//                  level that another program changed after a crash (used
//                  by recovery), and how its old bytes are told
//   the object     construction, Flush, the sequence of journals, the
//                  folder's names kept between looks (listed_)
//   reading        the level names in the folder (any case), one level file,
//                  the lesson, the lesson again right after a save
//   recovery       journals with bytes and journals of renames, the
//                  journal kept in a name, the scan for leftovers (Recover)
//   saving         look -> plan -> commit (by renames, the journal in its
//                  name or in a file; or in place from the state folder) ->
//                  record
//
// The names of temporary files and journals are in savenames.h, the texts
// for the user in storetexts.h.
#include "store/lessonfiles.h"

#include "store/failure.h"
#include "store/journal.h"
#include "store/lessonmerge.h"
#include "store/levelfile.h"
#include "store/savenames.h"
#include "store/storetexts.h"
#include "store/storework.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <sys/stat.h>

namespace qe {

// ---------------------------------------------------------------------------
// Helpers

namespace {

using savenames::BaseName;
using savenames::FolderOf;

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::uint32_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The bytes of a level file holding `text` (Windows-1252, CR LF) in
// `encoding`, which becomes UTF-8 with a byte order mark where Windows-1252
// bytes would read back as something else ("Ã©", "ÿþ").
std::string EncodedLevel(std::string text, TextEncoding& encoding)
{
    if (encoding != TextEncoding::Windows1252)
        return EncodeLevelText(text, encoding);
    if (ReadsBackAsWindows1252(text))
        return text;
    encoding = TextEncoding::Utf8Bom;
    return EncodeLevelText(text, encoding);
}

// One level that another program changed (`theirs`) while a save of ours
// that changed it from `prior` to `mine` was cut off: their words with our
// change on top, as a save merges (see lessonmerge.h). Without `prior` (its
// bytes are gone) every word of both stays: theirs, then ours that theirs
// lacks. Nothing when theirs cannot be read as a level.
std::optional<std::string> MergedLevel(std::string_view theirs, const std::optional<std::string_view>& prior,
                                       std::string_view mine)
{
    const DecodedLevel decodedTheirs = DecodeLevelBytes(theirs);
    const DecodedLevel decodedMine = DecodeLevelBytes(mine);
    if (!decodedTheirs.ok || !decodedMine.ok)
        return std::nullopt;
    std::array<LevelList, LevelCount> base, disk, memory;
    disk[0] = ParseLevelText(decodedTheirs.text);
    memory[0] = ParseLevelText(decodedMine.text);
    if (prior) {
        const DecodedLevel decodedPrior = DecodeLevelBytes(*prior);
        if (!decodedPrior.ok)
            return std::nullopt;
        base[0] = ParseLevelText(decodedPrior.text);
    } else {
        std::multiset<std::string> left(disk[0].begin(), disk[0].end());
        for (const auto& entry : memory[0])
            if (const auto it = left.find(entry); it != left.end()) {
                base[0].push_back(entry);
                left.erase(it);
            }
    }
    TextEncoding encoding = decodedTheirs.encoding;
    return EncodedLevel(FormatLevelText(MergeLesson(base, disk, memory)[0]), encoding);
}

std::optional<std::string_view> BytesOf(const FileRead& read)
{
    return read.status == ReadStatus::Read ? std::optional<std::string_view>(read.bytes) : std::nullopt;
}

// Whether another program changed the target of `entry` since its save
// began: it holds neither what it held then nor the new bytes. Journals of
// older copies do not say what it held: never changed, then.
bool ChangedSince(const JournalEntry& entry, const std::optional<std::string_view>& bytes)
{
    return entry.priorKnown && !entry.IsPrior(bytes) && !entry.IsNew(bytes);
}

std::string CannotFinish(const std::string& target, int error)
{
    return storetexts::SaveStepFailed(storetexts::SaveStep::Finish, BaseName(target), FolderOf(target), error);
}

// Whether `bytes` may be what an in-place rewrite from `prior` to `mine`
// left when it was cut off: the size set first, then some of the new bytes
// written over the old ones (or over zeros), or a part of the new bytes only.
bool CutShort(std::string_view bytes, std::string_view mine, std::string_view prior)
{
    if (mine.substr(0, bytes.size()) == bytes)
        return true;
    if (bytes.size() != mine.size())
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] != mine[i] && bytes[i] != '\0' && (i >= prior.size() || bytes[i] != prior[i]))
            return false;
    return true;
}

// The old bytes of the level of journal entry `index`, which another
// program changed (to `theirs`) after a save of ours was cut off, where they
// can be told from the journal's size and checksum: the other program only
// added lines at the end; or the save, as an answer does, only added lines
// at the end of the level (the old bytes are then the new ones without
// them) or took out one entry that it added to another level of the
// journal. `news`: the new bytes of each entry (empty where unknown).
std::optional<std::string> PriorOf(const JournalEntry& entry, std::string_view theirs, std::size_t index,
                                   const std::vector<std::string>& news)
{
    if (!entry.priorExists)
        return std::string();
    if (theirs.size() >= entry.priorSize && entry.IsPrior(theirs.substr(0, entry.priorSize)))
        return std::string(theirs.substr(0, entry.priorSize));
    // Line starts of the new bytes as the program writes them: every line ends in CR LF.
    const auto lineStarts = [](std::string_view bytes) {
        std::vector<std::size_t> starts{0};
        for (std::size_t at = bytes.find("\r\n"); at != std::string_view::npos; at = bytes.find("\r\n", at + 2))
            starts.push_back(at + 2);
        return starts;
    };
    const std::string_view mine = news[index];
    const auto starts = lineStarts(mine);
    for (std::size_t cut = 1; cut <= 5 && cut < starts.size(); ++cut) {
        const std::size_t at = starts[starts.size() - 1 - cut];
        if (at == entry.priorSize && entry.IsPrior(mine.substr(0, at)))
            return std::string(mine.substr(0, at));
    }
    if (entry.priorSize <= mine.size() || starts.size() > 100000)
        return std::nullopt;
    for (std::size_t other = 0; other < news.size(); ++other) {
        if (other == index)
            continue;
        const auto otherStarts = lineStarts(news[other]);
        for (std::size_t back = 2; back <= 4 && back <= otherStarts.size(); ++back) {
            const std::size_t from = otherStarts[otherStarts.size() - back];
            const std::string_view line =
                std::string_view(news[other]).substr(from, otherStarts[otherStarts.size() - back + 1] - from);
            if (mine.size() + line.size() != entry.priorSize)
                continue;
            for (const std::size_t at : starts) {
                std::string candidate(mine.substr(0, at));
                candidate.append(line).append(mine.substr(at));
                if (entry.IsPrior(candidate))
                    return candidate;
            }
        }
    }
    return std::nullopt;
}

// The length in bytes of the longest line (CR and LF end lines), and
// whether every line ends in CR LF, as the program writes them.
struct LineShape {
    std::size_t longest = 0;
    bool crLf = true;
};
LineShape ShapeOf(std::string_view bytes)
{
    // The next CR and LF, each searched again (with memchr) only once
    // passed: linear, and quick on files without one of them.
    LineShape shape;
    std::size_t nextCr = bytes.find('\r');
    std::size_t nextLf = bytes.find('\n');
    for (std::size_t start = 0; start < bytes.size();) {
        if (nextCr < start)
            nextCr = bytes.find('\r', start);
        if (nextLf < start)
            nextLf = bytes.find('\n', start);
        const std::size_t end = std::min({nextCr, nextLf, bytes.size()});
        shape.longest = std::max(shape.longest, end - start);
        if (end == bytes.size() || bytes[end] != '\r' || end + 1 == bytes.size() || bytes[end + 1] != '\n') {
            shape.crLf = shape.crLf && end == bytes.size() && start == end;
            start = end + 1;
        } else {
            start = end + 2;
        }
    }
    return shape;
}

// What the bytes of a level file hold: its lines (when asked for), encoding
// and line ends; or, when it cannot be read, why. A function of the bytes
// alone.
struct LevelText {
    bool ok = false;
    std::string problem;  // when not ok
    TextEncoding encoding = TextEncoding::Windows1252;
    bool crLf = true;
    LevelList entries;
};
LevelText TextOfLevel(std::string_view bytes, bool withEntries)
{
    LevelText level;
    const LineShape shape = ShapeOf(bytes);
    if (shape.longest > MaxLineBytes) {
        level.problem = storetexts::ReasonLineTooLong(MaxLineBytes);
        return level;
    }
    // Most lessons are plain ASCII, their own Windows-1252 text: their lines
    // come from the bytes as read, without a decoded copy.
    DecodedLevel decoded;
    std::string_view text = bytes;
    if (!DecodesToItself(bytes)) {
        decoded = DecodeLevelBytes(bytes);
        if (!decoded.ok) {
            level.problem = std::move(decoded.problem);
            return level;
        }
        text = decoded.text;
    }
    if (withEntries)
        level.entries = ParseLevelText(text);
    level.ok = true;
    level.encoding = decoded.encoding;
    // UTF-16 line ends are two bytes each: compared as words, not bytes.
    level.crLf = shape.crLf && decoded.encoding != TextEncoding::Utf16LeBom &&
                 decoded.encoding != TextEncoding::Utf16BeBom;
    return level;
}

// The encoding that the lesson's files which show one (not empty, not plain
// ASCII) share: UTF-8 with a byte order mark where one of them has it.
// Windows-1252 when they differ or none shows one.
TextEncoding SharedEncoding(const LessonOnDisk& files)
{
    std::optional<TextEncoding> shared;
    for (const auto& file : files) {
        if (file.state != LevelOnDisk::State::Read || IsAscii(file.bytes))
            continue;
        const auto family = [](TextEncoding e) { return e == TextEncoding::Utf8Bom ? TextEncoding::Utf8 : e; };
        if (shared && family(*shared) != family(file.encoding))
            return TextEncoding::Windows1252;
        if (!shared || file.encoding == TextEncoding::Utf8Bom)
            shared = file.encoding;
    }
    return shared.value_or(TextEncoding::Windows1252);
}

}  // namespace

// ---------------------------------------------------------------------------
// The object

LessonOnDisk UnreadLesson()
{
    LessonOnDisk lesson;
    for (auto& level : lesson)
        level.state = LevelOnDisk::State::Protected;
    return lesson;
}

// The level files read ahead: by path, the bytes read and what they hold.
struct LessonFiles::ReadAheadFiles {
    using Files = std::map<std::string, std::pair<std::string, LevelText>>;
    std::future<Files> pending;
    Files done;

    // What `path` holds when it still has the bytes read ahead; each file
    // is taken once (waiting for the thread the first time).
    std::optional<LevelText> Take(const std::string& path, std::string_view bytes)
    {
        if (pending.valid()) {
            // A large lesson takes a while: the wait says that reading goes on.
            while (pending.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready)
                StoreWorkGoesOn(StoreWork::Reading);
            done = pending.get();
        }
        const auto found = done.find(path);
        if (found == done.end())
            return std::nullopt;
        std::optional<LevelText> text;
        if (found->second.first == bytes)
            text = std::move(found->second.second);
        done.erase(found);
        return text;
    }
};

void LessonFiles::ReadAhead(int lesson)
{
    std::vector<std::string> paths;
    for (int level = 1; level <= LevelCount; ++level)
        paths.push_back(folder_ + '/' + LevelFileName(lesson, level));
    auto ahead = std::make_unique<ReadAheadFiles>();
    try {
        ahead->pending = std::async(std::launch::async, [paths] {
            ReadAheadFiles::Files files;
            FileOps ops;  // its own: the store's file layer stays with the caller
            for (const std::string& path : paths) {
                try {
                    FileRead read = ops.ReadAll(path, MaxLevelFileBytes);
                    if (read.status != ReadStatus::Read)
                        continue;
                    LevelText text = TextOfLevel(read.bytes, true);
                    if (text.ok)
                        files.emplace(path, std::pair{std::move(read.bytes), std::move(text)});
                } catch (const std::exception&) {  // out of memory: the read proper will say so
                }
            }
            return files;
        });
    } catch (const std::system_error&) {  // no thread to be had: read as usual
        return;
    }
    ahead_ = std::move(ahead);
}

LessonFiles::LessonFiles(std::string folder, FileOps* ops, std::string stateFolder)
    : folder_(std::move(folder)),
      stateFolder_(stateFolder.empty() ? savenames::StateFolderDefault() : std::move(stateFolder)),
      ops_(ops ? ops : &defaultOps_)
{
    shownFolder_ = ops_->ResolvedPath(folder_);
    if (shownFolder_.empty())
        shownFolder_ = folder_;
}

LessonFiles::~LessonFiles()
{
    try {
        Flush();
    } catch (...) {  // nothing may escape a destructor; the journal stays for recovery
    }
}

void LessonFiles::Flush()
{
    if (!pending_.empty() && guard_.mayWrite)
        guard_.mayWrite(false);
    for (const auto& pending : pending_) {
        bool synced = true;
        for (const auto& folder : pending.folders)
            synced = ops_->SyncFolder(folder) == 0 && synced;
        if (synced)
            ops_->Remove(pending.journal);
    }
    pending_.clear();
}

std::uint64_t LessonFiles::NextSequence()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    lastSequence_ = std::max(lastSequence_ + 1, ns);
    return lastSequence_;
}

bool LessonFiles::KnowsFolder(int lesson, const LessonOnDisk& disk, bool folderJustSeen)
{
    // A level without a file may have been made meanwhile under a name in
    // another case, which only a listing shows.
    if (!listed_ || listed_->lesson != lesson || !guard_.lockHeld || !stuck_.empty() || !listed_->folder ||
        !std::all_of(disk.begin(), disk.end(), [](const LevelOnDisk& level) {
            return level.state == LevelOnDisk::State::Read && level.stamp;
        }))
        return false;
    if (folderJustSeen)
        return true;
    const auto folder = ops_->Stat(folder_);
    return folder && SameStamp(*folder, *listed_->folder);
}

std::optional<FileInfo> LessonFiles::StillAsRecorded(const std::string& name, const LevelOnDisk& record)
{
    const std::string path = folder_ + '/' + name;
    if (record.state != LevelOnDisk::State::Read || !record.stamp || record.name != name || stuck_.count(path))
        return std::nullopt;
    auto info = ops_->Lstat(path);
    if (!info || info->kind != FileKind::Regular || !SameStamp(*info, *record.stamp))
        return std::nullopt;
    return info;
}

void LessonFiles::RememberFolder(int lesson, std::vector<std::string> names, bool leftNothing,
                                 std::optional<FileInfo> folder)
{
    if (guard_.lockHeld && leftNothing && stuck_.empty()) {
        if (!folder)
            folder = ops_->Stat(folder_);
        listed_ = Listed{lesson, std::move(names), std::move(folder)};
    } else {
        listed_.reset();
    }
}

// ---------------------------------------------------------------------------
// Reading

std::array<LessonFiles::NameFound, LevelCount> LessonFiles::FindNames(int lesson,
                                                                     const std::vector<std::string>& names) const
{
    std::array<NameFound, LevelCount> found;
    std::array<std::string, LevelCount> wanted;
    for (int level = 1; level <= LevelCount; ++level)
        wanted[level - 1] = LevelFileName(lesson, level);
    for (const auto& name : names) {
        if (name.size() < 7 || name[0] == '.')
            continue;
        const std::string lowered = AsciiLowered(name);
        for (int i = 0; i < LevelCount; ++i) {
            if (lowered != wanted[i])
                continue;
            // The exact name first, so that a clash names the other one.
            if (found[i].name.empty())
                found[i].name = name;
            else if (name == wanted[i]) {
                found[i].clash = found[i].name;
                found[i].name = name;
            } else
                found[i].clash = name;
        }
    }
    for (int i = 0; i < LevelCount; ++i)
        if (found[i].name.empty())
            found[i].name = wanted[i];
    return found;
}

LevelOnDisk LessonFiles::ReadOne(const NameFound& found, LevelList* entries, const LevelOnDisk* known)
{
    LevelOnDisk level;
    level.name = found.name;
    const auto protect = [&](const std::string& reason) {
        level.state = LevelOnDisk::State::Protected;
        level.problem = storetexts::UnreadableLevel(found.name, shownFolder_, reason);
        level.bytes.clear();
        if (entries)
            entries->clear();
        return level;
    };
    if (!found.clash.empty())
        return protect(storetexts::ReasonTwoNames(found.clash));

    // While a crashed save cannot be finished, its new file is the level.
    std::string path = folder_ + '/' + found.name;
    if (const auto it = stuck_.find(path); it != stuck_.end())
        path = it->second.temp;
    FileRead read = ops_->ReadAll(path, MaxLevelFileBytes);
    if (read.status == ReadStatus::Missing)
        return level;
    if (read.status == ReadStatus::Unreadable)
        return protect(read.error == EFBIG ? storetexts::ReasonTooLarge(MaxLevelFileBytes)
                                           : storetexts::ReasonOfError(read.error));
    level.stamp = read.info;
    if (known && known->state == LevelOnDisk::State::Read && known->name == found.name &&
        known->bytes == read.bytes && !entries) {
        // As last read or written: decoded then, no need to do it again.
        level.state = LevelOnDisk::State::Read;
        level.encoding = known->encoding;
        level.crLf = known->crLf;
        level.checksum = known->checksum;
        level.bytes = std::move(read.bytes);
        return level;
    }
    try {
        std::optional<LevelText> text;
        if (ahead_)
            text = ahead_->Take(path, read.bytes);
        if (!text)
            text = TextOfLevel(read.bytes, entries != nullptr);
        if (!text->ok)
            return protect(text->problem);
        if (entries)
            *entries = std::move(text->entries);
        level.encoding = text->encoding;
        level.crLf = text->crLf;
    } catch (const std::bad_alloc&) {
        return protect(storetexts::ReasonOfError(ENOMEM));
    } catch (const std::length_error&) {
        return protect(storetexts::ReasonOfError(ENOMEM));
    }
    level.state = LevelOnDisk::State::Read;
    level.bytes = std::move(read.bytes);
    return level;
}

LevelFile LessonFiles::ReadLevel(int lesson, int level)
{
    listed_.reset();  // recovery may change the folder
    auto names = ops_->ListFolder(folder_);
    Recover(lesson, names);
    LevelFile file;
    const LevelOnDisk read = ReadOne(FindNames(lesson, names)[level - 1], &file.entries);
    file.status = read.state == LevelOnDisk::State::Read      ? ReadStatus::Read
                  : read.state == LevelOnDisk::State::Missing ? ReadStatus::Missing
                                                              : ReadStatus::Unreadable;
    return file;
}

LessonRead LessonFiles::ReadLesson(int lesson)
{
    return ReadLevels(lesson, nullptr, nullptr);
}

LessonRead LessonFiles::ReadLessonAgain(int lesson, LessonLists& levels, LessonOnDisk& disk)
{
    return ReadLevels(lesson, &levels, &disk);
}

LessonRead LessonFiles::ReadLevels(int lesson, LessonLists* savedLevels, LessonOnDisk* savedDisk)
{
    LessonRead result;
    std::vector<std::string> names;
    // Right after a save, while the folder is known (see listed_), its names
    // stand; otherwise, and where a file is found changed, it is listed.
    // The save that came just before saw the folder last.
    bool known = savedDisk && KnowsFolder(lesson, *savedDisk, true);
    std::optional<FileInfo> folderSeen;
    if (known) {
        folderSeen = listed_->folder;
        names = std::move(listed_->names);
        if (guard_.mayWrite)
            guard_.mayWrite(false);
    }
    listed_.reset();
    std::array<bool, LevelCount> keep{};
    std::array<NameFound, LevelCount> found;
    for (;;) {
        if (!known) {
            names = ops_->ListFolder(folder_);
            result.notices = Recover(lesson, names);
        }
        found = FindNames(lesson, names);
        for (int i = 0; i < LevelCount; ++i) {
            // The save left each list exactly as its file reads back, so a
            // file that is still the one it left needs no reading.
            keep[i] = false;
            if (!savedDisk || !found[i].clash.empty() || found[i].name != (*savedDisk)[i].name ||
                stuck_.count(folder_ + '/' + found[i].name))
                continue;
            const LevelOnDisk& record = (*savedDisk)[i];
            int error = 0;
            const std::string path = folder_ + '/' + found[i].name;
            const auto now = record.plainFile ? ops_->Lstat(path, &error) : ops_->Stat(path, &error);
            keep[i] = record.state == LevelOnDisk::State::Read
                          ? now && record.stamp && SameStamp(*now, *record.stamp)
                          : record.state == LevelOnDisk::State::Missing && !now && error == ENOENT;
        }
        if (!known || std::all_of(keep.begin(), keep.end(), [](bool kept) { return kept; }))
            break;
        known = false;
    }
    for (int i = 0; i < LevelCount; ++i) {
        if (keep[i])
            continue;
        result.disk[i] = ReadOne(found[i], &result.levels[i]);
        if (result.disk[i].state == LevelOnDisk::State::Protected)
            result.notices.push_back(result.disk[i].problem);
        // Not as the save left it: another program changed it since.
        if (savedDisk && (result.disk[i].state != (*savedDisk)[i].state ||
                          result.disk[i].bytes != (*savedDisk)[i].bytes))
            result.changedOutside = true;
    }
    // Only now that every read has succeeded: nothing is moved out before.
    for (int i = 0; i < LevelCount; ++i) {
        if (!keep[i])
            continue;
        result.levels[i] = std::move((*savedLevels)[i]);
        result.disk[i] = std::move((*savedDisk)[i]);
    }
    RememberFolder(lesson, std::move(names), result.notices.empty(), known ? folderSeen : std::nullopt);
    return result;
}

// ---------------------------------------------------------------------------
// Recovery

bool LessonFiles::ApplyJournal(const std::string& path, const Journal& journal,
                               std::vector<std::string>& notices)
{
    const bool withBytes = std::any_of(journal.entries.begin(), journal.entries.end(),
                                       [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Data; });
    return withBytes ? ApplyBytesJournal(path, journal, notices) : ApplyRenamesJournal(path, journal, notices);
}

// Journals that carry the bytes: rewrite every file that holds its old
// bytes, or that our rewrite cut short; a file changed since by another
// program gets the save's change merged with its words (the journal carries
// the old bytes as well). The merged bytes are first put into the journal in
// its place, so that a rewrite cut short by a crash is always finished from
// a journal that holds them.
bool LessonFiles::ApplyBytesJournal(const std::string& path, const Journal& journal,
                                    std::vector<std::string>& notices)
{
    bool complete = true;
    const auto cannotWrite = [&](const std::string& target, int error) {
        notices.push_back(CannotFinish(target, error));
        complete = false;
    };
    Journal updated = journal;
    bool merging = false;
    std::vector<bool> write(journal.entries.size());
    for (std::size_t i = 0; i < updated.entries.size(); ++i) {
        JournalEntry& entry = updated.entries[i];
        const FileRead now = ops_->ReadAll(entry.target);
        const auto bytes = BytesOf(now);
        // Done; or done and then added to, or deleted, by another
        // program: its choice stands.
        if (entry.IsNew(bytes) || (now.status == ReadStatus::Missing && entry.priorKnown) ||
            (bytes && entry.priorKnown && bytes->size() > entry.size &&
             entry.IsNew(bytes->substr(0, entry.size))))
            continue;
        write[i] = true;
        if (!ChangedSince(entry, bytes) || (bytes && CutShort(*bytes, entry.data, entry.prior)))
            continue;
        const auto merged = bytes ? MergedLevel(*bytes, std::string_view(entry.prior), entry.data) : std::nullopt;
        if (!merged) {
            notices.push_back(storetexts::LeftAlone(BaseName(entry.target), FolderOf(entry.target)));
            write[i] = false;
            continue;
        }
        entry.prior = *bytes;
        entry.priorExists = true;
        entry.priorSize = entry.prior.size();
        entry.priorChecksum = Checksum(entry.prior);
        entry.data = *merged;
        entry.size = merged->size();
        entry.checksum = Checksum(*merged);
        merging = true;
    }
    if (merging) {
        const std::string fresh = savenames::FreshPath(path, ops_->RandomToken());
        int error = ops_->CreateFile(fresh, FormatJournal(updated), 0600, std::nullopt, true);
        if (!error)
            error = ops_->Rename(fresh, path);
        if (!error)
            error = ops_->SyncFolder(FolderOf(path));
        if (error) {
            ops_->Remove(fresh);
            cannotWrite(path, error);
            return false;
        }
    }
    for (std::size_t i = 0; i < updated.entries.size(); ++i)
        if (write[i])
            if (const int error = ops_->OverwriteFile(updated.entries[i].target, updated.entries[i].data, true))
                cannotWrite(updated.entries[i].target, error);
    if (!complete)
        return false;
    ops_->Remove(path);
    ops_->SyncFolder(FolderOf(path));
    return true;
}

// Journals of renames: all to do (or done), or the commit never took place.
// A valid journal was fsynced after its temporary files were, so a temporary
// file that exists held the right bytes then. Bytes that differ now were
// changed later, through the level file's name after the rename (an editor
// writing in place) while the rename itself was lost, or by a merge of this
// recovery: that commit took place. So did one with a target already new. A
// target that another program changed since (after the crash) is never
// renamed over: its temporary file gets the words merged first.
bool LessonFiles::ApplyRenamesJournal(const std::string& path, const Journal& journal,
                                      std::vector<std::string>& notices)
{
    const std::uint32_t user = ops_->UserId();
    std::set<std::string> folders;
    bool complete = true;
    const auto cannotWrite = [&](const std::string& target, int error) {
        notices.push_back(CannotFinish(target, error));
        complete = false;
    };
    enum class Step { ToDo, Edited, Done, Missing, Foreign, ForeignDone, GoneChanged };
    std::vector<Step> steps;
    std::vector<std::string> mine(journal.entries.size());
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        const auto& entry = journal.entries[i];
        if (const auto temp = ops_->Lstat(entry.temp)) {
            if (!MayRecover(FolderOf(entry.temp), *temp, user)) {
                // Never ours to use. Its target holding the new bytes still
                // says that this entry was renamed.
                steps.push_back(entry.IsNew(BytesOf(ops_->ReadAll(entry.target))) ? Step::ForeignDone : Step::Foreign);
                continue;
            }
            FileRead bytes = ops_->ReadAll(entry.temp);
            const bool same = entry.IsNew(BytesOf(bytes));
            steps.push_back(same ? Step::ToDo : Step::Edited);
            if (same)
                mine[i] = std::move(bytes.bytes);
            continue;
        }
        FileRead now = ops_->ReadAll(entry.target);
        const auto bytes = BytesOf(now);
        if (entry.IsNew(bytes))
            mine[i] = std::move(now.bytes);
        steps.push_back(entry.IsNew(bytes)              ? Step::Done
                        : ChangedSince(entry, bytes) ? Step::GoneChanged
                                                     : Step::Missing);
    }
    const auto any = [&](Step step) { return std::find(steps.begin(), steps.end(), step) != steps.end(); };
    // Otherwise, with a new name missing, the commit stopped before its folder
    // sync (which may keep any subset of new names) and nothing was renamed.
    // A target gone and changed since says nothing: it was renamed and then
    // edited, or its new name was lost and the old file edited.
    const bool committed = any(Step::Done) || any(Step::ForeignDone) || any(Step::Edited) ||
                           (!any(Step::Missing) && !any(Step::Foreign));
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        const auto& entry = journal.entries[i];
        folders.insert(FolderOf(entry.temp));
        if (steps[i] == Step::Foreign || steps[i] == Step::ForeignDone) {
            notices.push_back(storetexts::LeftAlone(BaseName(entry.temp), FolderOf(entry.temp)));
            continue;
        }
        if (steps[i] != Step::ToDo && steps[i] != Step::Edited)
            continue;
        if (!committed) {
            ops_->Remove(entry.temp);
            continue;
        }
        int error = 0;
        if (steps[i] == Step::ToDo) {
            const FileRead now = ops_->ReadAll(entry.target);
            // A target that is not there at all is put in place as the save
            // made it: some shares (SMB through libsmbclient) rename over a
            // file by removing it first, so a save cut off there leaves the
            // target missing and its new bytes, with every word, in the
            // temporary file.
            if (now.status != ReadStatus::Missing && ChangedSince(entry, BytesOf(now))) {
                // Its old bytes, where they can be told (see PriorOf);
                // otherwise both sides' words stay.
                std::optional<std::string> prior = PriorOf(entry, now.bytes, i, mine);
                const auto merged = now.status != ReadStatus::Unreadable
                                        ? MergedLevel(now.bytes, prior ? std::optional<std::string_view>(*prior) : std::nullopt,
                                                      mine[i])
                                        : std::nullopt;
                if (!merged) {
                    stuck_[entry.target] = {entry.temp, EINVAL};
                    cannotWrite(entry.target, EINVAL);
                    continue;
                }
                error = ReplaceNewFile(entry, *merged);
            }
        }
        if (!error)
            error = ops_->Rename(entry.temp, entry.target);
        int gone = 0;
        if (error == ENOENT && !ops_->Lstat(entry.temp, &gone) && gone == ENOENT)
            continue;  // another copy of the program, recovering too, put it in place
        if (error) {
            stuck_[entry.target] = {entry.temp, error};
            cannotWrite(entry.target, error);
        }
    }
    if (!complete)
        return false;
    // Whatever the crashed program renamed must be durable before its journal goes.
    folders.insert(FolderOf(path));
    for (const auto& folder : folders)
        ops_->SyncFolder(folder);
    ops_->Remove(path);
    return true;
}

int LessonFiles::ReplaceNewFile(const JournalEntry& entry, const std::string& bytes)
{
    // The bytes replace the temporary file's as a whole, so that a crash
    // from here on finds it "edited": put in place as it is.
    const std::string fresh =
        savenames::TempPath(FolderOf(entry.temp) + '/' + BaseName(entry.target), ops_->RandomToken());
    const auto info = ops_->Stat(entry.target);
    int error = ops_->CreateFile(fresh, bytes, info ? info->mode & 0777 : 0666 & ~CurrentUmask(),
                                 info ? std::optional<std::uint32_t>(info->gid) : std::nullopt, true);
    if (!error)
        error = ops_->Rename(fresh, entry.temp);
    // Durable before the target is renamed over, on file systems that may
    // keep a later rename and lose an earlier one.
    if (!error)
        error = ops_->SyncFolder(FolderOf(entry.temp));
    if (error)
        ops_->Remove(fresh);
    return error;
}

void LessonFiles::ResolveNamedJournal(NamedJournal& named, const std::vector<std::string>& names) const
{
    // Each temporary file is ".<level file name>.<token>.new", the level file
    // named in any case; one that is gone was renamed over its level file.
    const int lesson = named.journal.lesson;
    const std::string end = savenames::TempEnd(named.token);
    const auto levelNames = FindNames(lesson, names);
    for (auto& entry : named.journal.entries) {
        const std::string wanted = LevelFileName(lesson, entry.level);
        std::string target = levelNames[entry.level - 1].name;
        for (const auto& name : names) {
            if (name.size() == wanted.size() + 1 + end.size() && name[0] == '.' && EndsWith(name, end) &&
                AsciiLowered(name.substr(1, wanted.size())) == wanted) {
                target = name.substr(1, wanted.size());
                break;
            }
        }
        entry.target = folder_ + '/' + target;
        entry.temp = folder_ + "/." + target + end;
    }
}

bool LessonFiles::MayRecover(const std::string& folder, const FileInfo& info, std::uint32_t user) const
{
    if (info.kind != FileKind::Regular)
        return false;
    return info.uid == user || (guard_.lockHeld && folder == folder_);
}

std::vector<std::string> LessonFiles::Recover(int lesson, std::vector<std::string>& names)
{
    if (guard_.mayWrite)
        guard_.mayWrite(false);
    std::vector<std::string> notices;
    bool changed = false;  // the folder, so that `names` must be listed again
    stuck_.clear();
    const std::uint32_t user = ops_->UserId();
    // Files recovery must leave as they are: the journals of this program's
    // own last save (finished, waiting for the next sync) and the temporary
    // files that a journal names.
    std::set<std::string> accountedFor;
    for (const auto& pending : pending_)
        accountedFor.insert(pending.journal);

    struct Found {
        std::string path;
        Journal journal;
    };
    std::vector<Found> journals;
    const auto consider = [&](const std::string& folder, const std::string& name) {
        const std::string path = folder + '/' + name;
        if (accountedFor.count(path))
            return;  // the last save of this program: done, waiting for the next sync
        const auto info = ops_->Lstat(path);
        if (!info)
            return;
        if (!MayRecover(folder, *info, user)) {
            notices.push_back(storetexts::LeftAlone(name, folder == folder_ ? shownFolder_ : folder));
            return;
        }
        if (folder == folder_) {
            if (auto inName = ParseJournalName(name, lesson)) {
                ResolveNamedJournal(*inName, names);
                for (const auto& entry : inName->journal.entries)
                    accountedFor.insert(entry.temp);
                journals.push_back({path, std::move(inName->journal)});
                return;
            }
        }
        const FileRead read = ops_->ReadAll(path);
        auto journal = read.status == ReadStatus::Read ? ParseJournal(read.bytes) : std::nullopt;
        if (!journal || journal->lesson != lesson) {
            // Torn: its save stopped before the folder sync, so before any rename.
            if (read.status == ReadStatus::Read) {
                ops_->Remove(path);
                changed = true;
            }
            return;
        }
        for (const auto& entry : journal->entries)
            accountedFor.insert(entry.temp);
        journals.push_back({path, std::move(*journal)});
    };

    for (const auto& name : names) {
        bool legacy = false;
        if (!savenames::IsJournalName(name, lesson, &legacy))
            continue;
        if (legacy)
            notices.push_back(storetexts::LeftAlone(name, shownFolder_));  // the older program's
        else
            consider(folder_, name);
    }
    if (!stateFolder_.empty()) {
        for (const auto& name : ops_->ListFolder(stateFolder_))
            if (savenames::IsStateJournalName(name, shownFolder_, lesson))
                consider(stateFolder_, name);
    }
    std::sort(journals.begin(), journals.end(), [](const Found& a, const Found& b) {
        return a.journal.sequence < b.journal.sequence;
    });
    for (const auto& found : journals)
        ApplyJournal(found.path, found.journal, notices);
    changed = changed || !journals.empty();

    // Temporary files no journal vouches for: ours are the remains of a save
    // that stopped before its journal; anything else is left alone.
    for (const auto& name : names) {
        const savenames::TempKind kind = savenames::TempKindOf(name, lesson);
        if (kind == savenames::TempKind::No)
            continue;
        const std::string path = folder_ + '/' + name;
        if (accountedFor.count(path))
            continue;
        const auto info = ops_->Lstat(path);
        if (!info)
            continue;
        if (kind == savenames::TempKind::Ours && MayRecover(folder_, *info, user)) {
            ops_->Remove(path);
            changed = true;
        } else {
            notices.push_back(storetexts::LeftAlone(name, shownFolder_));
        }
    }
    if (changed)
        names = ops_->ListFolder(folder_);
    return notices;
}

// ---------------------------------------------------------------------------
// Saving: look at the files, plan what they are to hold, commit by one of
// three strategies, record what the lesson holds afterwards.

// A level file that the save changes.
struct LessonFiles::Change {
    int level = 0;
    std::string name;    // in the lesson folder
    std::string target;  // where the bytes go: the file, or the file a link points to
    std::string temp;
    std::string bytes;
    bool exists = false;
    std::optional<FileInfo> info;  // the lstat of its file as the save found it, where taken
    std::uint64_t checksum = 0;  // of `bytes`, for the journal and the record
};

// The lesson's files as a save finds them.
struct LessonFiles::SaveLook {
    std::vector<std::string> listing;  // the folder's names
    std::array<NameFound, LevelCount> names;
    // Each level file that is still as last read or written: its lstat. It
    // need not be read again, nor looked at once more for its mode or group.
    std::array<std::optional<FileInfo>, LevelCount> seen;
    std::optional<FileInfo> folder;  // the folder's stat, where the look took one
    LessonOnDisk now;  // each file as it is now
    bool changedOutside = false;
    bool turnedProtected = false;  // a level read before can no longer be read
};

// What a save writes.
struct LessonFiles::SavePlan {
    bool merging = false;  // another program changed the files: both changes merged
    LessonLists merged;
    std::vector<Change> changes;
    // Lists that their files will read back as something else (an entry
    // holding a line break): what they become.
    std::array<std::optional<LevelList>, LevelCount> readBack;
};

// How a commit ended, where it did not throw.
struct LessonFiles::Committed {
    bool raced = false;  // a target changed meanwhile: nothing written
    // A rename failed: the save counts as made (memory shows the new
    // lesson), its journal stays and recovery finishes it.
    std::optional<Failure> failure;
};

SaveReport LessonFiles::WriteLesson(int lesson, LessonLists& levels, LessonOnDisk& disk)
{
    // A level changed by another program while the save ran sends it back
    // through the merge; a few times at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
        bool raced = false;
        SaveReport report = WriteOnce(lesson, levels, disk, raced);
        if (!raced)
            return report;
    }
    throw Failure(storetexts::KeepsChanging(shownFolder_));
}

SaveReport LessonFiles::WriteOnce(int lesson, LessonLists& levels, LessonOnDisk& disk, bool& raced)
{
    SaveReport report;
    if (guard_.mayWrite)
        guard_.mayWrite(true);
    SaveLook look = LookAtFiles(lesson, disk, report.notices);
    SavePlan plan = PlanSave(levels, disk, look);
    RefuseUnwritable(plan.changes);
    Committed committed;
    if (!plan.changes.empty()) {
        // One token names the commit: its temporary files and its journal.
        const std::string token = ops_->RandomToken();
        committed = MakeNewFiles(plan.changes, token)
                        ? CommitByRenames(lesson, plan.changes, look.now, token, look.folder)
                        : CommitInPlace(lesson, plan.changes, look.now);
    }
    if (committed.raced) {
        raced = true;
        return report;
    }
    RecordSave(look, plan, levels, disk, committed.failure.has_value());
    report.mergedOutsideChanges = look.changedOutside;
    if (committed.failure)
        throw *committed.failure;
    RememberFolder(lesson, std::move(look.listing), report.notices.empty());
    return report;
}

Failure LessonFiles::SaveStepFailure(const Change& change, storetexts::SaveStep step, int error) const
{
    return Failure(storetexts::SaveStepFailed(step, change.name, shownFolder_, error));
}

LessonFiles::SaveLook LessonFiles::LookAtFiles(int lesson, const LessonOnDisk& disk,
                                               std::vector<std::string>& notices)
{
    SaveLook look;
    // The folder's names: those of the last look while it is known (see
    // listed_) and every level file is as last seen, else listed afresh,
    // with recovery.
    bool known = KnowsFolder(lesson, disk);
    if (known) {
        look.listing = std::move(listed_->names);
        look.folder = listed_->folder;
    }
    listed_.reset();
    // Where the folder is as last seen, a plain level file is taken as
    // recorded without a look (see "While this copy holds" in lessonfiles.h).
    const auto takenAsRecorded = [&](const std::string& name, const LevelOnDisk& record) {
        return record.state == LevelOnDisk::State::Read && record.stamp && record.plainFile && record.name == name &&
               !stuck_.count(folder_ + '/' + name);
    };
    for (;;) {
        if (!known) {
            madeRight_.clear();  // the folder's mode, group or ACL may be others now
            look.listing = ops_->ListFolder(folder_);
            notices = Recover(lesson, look.listing);
            // The new files of a crashed save that cannot be put in place hold
            // words that are nowhere else: nothing may be written until they are.
            for (const auto& [target, stuck] : stuck_)
                throw Failure(storetexts::SaveStepFailed(storetexts::SaveStep::Finish, BaseName(target),
                                                         FolderOf(target), stuck.error));
        }
        look.names = FindNames(lesson, look.listing);
        for (int i = 0; i < LevelCount; ++i) {
            const std::string& name = look.names[i].name;
            look.seen[i] = !look.names[i].clash.empty()                 ? std::nullopt
                           : known && takenAsRecorded(name, disk[i]) ? disk[i].stamp
                                                                      : StillAsRecorded(name, disk[i]);
        }
        if (!known || std::all_of(look.seen.begin(), look.seen.end(), [](const auto& info) { return info.has_value(); }))
            break;
        known = false;
    }

    // The files as they are now, compared with what was last read or written.
    for (int i = 0; i < LevelCount; ++i) {
        StoreWorkGoesOn(StoreWork::Reading);
        LevelOnDisk& now = look.now[i];
        now = look.seen[i] ? disk[i] : ReadOne(look.names[i], nullptr, &disk[i]);
        now.plainFile = look.seen.at(i).has_value();  // seen by its lstat, now or before
        const LevelOnDisk& before = disk[i];
        if (now.state == LevelOnDisk::State::Protected) {
            // A level read before that cannot be read now (rewritten with
            // characters the program cannot hold, a second name beside it):
            // its words stay in its file, so none of them may be written
            // anywhere else. The merge sees it as a level emptied on disk,
            // which drops every move out of it.
            if (before.state != LevelOnDisk::State::Protected) {
                look.turnedProtected = true;
                notices.push_back(now.problem);
            }
            continue;
        }
        // A file still as recorded holds the recorded bytes: no need to compare them.
        const bool same = look.seen[i] ||
                          (now.state == before.state && now.name == before.name && now.bytes == before.bytes);
        look.changedOutside = look.changedOutside || !same;
    }
    return look;
}

LessonFiles::SavePlan LessonFiles::PlanSave(const LessonLists& levels, const LessonOnDisk& disk, SaveLook& look)
{
    SavePlan plan;
    LessonOnDisk& now = look.now;
    // What each file is to hold: the lists in memory, or, where another
    // program changed the files, both changes merged.
    plan.merging = look.changedOutside || look.turnedProtected;
    if (plan.merging) {
        const auto listsOf = [](const LessonOnDisk& files) {
            LessonLists lists;
            for (int i = 0; i < LevelCount; ++i)
                if (files[i].state == LevelOnDisk::State::Read)
                    lists[i] = ParseLevelText(DecodeLevelBytes(files[i].bytes).text);
            return lists;
        };
        plan.merged = MergeLesson(listsOf(disk), listsOf(now), levels);
    }
    const LessonLists& planned = plan.merging ? plan.merged : levels;

    std::optional<TextEncoding> lessonEncoding;  // looked for only when needed
    for (int i = 0; i < LevelCount; ++i) {
        StoreWorkGoesOn(StoreWork::Writing);  // each level takes a few passes over its bytes
        const LevelList& list = planned[i];
        if (now[i].state == LevelOnDisk::State::Protected) {
            if (list.empty())
                continue;  // leave the file that we could not read alone
            throw Failure(storetexts::SaveRefusedForProtected(now[i].name, shownFolder_));
        }
        TextEncoding encoding = now[i].state == LevelOnDisk::State::Read ? now[i].encoding
                                : disk[i].state == LevelOnDisk::State::Read ? disk[i].encoding
                                                                           : TextEncoding::Windows1252;
        // A file that does not show its encoding (new, empty, plain ASCII)
        // takes the one the lesson's other files share.
        if (encoding == TextEncoding::Windows1252 && !list.empty() &&
            (now[i].state != LevelOnDisk::State::Read || IsAscii(now[i].bytes)))
            encoding = lessonEncoding ? *lessonEncoding : *(lessonEncoding = SharedEncoding(now));
        std::string bytes = FormatLevelText(list);
        if (!ReadsBackAsList(list, bytes)) {
            // An entry holding a line break or a NUL would come back as other
            // entries: the list becomes what the file will read back as.
            plan.readBack[i] = ParseLevelText(bytes);
        }
        // Words whose Windows-1252 bytes read as UTF-8 or start like a byte
        // order mark ("Ã©", "ÿþ") would come back changed: such a file is
        // written in UTF-8 with a byte order mark instead.
        bytes = EncodedLevel(std::move(bytes), encoding);
        StoreWorkGoesOn(StoreWork::Writing);
        if (now[i].state == LevelOnDisk::State::Read && bytes == now[i].bytes)
            continue;  // already on disk
        if (now[i].state == LevelOnDisk::State::Read && !now[i].crLf) {
            // Only files whose words change are written: one with other line
            // ends (LF, CR, none after the last line) and the same words stays.
            const DecodedLevel decoded = DecodeLevelBytes(now[i].bytes);
            if (decoded.ok && ParseLevelText(decoded.text) == list)
                continue;
        }
        Change change;
        change.level = i + 1;
        change.name = look.names[i].name;
        change.exists = now[i].state == LevelOnDisk::State::Read;
        const std::string path = folder_ + '/' + change.name;
        change.target = path;
        change.info = look.seen[i];  // a regular file, not a link
        const auto link = look.seen[i] ? std::nullopt : ops_->Lstat(path);
        if (link && link->kind == FileKind::Link) {
            change.target = ops_->ResolvedPath(path);
            if (change.target.empty())
                change.target = path;
        }
        change.bytes = std::move(bytes);
        change.checksum = Checksum(change.bytes);
        now[i].encoding = encoding;
        plan.changes.push_back(std::move(change));
    }
    return plan;
}

void LessonFiles::RefuseUnwritable(const std::vector<Change>& changes)
{
    // A file of the user's with the owner's write bit needs no asking: the
    // system would say yes (a read-only file system refuses the new files).
    const std::uint32_t user = ops_->UserId();
    const auto ownWritable = [&](const Change& change) {
        return change.info && change.info->uid == user && (change.info->mode & 0200);
    };
    for (const auto& change : changes)
        if (const int error = change.exists && !ownWritable(change) ? ops_->CheckWritable(change.target) : 0)
            throw SaveStepFailure(change, storetexts::SaveStep::CheckWritable, error);
}

bool LessonFiles::TargetUnchanged(const Change& change, const LevelOnDisk& found)
{
    // By its identity, size and times where known, else by its bytes.
    int error = 0;
    if (!change.exists)
        return !ops_->Lstat(change.target, &error) && error == ENOENT;
    if (found.stamp) {
        // The level file itself by its lstat: one that became a link since is changed.
        const bool itself = change.target == folder_ + '/' + change.name;
        const auto info = itself ? ops_->Lstat(change.target) : ops_->Stat(change.target);
        if (!info)
            return false;
        if (found.stamp->settled)
            return SameStamp(*info, *found.stamp);
        // Times too coarse to tell: the same file, and then its bytes.
        if (!SameFileAndSize(*info, *found.stamp))
            return false;
    }
    const FileRead read = ops_->ReadAll(change.target);
    return read.status == ReadStatus::Read && read.bytes == found.bytes;
}

bool LessonFiles::MakeNewFiles(std::vector<Change>& changes, const std::string& token)
{
    const std::uint32_t umask = CurrentUmask();
    for (std::size_t made = 0; made < changes.size(); ++made) {
        Change& change = changes[made];
        change.temp = savenames::TempPath(change.target, token);
        std::uint32_t mode = 0666 & ~umask;
        std::optional<std::uint32_t> gid;
        if (const auto info = change.info ? change.info : ops_->Stat(change.target)) {
            mode = info->mode & 0777;
            gid = info->gid;  // kept where the user may set it
        }
        // Asked as a file before in this folder that came out right: so is this one.
        const bool learnable = gid && FolderOf(change.temp) == folder_;
        const MadeRight asked{mode, gid.value_or(0), umask};
        const bool asBefore = learnable && madeRight_.count(asked);
        bool bitsSet = false;
        const int error = ops_->CreateFile(change.temp, change.bytes, mode, gid, true,
                                           asBefore ? FileOps::Bits::AsMade : FileOps::Bits::SetRight, &bitsSet);
        if (error == 0) {
            if (learnable && !asBefore && !bitsSet)
                madeRight_.insert(asked);
            continue;
        }
        for (std::size_t j = 0; j < made; ++j)
            ops_->Remove(changes[j].temp);
        const bool folderClosed = error == EACCES || error == EPERM;
        const bool allExist = std::all_of(changes.begin(), changes.end(), [](const Change& c) { return c.exists; });
        if (folderClosed && allExist && !stateFolder_.empty())
            return false;
        throw SaveStepFailure(change, storetexts::SaveStep::NewFile, error);
    }
    return true;
}

Journal LessonFiles::JournalOf(int lesson, const std::vector<Change>& changes, const LessonOnDisk& now, bool withBytes)
{
    Journal journal;
    journal.sequence = NextSequence();
    journal.lesson = lesson;
    for (const auto& change : changes) {
        JournalEntry entry;
        entry.kind = withBytes ? JournalEntry::Kind::Data : JournalEntry::Kind::Rename;
        entry.level = change.level;
        entry.target = change.target;
        entry.size = change.bytes.size();
        entry.checksum = change.checksum;
        const LevelOnDisk& before = now[change.level - 1];
        const std::string& prior = before.bytes;
        entry.priorKnown = true;
        entry.priorExists = change.exists;
        if (change.exists) {
            entry.priorSize = prior.size();
            entry.priorChecksum = before.checksum ? *before.checksum : Checksum(prior);
        }
        if (withBytes) {
            entry.data = change.bytes;
            entry.prior = prior;
        } else {
            entry.temp = change.temp;
        }
        journal.entries.push_back(std::move(entry));
    }
    return journal;
}

int LessonFiles::WriteJournalInName(const Journal& journal, const std::string& token, std::string& path)
{
    const std::string name = JournalName(journal, token);  // empty where too long
    if (name.empty())
        return ENAMETOOLONG;
    path = folder_ + '/' + name;
    // Its bits need no look: neither the umask nor a default ACL widens 0600,
    // and an empty file has nothing to read.
    return ops_->CreateFile(path, {}, 0600, std::nullopt, false, FileOps::Bits::AsMade);
}

int LessonFiles::WriteJournalFile(int lesson, const Journal& journal, const std::string& token, std::string& path)
{
    path = savenames::JournalFilePath(folder_, lesson, token);
    return ops_->CreateFile(path, FormatJournal(journal), 0600, std::nullopt, true);
}

LessonFiles::Committed LessonFiles::CommitByRenames(int lesson, std::vector<Change>& changes, const LessonOnDisk& now,
                                                    const std::string& token,
                                                    const std::optional<FileInfo>& folderSeen)
{
    // 2. The journal, 3. one folder sync for it, the temporary files and the
    // previous save's renames, 4. the previous journal goes.
    const Journal journal = JournalOf(lesson, changes, now, false);
    std::set<std::string> folders{folder_};
    for (const auto& change : changes)
        folders.insert(FolderOf(change.temp));
    for (const auto& pending : pending_)
        folders.insert(pending.folders.begin(), pending.folders.end());
    std::string path;
    int error = ENAMETOOLONG;
    if (std::all_of(changes.begin(), changes.end(), [&](const Change& c) { return FolderOf(c.temp) == folder_; }))
        error = WriteJournalInName(journal, token, path);
    // Links into other folders, or names too long for this file system
    // (some allow only 143 bytes): a journal with contents.
    if (error == ENAMETOOLONG)
        error = WriteJournalFile(lesson, journal, token, path);
    storetexts::SaveStep step = storetexts::SaveStep::Journal;
    for (const auto& folder : folders)
        if (!error) {
            step = storetexts::SaveStep::FolderSync;
            error = ops_->SyncFolder(folder, folder == folder_ && folderSeen ? &*folderSeen : nullptr);
        }
    if (error) {
        ops_->Remove(path);
        for (const auto& change : changes)
            ops_->Remove(change.temp);
        throw SaveStepFailure(changes.front(), step, error);
    }
    for (const auto& pending : pending_)
        ops_->Remove(pending.journal);
    pending_.clear();
    // The last look before the renames: a level that another program
    // changed since this save read it is merged again, never renamed over.
    if (!std::all_of(changes.begin(), changes.end(),
                     [&](const Change& c) { return TargetUnchanged(c, now[c.level - 1]); })) {
        ops_->Remove(path);
        for (const auto& change : changes)
            ops_->Remove(change.temp);
        return {true, std::nullopt};
    }
    pending_.push_back({path, {folders.begin(), folders.end()}});
    // 5. The renames; made durable by the next save's folder sync.
    for (const auto& change : changes) {
        if (const int renamed = ops_->Rename(change.temp, change.target)) {
            // The journal stays and the next read finishes the save: it
            // counts as made, and memory shows the new lesson.
            pending_.clear();
            return {false, SaveStepFailure(change, storetexts::SaveStep::Rename, renamed)};
        }
    }
    return {};
}

LessonFiles::Committed LessonFiles::CommitInPlace(int lesson, std::vector<Change>& changes, const LessonOnDisk& now)
{
    // The folder takes no new files: the journal carries the bytes and
    // lives in the user's state folder; the files are rewritten in place.
    const Journal journal = JournalOf(lesson, changes, now, true);
    const std::string path = savenames::StateJournalPath(stateFolder_, shownFolder_, lesson, ops_->RandomToken());
    int error = ops_->MakeFolders(stateFolder_);
    if (!error)
        error = ops_->CreateFile(path, FormatJournal(journal), 0600, std::nullopt, true);
    if (!error)
        error = ops_->SyncFolder(stateFolder_);
    if (error) {
        ops_->Remove(path);
        throw Failure(storetexts::SaveStepFailed(storetexts::SaveStep::StateJournal, BaseName(path), stateFolder_,
                                                 error));
    }
    if (!std::all_of(changes.begin(), changes.end(),
                     [&](const Change& c) { return TargetUnchanged(c, now[c.level - 1]); })) {
        ops_->Remove(path);
        ops_->SyncFolder(stateFolder_);
        return {true, std::nullopt};
    }
    // Files that grow first: on a full disk it is they that fail, and
    // putting back a file that grew only shrinks it again.
    std::stable_sort(changes.begin(), changes.end(), [&](const Change& a, const Change& b) {
        return a.bytes.size() > now[a.level - 1].bytes.size() && b.bytes.size() <= now[b.level - 1].bytes.size();
    });
    for (std::size_t done = 0; done < changes.size(); ++done) {
        const int written = ops_->OverwriteFile(changes[done].target, changes[done].bytes, true);
        if (!written)
            continue;
        // Put back what was rewritten (the failed file too: it may be cut
        // short), so that the lesson is as before and the journal can go:
        // nothing is ever rewritten from it later, over an edit made once
        // there is room again. Where that fails too, the journal stays and
        // the next read finishes the save.
        bool putBack = true;
        for (std::size_t j = 0; j <= done; ++j)
            putBack = ops_->OverwriteFile(changes[j].target, now[changes[j].level - 1].bytes, true) == 0 && putBack;
        if (putBack) {
            ops_->Remove(path);
            ops_->SyncFolder(stateFolder_);
        }
        throw SaveStepFailure(changes[done], storetexts::SaveStep::Rewrite, written);
    }
    ops_->Remove(path);
    ops_->SyncFolder(stateFolder_);
    return {};
}

void LessonFiles::RecordSave(SaveLook& look, SavePlan& plan, LessonLists& levels, LessonOnDisk& disk, bool failed)
{
    // Memory and the record of the disk now agree with the files.
    for (auto& change : plan.changes) {
        LevelOnDisk& file = look.now[change.level - 1];
        file.state = LevelOnDisk::State::Read;
        file.crLf = file.encoding != TextEncoding::Utf16LeBom && file.encoding != TextEncoding::Utf16BeBom;
        file.bytes = std::move(change.bytes);
        file.checksum = change.checksum;
        file.stamp.reset();
        file.plainFile = false;
        const std::string path = folder_ + '/' + change.name;
        if (!failed && change.target != path) {
            file.stamp = ops_->Stat(path);  // through the link
        } else if (!failed) {
            if (auto info = ops_->Lstat(path); info && info->kind == FileKind::Regular) {
                file.stamp = std::move(info);
                file.plainFile = true;
            }
        }
    }
    LessonLists& lists = plan.merging ? plan.merged : levels;
    for (int i = 0; i < LevelCount; ++i)
        if (plan.readBack[i])
            lists[i] = std::move(*plan.readBack[i]);
    for (int i = 0; i < LevelCount; ++i) {
        LevelOnDisk& now = look.now[i];
        if (now.state == LevelOnDisk::State::Protected && disk[i].state == LevelOnDisk::State::Protected)
            now.problem = disk[i].problem;
        disk[i] = std::move(now);
    }
    if (plan.merging)
        levels = std::move(plan.merged);
}

}  // namespace qe
