/*
 * Holds a whole file tree in memory as two maps: names_ maps a full resolved path to an inode
 * number, and inodes_ maps that number to the node's kind, bits, owner and bytes. The file calls
 * resolve their path with Locate, check kind and permission bits themselves, and hand one or more
 * DiskOps to Change. Change lets the fault hook fail the op, may simulate a kill after a set count
 * of ops, applies the op through Apply and logs it. Chmod and Chown change nodes directly, and
 * Replay applies a logged op again. Put, Get, Files, Fingerprint and Hash let tests seed and
 * compare trees.
 */
#include "tests/fakes/memorydisk.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace qe::test {

namespace {

// Splits on slashes and drops empty parts, so "//a/./b/" gives "a", ".", "b"; "." and ".." stay
// for Locate. The loop runs up to start == size so that a last part without a trailing slash is
// kept.
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Avoids a double slash at the root: Join("/", "a") is "/a", while Join("/a", "b") is "/a/b".
std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

const char* KindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Regular: return "file";
    case FileKind::Directory: return "folder";
    case FileKind::Link: return "link";
    case FileKind::Other: return "other";
    }
    return "?";
}

// Shows at most 40 bytes, with CR and LF escaped and other control bytes as '?', then the full
// size. A 100-byte write shows 40 characters, "..." and "(100 bytes)".
std::string Shown(const std::string& bytes)
{
    std::string shown;
    for (const char c : bytes.substr(0, 40)) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (static_cast<unsigned char>(c) < 32)
            shown += '?';
        else
            shown += c;
    }
    if (bytes.size() > 40)
        shown += "...";
    return "\"" + shown + "\" (" + std::to_string(bytes.size()) + " bytes)";
}

}  // namespace

// A name with no slash, or one right under the root, has the root as parent: "a" and "/a" both
// give "/", while "/a/b" gives "/a".
std::string ParentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string Describe(const DiskOp& op)
{
    const std::string inode = " #" + std::to_string(op.inode);
    switch (op.kind) {
    case DiskOp::Kind::Create:
        return std::string("create ") + KindName(op.fileKind) + " " + op.path + inode;
    case DiskOp::Kind::Write:
        return "write" + inode + " " + Shown(op.bytes);
    case DiskOp::Kind::Fsync:
        return "fsync" + inode;
    case DiskOp::Kind::Rename:
        return "rename " + op.path + " -> " + op.to;
    case DiskOp::Kind::Unlink:
        return "unlink " + op.path;
    case DiskOp::Kind::SyncFolder:
        return "fsync folder " + op.path;
    }
    return "?";
}

MemoryDisk::MemoryDisk()
{
    // The root folder is inode 1 under the name "/". It is put in directly rather than through
    // Change, so no log holds it.
    Inode root;
    root.kind = FileKind::Directory;
    root.mode = 0755;
    root.uid = uid_;  // the user's own disk: every folder is the user's unless a test says otherwise
    root.gid = gid_;
    inodes_[1] = root;
    names_["/"] = 1;
}

