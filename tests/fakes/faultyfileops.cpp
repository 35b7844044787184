/*
 * Wraps each file call of a layer below in Run. The call is recorded in `calls`, then Judge picks
 * the first live fault that matches it. The call's own lambda then either forwards to the layer
 * below or acts out the fault's verdict. Afterwards the result is written back into the record and
 * handed to the `after` hook. Faults are counted down in place, so their skip, times and hits
 * fields change as calls are made. Of, Names and Count only read the record, and Describe turns
 * one record into a short line.
 */
#include "tests/fakes/faultyfileops.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace qe::test {

namespace {

// Text after the last slash, or the whole path when it has none: "/a/b/1-1.enn" gives "1-1.enn",
// and "a/" gives an empty string.
std::string LastPart(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The words Describe prints for each kind of call; Create is shown as "write".
const char* Verb(Call call)
{
    switch (call) {
    case Call::Read: return "read";
    case Call::Lstat: return "lstat";
    case Call::Stat: return "stat";
    case Call::List: return "list";
    case Call::Resolve: return "resolve";
    case Call::Create: return "write";
    case Call::Overwrite: return "overwrite";
    case Call::CheckWritable: return "check";
    case Call::Rename: return "rename";
    case Call::RenameNew: return "rename new";
    case Call::Remove: return "remove";
    case Call::SyncFolder: return "sync";
    case Call::MakeFolders: return "make folders";
    case Call::MakeFolder: return "make folder";
    case Call::RemoveFolder: return "remove folder";
    }
    // Reached only for a value outside the enum, which no case matches.
    return "?";
}

}  // namespace

std::string MadeCall::Name() const
{
    return LastPart(path);
}

std::string Describe(const MadeCall& call)
{
    std::string text = std::string(Verb(call.call)) + " " + call.Name();
    // Only the renames fill `to`, so only they show a second name after the first.
    if (call.call == Call::Rename || call.call == Call::RenameNew)
        text += " " + LastPart(call.to);
    return text;
}

std::vector<MadeCall> FaultyFileOps::Of(Call call) const
{
    std::vector<MadeCall> made;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(made),
                 [&](const MadeCall& one) { return one.call == call; });
    return made;
}

std::vector<std::string> FaultyFileOps::Names(Call call) const
{
    std::vector<std::string> names;
    for (const auto& made : calls)
        if (made.call == call)
            names.push_back(made.Name());
    return names;
}

int FaultyFileOps::Count(Call call) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const MadeCall& made) {
        return made.call == call;
    }));
}

// Walks every fault, not just up to the first hit. A later matching fault that still has skip left
// is counted down even after an earlier one has hit, so a fault's skips count every call it
// matched, whoever hit it. Only the first match with no skip left is hit; its times drops unless
// it is negative, and its hits rises.
FaultyFileOps::Verdict FaultyFileOps::Judge(MadeCall& call)
{
    std::optional<std::size_t> hit;
    for (std::size_t i = 0; i < faults.size(); ++i) {
        Fault& fault = faults[i];
        // A times of 0 marks the fault spent; -1 is never decremented and so never reaches 0.
        if (fault.call != call.call || fault.times == 0)
            continue;
        // An empty path matches any call; otherwise it is a substring test, so "/1-4.enn" also
        // matches "/x/1-4.enn.new".
        if (!fault.path.empty() && call.path.find(fault.path) == std::string::npos)
            continue;
        if (fault.when && !fault.when(call))
            continue;
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        if (hit)
            continue;
        hit = i;
        if (fault.times > 0)
            --fault.times;
        ++fault.hits;
    }
    // No fault hit: the default Verdict lets the call go ahead.
    if (!hit)
        return {};
    // `before` may change the faults: act on a copy.
    const Fault fault = faults[*hit];
    // `before` runs even when the fault then lets the call go ahead, so it can change the disk
    // just before the real call.
    if (fault.before)
        fault.before();
    // `raise` wins over `error` and `skipped`. The exception leaves Run after the call was
    // recorded but before its result is set, so the record keeps result 0 and `after` is not
    // called.
    if (fault.raise)
        std::rethrow_exception(fault.raise);
    if (fault.error)
        return {false, fault.error, fault.torn};
    // goAhead false with error 0: most wrappers return 0 without reaching the layer below, but
    // ReadAll reports the file Missing and Look reports ENOENT.
    if (fault.skipped)
        return {false, 0, false};
    // A hit fault with none of raise, error or skipped lets the call go ahead once `before` has
    // run.
    return {};
}

int FaultyFileOps::Run(MadeCall call, const std::function<int(const Verdict&)>& go)
{
    // The index is taken before the push. Calls made inside `go` or a `before` hook land after it,
    // so calls[at] still names this call when its result is filled in.
    const std::size_t at = calls.size();
    if (recording)
        calls.push_back(call);
    const Verdict verdict = Judge(call);
    call.result = go(verdict);
    if (recording && at < calls.size())
        calls[at].result = call.result;
    // `after` sees every call that returned, also when recording is off.
    if (after)
        after(call);
    return call.result;
}

FileRead FaultyFileOps::ReadAll(const std::string& path, std::uint64_t limit)
{
    FileRead read;
    // A fault with an errno reads as Unreadable with it; a skipped fault (errno 0) reads as
    // Missing. A real read is recorded as 0, ENOENT or its own errno.
    Run({Call::Read, path}, [&](const Verdict& verdict) {
        if (!verdict.goAhead) {
            read = {verdict.error ? ReadStatus::Unreadable : ReadStatus::Missing, {}, verdict.error, {}};
            return verdict.error;
        }
        read = below_.ReadAll(path, limit);
        return read.status == ReadStatus::Read ? 0 : read.status == ReadStatus::Missing ? ENOENT : read.error;
    });
    return read;
}