// Turns a path into the full name used as a key in names_, walking it part by part off a stack.
// "." is skipped, ".." climbs to the parent, and a link pushes its target's parts back onto the
// stack. A missing last part is not an error: its name is returned so that a caller can create it.
// With followLast false, the last part is neither looked up nor followed.
MemoryDisk::Where MemoryDisk::Locate(const std::string& path, bool followLast) const
{
    if (path.empty())
        return {ENOENT, {}};
    // A relative path is taken from cwd.
    std::vector<std::string> todo = Components(path.front() == '/' ? path : cwd + "/" + path);
    // Reversed so that back() is always the next part in order.
    std::vector<std::string> stack(todo.rbegin(), todo.rend());
    std::string current = "/";
    int links = 0;
    while (!stack.empty()) {
        const std::string part = stack.back();
        stack.pop_back();
        if (part == ".")
            continue;
        if (part == "..") {
            current = ParentOf(current);
            continue;
        }
        const std::string candidate = Join(current, part);
        const bool last = stack.empty();
        if (last && !followLast)
            return {0, candidate};
        const Inode* node = Find(candidate);
        // A missing folder in the middle gives ENOENT; a missing last part still resolves to its
        // name.
        if (!node)
            return last ? Where{0, candidate} : Where{ENOENT, {}};
        if (node->kind == FileKind::Link) {
            // More than 40 links in one walk gives ELOOP, which also ends link cycles.
            if (++links > 40)
                return {ELOOP, {}};
            const auto target = Components(node->data);
            if (!node->data.empty() && node->data.front() == '/')
                current = "/";
            // The target's parts go on top of the stack, so they are walked before the rest of the
            // path. With /a a link to "b", "/a/c" resolves to "/b/c". An absolute target restarts
            // at the root.
            stack.insert(stack.end(), target.rbegin(), target.rend());
            continue;
        }
        if (last)
            return {0, candidate};
        // A file in the middle of the path gives ENOTDIR.
        if (node->kind != FileKind::Directory)
            return {ENOTDIR, {}};
        current = candidate;
    }
    // Reached for the root itself or a path ending in "." or "..": the folder reached so far is
    // the answer.
    return {0, current};
}

// Both maps must agree: a name whose number has no node counts as missing. *inode is written only
// when the node is found.
const MemoryDisk::Inode* MemoryDisk::Find(const std::string& resolved, std::uint64_t* inode) const
{
    const auto name = names_.find(resolved);
    if (name == names_.end())
        return nullptr;
    const auto it = inodes_.find(name->second);
    if (it == inodes_.end())
        return nullptr;
    if (inode)
        *inode = name->second;
    return &it->second;
}

MemoryDisk::Inode* MemoryDisk::Find(const std::string& resolved, std::uint64_t* inode)
{
    // The writable overload reuses the const lookup.
    return const_cast<Inode*>(static_cast<const MemoryDisk*>(this)->Find(resolved, inode));
}

FileInfo MemoryDisk::InfoOf(std::uint64_t number, const Inode& inode) const
{
    FileInfo info;
    info.kind = inode.kind;
    // Only the low twelve mode bits are reported; folders report size 4096, and every entry
    // reports device 1.
    info.mode = inode.mode & 07777;
    info.uid = inode.uid;
    info.gid = inode.gid;
    info.size = inode.kind == FileKind::Directory ? 4096 : inode.data.size();
    info.device = 1;
    info.inode = number;
    info.modifiedNs = inode.modifiedNs;
    info.changedNs = inode.changedNs;
    return info;
}

namespace {

bool Allows(std::uint32_t mode, std::uint32_t ownerBit, bool owner)
{
    // Tests the given owner bit for the owner, and otherwise the same bit for other users, six
    // places lower: 0200 becomes 0002. The group bits are not consulted.
    return (mode & (owner ? ownerBit : ownerBit >> 6)) != 0;
}

}  // namespace

// Whether a name may be added or removed in a folder: it must exist, be a folder and carry the
// write bit that Allows picks for this disk's user.
int MemoryDisk::FolderWritable(const std::string& resolved) const
{
    const Inode* folder = Find(resolved);
    if (!folder)
        return ENOENT;
    if (folder->kind != FileKind::Directory)
        return ENOTDIR;
    return Allows(folder->mode, 0200, folder->uid == uid_) ? 0 : EACCES;
}

FileRead MemoryDisk::Read(const std::string& path)
{
    // Follows links to the end. ENOENT while resolving reads as Missing, and any other resolve
    // error as Unreadable. A non-regular entry is Unreadable with errno 0, and a file without the
    // read bit is Unreadable with EACCES.
    const Where where = Locate(path, true);
    if (where.error)
        return {where.error == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable, {}, where.error, {}};
    const Inode* node = Find(where.path);
    if (!node)
        return {ReadStatus::Missing, {}, ENOENT, {}};
    if (node->kind != FileKind::Regular)
        return {ReadStatus::Unreadable, {}, 0, {}};
    if (!Allows(node->mode, 0400, node->uid == uid_))
        return {ReadStatus::Unreadable, {}, EACCES, {}};
    return {ReadStatus::Read, node->data, 0, {}};
}

std::optional<FileInfo> MemoryDisk::Lstat(const std::string& path, int* error)
{
    return Look(path, false, error);
}

std::optional<FileInfo> MemoryDisk::Stat(const std::string& path, int* error)
{
    return Look(path, true, error);
}

std::optional<FileInfo> MemoryDisk::Look(const std::string& path, bool followLast, int* error) const
{
    const Where where = Locate(path, followLast);
    std::uint64_t number = 0;
    const Inode* node = where.error ? nullptr : Find(where.path, &number);
    if (!node) {
        // The resolve error, or ENOENT when the path resolved but no entry has that name.
        if (error)
            *error = where.error ? where.error : ENOENT;
        return std::nullopt;
    }
    return InfoOf(number, *node);
}

std::vector<std::string> MemoryDisk::List(const std::string& folder)
{
    const Where where = Locate(folder, true);
    const Inode* node = where.error ? nullptr : Find(where.path);
    // A missing, non-folder or unreadable folder lists as empty, like an empty folder.
    if (!node || node->kind != FileKind::Directory || !Allows(node->mode, 0400, node->uid == uid_))
        return {};
    const std::string prefix = where.path == "/" ? "/" : where.path + "/";
    std::vector<std::string> names;
    // names_ is ordered, so everything under a folder is one run starting at lower_bound of its
    // prefix. Only names with no further slash are direct children.
    for (auto it = names_.lower_bound(prefix); it != names_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it) {
        const std::string rest = it->first.substr(prefix.size());
        if (!rest.empty() && rest.find('/') == std::string::npos)
            names.push_back(rest);
    }
    return names;
}

std::string MemoryDisk::Resolve(const std::string& path)
{
    const Where where = Locate(path, true);
    // Empty when resolution fails or the resolved name's parent does not exist; a missing last
    // part alone is fine.
    if (where.error || !Find(ParentOf(where.path)))
        return {};
    return where.path;
}

int MemoryDisk::Change(DiskOp op, const std::string* tornBytes)
{
    // The hook sees the op first and can fail it with an errno. Ops it fails are neither counted
    // towards a kill nor logged.
    if (fault) {
        if (const int error = fault(op))
            return error;
        // The hook may have changed the disk (another program at work): a
        // write replaces what the file holds now.
        if (op.kind == DiskOp::Kind::Write)
            if (const auto it = inodes_.find(op.inode); it != inodes_.end())
                op.before = it->second.data;
    }
    // -2 marks a killed disk: every later change throws at once.
    if (opsBeforeKill == -2)
        throw Killed{};
    // The op that brings the countdown to zero is cut short. A write lands half its bytes, rounded
    // down (9 bytes land as 4), and any other op is dropped whole. Killed is then thrown.
    if (opsBeforeKill == 0) {
        opsBeforeKill = -2;
        if (op.kind == DiskOp::Kind::Write) {
            const std::string half = op.bytes.substr(0, op.bytes.size() / 2);
            Apply(op, &half);
        }
        throw Killed{};
    }
    if (opsBeforeKill > 0)
        --opsBeforeKill;
    // When tornBytes is given, it is written instead of the op's bytes.
    Apply(op, tornBytes);
    if (recording) {
        // Each logged op is tagged with the current phase_.
        op.phase = phase_;
        log_.push_back(std::move(op));
    }
    return 0;
}