// Shared by Lstat and Stat, which differ only in the call made below. A failing verdict without an
// errno becomes ENOENT. othersFile adds one to a found file's uid so that it looks like another
// user's. *error is written only on failure.
std::optional<FileInfo> FaultyFileOps::Look(Call kind, const std::string& path, int* error)
{
    std::optional<FileInfo> info;
    Run({kind, path}, [&](const Verdict& verdict) {
        int failed = verdict.goAhead ? 0 : verdict.error ? verdict.error : ENOENT;
        if (!failed) {
            info = kind == Call::Lstat ? below_.Lstat(path, &failed) : below_.Stat(path, &failed);
            if (info && othersFile && othersFile(path))
                info->uid += 1;
        }
        if (!info && error)
            *error = failed;
        return info ? 0 : failed;
    });
    return info;
}

std::optional<FileInfo> FaultyFileOps::Lstat(const std::string& path, int* error)
{
    return Look(Call::Lstat, path, error);
}

std::optional<FileInfo> FaultyFileOps::Stat(const std::string& path, int* error)
{
    return Look(Call::Stat, path, error);
}

std::vector<std::string> FaultyFileOps::ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // A fault yields an empty list with its errno recorded; a real listing is always recorded as
    // 0.
    Run({Call::List, folder}, [&](const Verdict& verdict) {
        if (verdict.goAhead)
            names = below_.ListFolder(folder);
        return verdict.error;
    });
    return names;
}

std::string FaultyFileOps::ResolvedPath(const std::string& path)
{
    std::string resolved;
    // A fault yields an empty string with its errno recorded.
    Run({Call::Resolve, path}, [&](const Verdict& verdict) {
        if (verdict.goAhead)
            resolved = below_.ResolvedPath(path);
        return verdict.error;
    });
    return resolved;
}

int FaultyFileOps::CreateFile(const std::string& path, std::string_view bytes, std::uint32_t mode,
                              std::optional<std::uint32_t> gid, bool sync, Bits bits, bool* bitsSet)
{
    // The record keeps a copy of the bytes. noSyncs drops only the file's fsync; the file is still
    // written below.
    return Run({Call::Create, path, {}, std::string(bytes)}, [&](const Verdict& verdict) {
        return verdict.goAhead ? below_.CreateFile(path, bytes, mode, gid, sync && !noSyncs, bits, bitsSet)
                               : verdict.error;
    });
}

int FaultyFileOps::OverwriteFile(const std::string& path, std::string_view bytes, bool sync)
{
    return Run({Call::Overwrite, path, {}, std::string(bytes)}, [&](const Verdict& verdict) {
        if (verdict.goAhead)
            return below_.OverwriteFile(path, bytes, sync && !noSyncs);
        // A torn fault writes the first half of the bytes, rounded down (7 bytes give 3), ignores
        // that write's result and still returns the fault's errno.
        if (verdict.torn)
            below_.OverwriteFile(path, bytes.substr(0, bytes.size() / 2), sync && !noSyncs);
        return verdict.error;
    });
}

int FaultyFileOps::CheckWritable(const std::string& path)
{
    return Run({Call::CheckWritable, path}, [&](const Verdict& verdict) {
        return verdict.goAhead ? below_.CheckWritable(path) : verdict.error;
    });
}

int FaultyFileOps::Rename(const std::string& from, const std::string& to)
{
    return Run({Call::Rename, from, to}, [&](const Verdict& verdict) {
        return verdict.goAhead ? below_.Rename(from, to) : verdict.error;
    });
}

int FaultyFileOps::RenameNew(const std::string& from, const std::string& to)
{
    return Run({Call::RenameNew, from, to}, [&](const Verdict& verdict) {
        return verdict.goAhead ? below_.RenameNew(from, to) : verdict.error;
    });
}

int FaultyFileOps::Remove(const std::string& path)
{
    return Run({Call::Remove, path}, [&](const Verdict& verdict) {
        return verdict.goAhead ? below_.Remove(path) : verdict.error;
    });
}

int FaultyFileOps::SyncFolder(const std::string& folder, const FileInfo* seen)
{
    return Run({Call::SyncFolder, folder}, [&](const Verdict& verdict) {
        if (!verdict.goAhead)
            return verdict.error;
        // A fault still fails a folder sync first; only a call that goes ahead is turned into
        // success by noSyncs.
        return noSyncs ? 0 : below_.SyncFolder(folder, seen);
    });
}

int FaultyFileOps::MakeFolders(const std::string& folder)
{
    return Run({Call::MakeFolders, folder}, [&](const Verdict& verdict) {
        return verdict.goAhead ? below_.MakeFolders(folder) : verdict.error;
    });
}

int FaultyFileOps::MakeFolder(const std::string& folder)
{
    return Run({Call::MakeFolder, folder}, [&](const Verdict& verdict) {
        return verdict.goAhead ? below_.MakeFolder(folder) : verdict.error;
    });
}

int FaultyFileOps::RemoveFolder(const std::string& folder)
{
    return Run({Call::RemoveFolder, folder}, [&](const Verdict& verdict) {
        return verdict.goAhead ? below_.RemoveFolder(folder) : verdict.error;
    });
}

std::uint32_t FaultyFileOps::UserId()
{
    // With coUser the program's uid is one more than the disk's, so files made below read as
    // someone else's to the code under test.
    return below_.UserId() + (coUser ? 1 : 0);
}

}  // namespace qe::test