void MemoryDisk::Apply(const DiskOp& op, const std::string* tornBytes)
{
    // Applies an op without permission checks, and does nothing when it no longer fits. That
    // covers a Create over an existing name or into a missing folder, a write to a gone inode, and
    // a rename of a missing name or onto itself.
    const std::int64_t now = Tick();
    switch (op.kind) {
    case DiskOp::Kind::Create: {
        if (names_.count(op.path) || !names_.count(ParentOf(op.path)))
            return;
        Inode node;
        node.kind = op.fileKind;
        node.mode = op.mode;
        node.uid = op.uid;
        node.gid = op.gid;
        node.data = op.linkTarget;
        node.modifiedNs = node.changedNs = now;
        inodes_[op.inode] = node;
        names_[op.path] = op.inode;
        // Keeps fresh numbers above any inode created by a replayed op.
        nextInode_ = std::max(nextInode_, op.inode + 1);
        return;
    }
    case DiskOp::Kind::Write: {
        const auto it = inodes_.find(op.inode);
        if (it == inodes_.end())
            return;
        it->second.data = tornBytes ? *tornBytes : op.bytes;
        it->second.modifiedNs = it->second.changedNs = now;
        return;
    }
    case DiskOp::Kind::Rename: {
        const auto from = names_.find(op.path);
        if (from == names_.end() || op.path == op.to)
            return;
        const std::uint64_t inode = from->second;
        // The source name goes first, and names under it are lifted out and re-added under the new
        // prefix: renaming /a to /b turns /a/x into /b/x. A name already at the target is
        // overwritten.
        names_.erase(from);
        // A folder takes what is in it along.
        const std::string prefix = op.path + "/";
        std::vector<std::pair<std::string, std::uint64_t>> moved;
        for (auto it = names_.lower_bound(prefix);
             it != names_.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
            moved.emplace_back(op.to + it->first.substr(op.path.size()), it->second);
            it = names_.erase(it);
        }
        names_[op.to] = inode;
        for (auto& [name, number] : moved)
            names_[name] = number;
        if (const auto node = inodes_.find(inode); node != inodes_.end())
            node->second.changedNs = now;
        return;
    }
    // Only the name goes; the inode stays in inodes_.
    case DiskOp::Kind::Unlink:
        names_.erase(op.path);
        return;
    case DiskOp::Kind::Fsync:
    // Syncs change nothing, since the memory disk holds everything at once; they matter only in
    // the log.
    case DiskOp::Kind::SyncFolder:
        return;
    }
}

void MemoryDisk::Replay(const DiskOp& op, const std::string* tornBytes)
{
    // Applies an op again as logged, without the fault hook, the kill countdown or the log.
    Apply(op, tornBytes);
}

// Checks a name for a new entry without following a final link. The parent must be a writable
// folder, and any existing entry, a dangling link included, gives EEXIST.
int MemoryDisk::FreeName(const std::string& path, Where& where) const
{
    where = Locate(path, false);
    if (where.error)
        return where.error;
    if (const int error = FolderWritable(ParentOf(where.path)))
        return error;
    return names_.count(where.path) ? EEXIST : 0;
}

DiskOp MemoryDisk::NewEntry(const std::string& resolved, FileKind kind, std::uint32_t mode)
{
    DiskOp create;
    create.kind = DiskOp::Kind::Create;
    create.path = resolved;
    // The number is taken at once, so one skipped by a failed create is not handed out again.
    create.inode = nextInode_++;
    create.fileKind = kind;
    create.mode = mode;
    create.uid = uid_;
    create.gid = gid_;
    return create;
}

int MemoryDisk::Create(const std::string& path, std::string_view bytes, std::uint32_t mode,
                       std::optional<std::uint32_t> gid, bool sync)
{
    Where where;
    if (const int error = FreeName(path, where))
        return error;
    DiskOp create = NewEntry(where.path, FileKind::Regular, mode & 07777);
    // A requested group is kept only if it is the disk's group or extraGroup; any other falls back
    // to gid_.
    create.gid = gid && (*gid == gid_ || *gid == extraGroup) ? *gid : gid_;
    const std::uint64_t inode = create.inode;
    if (const int error = Change(std::move(create)))
        return error;

    // A failed write or fsync unlinks the new name, so the call leaves no file. The unlink's own
    // result is ignored, and the first error is returned.
    const auto undo = [&](int error) {
        DiskOp unlink;
        unlink.kind = DiskOp::Kind::Unlink;
        unlink.path = where.path;
        Change(std::move(unlink));
        return error;
    };
    // Empty content makes no write op, so an empty file is a single Create in the log.
    if (!bytes.empty()) {
        DiskOp write;
        write.kind = DiskOp::Kind::Write;
        write.inode = inode;
        write.path = where.path;
        write.bytes = std::string(bytes);
        if (const int error = Change(std::move(write)))
            return undo(error);
    }
    if (sync) {
        DiskOp flush;
        flush.kind = DiskOp::Kind::Fsync;
        flush.inode = inode;
        flush.path = where.path;
        if (const int error = Change(std::move(flush)))
            return undo(error);
    }
    return 0;
}

// Refuses a link at the path with ELOOP rather than writing through it, and any other non-regular
// entry with EINVAL. The old bytes travel in `before`, which Change refreshes if the fault hook
// rewrote the file.
int MemoryDisk::Overwrite(const std::string& path, std::string_view bytes, bool sync)
{
    const Where where = Locate(path, false);
    if (where.error)
        return where.error;
    std::uint64_t inode = 0;
    const Inode* node = Find(where.path, &inode);
    if (!node)
        return ENOENT;
    if (node->kind == FileKind::Link)
        return ELOOP;
    if (node->kind != FileKind::Regular)
        return EINVAL;
    if (!Allows(node->mode, 0200, node->uid == uid_))
        return EACCES;

    DiskOp write;
    write.kind = DiskOp::Kind::Write;
    write.inode = inode;
    write.path = where.path;
    write.bytes = std::string(bytes);
    write.before = node->data;
    if (const int error = Change(std::move(write)))
        return error;
    if (sync) {
        DiskOp flush;
        flush.kind = DiskOp::Kind::Fsync;
        flush.inode = inode;
        flush.path = where.path;
        return Change(std::move(flush));
    }
    return 0;
}

int MemoryDisk::CheckWritable(const std::string& path)
{
    const Where where = Locate(path, true);
    // A missing file counts as writable; only an existing entry without its write bit gives
    // EACCES.
    if (where.error)
        return where.error == ENOENT ? 0 : where.error;
    const Inode* node = Find(where.path);
    if (!node)
        return 0;
    return Allows(node->mode, 0200, node->uid == uid_) ? 0 : EACCES;
}

int MemoryDisk::Rename(const std::string& from, const std::string& to)
{
    // Neither name follows a final link. Both parents must be writable, and a rename onto the same
    // name succeeds without an op. Replacing needs matching kinds and an empty target folder.
    const Where source = Locate(from, false);
    const Where target = Locate(to, false);
    if (source.error)
        return source.error;
    if (target.error)
        return target.error;
    const Inode* moving = Find(source.path);
    if (!moving)
        return ENOENT;
    if (const int error = FolderWritable(ParentOf(source.path)))
        return error;
    if (const int error = FolderWritable(ParentOf(target.path)))
        return error;
    if (source.path == target.path)
        return 0;
    // A prefix test with a slash: moving /a into /a/b fails, but moving /a to /ab does not.
    if (target.path.compare(0, source.path.size() + 1, source.path + "/") == 0)
        return EINVAL;
    if (const Inode* replaced = Find(target.path)) {
        const bool movingFolder = moving->kind == FileKind::Directory;
        if (replaced->kind == FileKind::Directory && !movingFolder)
            return EISDIR;
        if (replaced->kind != FileKind::Directory && movingFolder)
            return ENOTDIR;
        if (replaced->kind == FileKind::Directory && !List(target.path).empty())
            return ENOTEMPTY;
    }
    DiskOp rename;
    rename.kind = DiskOp::Kind::Rename;
    rename.path = source.path;
    rename.to = target.path;
    return Change(std::move(rename));
}

int MemoryDisk::Unlink(const std::string& path)
{
    return RemoveName(path, false);
}

// Shared by Unlink and RemoveFolder. The kind must match: a folder for RemoveFolder, anything else
// for Unlink. A folder must be empty, and the parent writable. The order of checks decides which
// errno wins: a non-empty folder in a read-only parent gives ENOTEMPTY.
int MemoryDisk::RemoveName(const std::string& path, bool folder)
{
    const Where where = Locate(path, false);
    if (where.error)
        return where.error;
    const Inode* node = Find(where.path);
    if (!node)
        return ENOENT;
    if ((node->kind == FileKind::Directory) != folder)
        return folder ? ENOTDIR : EISDIR;
    if (folder && !List(where.path).empty())
        return ENOTEMPTY;
    if (const int error = FolderWritable(ParentOf(where.path)))
        return error;
    DiskOp unlink;
    unlink.kind = DiskOp::Kind::Unlink;
    unlink.path = where.path;
    return Change(std::move(unlink));
}

int MemoryDisk::SyncFolder(const std::string& folder)
{
    // Follows links, must land on a folder, and only logs the sync.
    const Where where = Locate(folder, true);
    if (where.error)
        return where.error;
    const Inode* node = Find(where.path);
    if (!node)
        return ENOENT;
    if (node->kind != FileKind::Directory)
        return ENOTDIR;
    DiskOp flush;
    flush.kind = DiskOp::Kind::SyncFolder;
    flush.path = where.path;
    return Change(std::move(flush));
}

// Succeeds at once if the whole path is already a folder; a file there gives EEXIST. Otherwise
// each missing part is made in turn with mode 0700, and a file in the middle gives ENOTDIR.
// Folders made before a failure stay.
int MemoryDisk::MakeFolders(const std::string& folder)
{
    const Where whole = Locate(folder, true);
    if (whole.error == 0) {
        if (const Inode* node = Find(whole.path))
            return node->kind == FileKind::Directory ? 0 : EEXIST;
    }
    // Relative paths start from cwd.
    std::string prefix = folder.empty() || folder.front() != '/' ? cwd : "/";
    for (const auto& part : Components(folder)) {
        prefix = Join(prefix, part);
        const Where where = Locate(prefix, true);
        if (where.error)
            return where.error;
        if (const Inode* node = Find(where.path)) {
            if (node->kind != FileKind::Directory)
                return ENOTDIR;
            continue;
        }
        if (const int error = FolderWritable(ParentOf(where.path)))
            return error;
        if (const int error = Change(NewEntry(where.path, FileKind::Directory, 0700)))
            return error;
    }
    return 0;
}

int MemoryDisk::MakeFolder(const std::string& folder)
{
    Where where;
    if (const int error = FreeName(folder, where))
        return error;
    return Change(NewEntry(where.path, FileKind::Directory, 0700));
}

int MemoryDisk::RemoveFolder(const std::string& folder)
{
    return RemoveName(folder, true);
}

int MemoryDisk::RenameNew(const std::string& from, const std::string& to)
{
    // Any existing entry at the target, a link included, gives EEXIST; otherwise it renames as
    // usual.
    const Where target = Locate(to, false);
    if (target.error)
        return target.error;
    if (Find(target.path))
        return EEXIST;
    return Rename(from, to);
}

int MemoryDisk::MakeLink(const std::string& path, const std::string& target)
{
    Where where;
    if (const int error = FreeName(path, where))
        return error;
    DiskOp create = NewEntry(where.path, FileKind::Link, 0777);
    // The target is stored as the link's data without a check; it is resolved only when Locate
    // walks through the link.
    create.linkTarget = target;
    return Change(std::move(create));
}

int MemoryDisk::Chmod(const std::string& path, std::uint32_t mode)
{
    // Changes the node directly, without a DiskOp, so the fault hook, the kill countdown and the
    // log never see it. Unlike Chown, it follows a final link.
    const Where where = Locate(path, true);
    Inode* node = where.error ? nullptr : Find(where.path);
    if (!node)
        return where.error ? where.error : ENOENT;
    node->mode = mode & 07777;
    node->changedNs = Tick();
    return 0;
}

int MemoryDisk::Chown(const std::string& path, std::uint32_t uid, std::uint32_t gid)
{
    const Where where = Locate(path, false);
    Inode* node = where.error ? nullptr : Find(where.path);
    if (!node)
        return where.error ? where.error : ENOENT;
    node->uid = uid;
    node->gid = gid;
    node->changedNs = Tick();
    return 0;
}

std::string MemoryDisk::RandomToken()
{
    // splitmix64 of a counter: different every call, the same in every run.
    std::uint64_t z = nextToken_++ * 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Sixteen hex digits and the terminator fill the buffer exactly.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(z));
    return text;
}

void MemoryDisk::Put(const std::string& path, std::string_view bytes, std::uint32_t mode)
{
    // Test setup: makes the parent folders, writes or replaces the file with fsync, then syncs its
    // folder. It goes through the normal logged path and throws runtime_error naming the errno on
    // any failure.
    int error = MakeFolders(ParentOf(path.front() == '/' ? path : cwd + "/" + path));
    const Where where = Locate(path, true);
    if (!error)
        error = where.error;
    if (!error)
        error = Find(where.path) ? Overwrite(where.path, bytes, true) : Create(where.path, bytes, mode, {}, true);
    if (!error)
        error = SyncFolder(ParentOf(where.path));
    if (error)
        throw std::runtime_error("cannot put " + path + ": errno " + std::to_string(error));
}

std::optional<std::string> MemoryDisk::Get(const std::string& path) const
{
    // Follows links and skips any permission check; anything but a regular file gives nullopt.
    const Where where = Locate(path, true);
    const Inode* node = where.error ? nullptr : Find(where.path);
    if (!node || node->kind != FileKind::Regular)
        return std::nullopt;
    return node->data;
}

std::map<std::string, std::string> MemoryDisk::Files() const
{
    std::map<std::string, std::string> files;
    // Regular files and links by full name, with links shown as "-> target"; folders are left out.
    for (const auto& [name, number] : names_) {
        const auto it = inodes_.find(number);
        if (it == inodes_.end())
            continue;
        if (it->second.kind == FileKind::Regular)
            files[name] = it->second.data;
        else if (it->second.kind == FileKind::Link)
            files[name] = "-> " + it->second.data;
    }
    return files;
}

std::string MemoryDisk::Fingerprint() const
{
    std::string text;
    // In name order, with a NUL after the name and after the kind, mode, owner, group and size, so
    // names and bytes cannot run together. Inode numbers and times are left out, so trees built in
    // different ways compare equal.
    for (const auto& [name, number] : names_) {
        const auto it = inodes_.find(number);
        if (it == inodes_.end())
            continue;
        const Inode& node = it->second;
        text += name;
        text += '\0';
        text += KindName(node.kind);
        text += ' ' + std::to_string(node.mode) + ' ' + std::to_string(node.uid) + ' ' +
                std::to_string(node.gid) + ' ' + std::to_string(node.data.size()) + '\0';
        text += node.data;
        text += '\n';
    }
    return text;
}

std::size_t MemoryDisk::Hash() const
{
    // FNV-1a over what Fingerprint shows, without building it.
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ULL;
    };
    // Covers the same fields as Fingerprint, but as raw 64-bit numbers followed by the name and
    // bytes, so its value differs from a hash of Fingerprint's text.
    for (const auto& [name, number] : names_) {
        const auto it = inodes_.find(number);
        if (it == inodes_.end())
            continue;
        const Inode& node = it->second;
        const std::uint64_t sizes[] = {name.size(), static_cast<std::uint64_t>(node.kind), node.mode, node.uid,
                                       node.gid, node.data.size()};
        add(sizes, sizeof sizes);
        add(name.data(), name.size());
        add(node.data.data(), node.data.size());
    }
    return static_cast<std::size_t>(hash);
}

int MemoryDisk::SyncsIn(std::size_t from, std::size_t to) const
{
    // Counts the ops for which IsSync holds in the half-open range [from, to), clipped at the
    // log's end.
    int syncs = 0;
    for (std::size_t i = from; i < to && i < log_.size(); ++i)
        syncs += log_[i].IsSync() ? 1 : 0;
    return syncs;
}

}  // namespace qe::test
