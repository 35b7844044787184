/*
 * Enumerates the disks a crash could leave after a recorded run. The constructor finds, for each
 * logged operation, the shortest log prefix that holds the sync making it durable, and Pending
 * lists what a prefix holds short of that. ForEach walks each prefix and each allowed set of
 * pending operations to lose, rebuilding every state with ReplayFrom from a copy of the base disk.
 */
#include "tests/support/crashstates.h"

#include <algorithm>
#include <limits>

namespace qe::test {

namespace {

constexpr std::size_t Never = std::numeric_limits<std::size_t>::max();

// Only a write can be torn; any other operation is either there or lost whole.
std::vector<Loss> WaysToLose(const DiskOp& op)
{
    if (op.kind != DiskOp::Kind::Write)
        return {Loss::Whole};
    std::vector<Loss> ways{Loss::Whole};
    // A file rewritten with the very bytes it holds (its size set to what it
    // is, the same bytes written over) holds them whatever part of the write
    // reaches the disk: as when two copies of the program finish one save.
    if (op.bytes == op.before)
        return ways;
    // Emptying differs from the other outcomes only when the file had bytes and the write adds
    // some; otherwise it equals losing the write or the write itself.
    if (!op.before.empty() && !op.bytes.empty())
        ways.push_back(Loss::Emptied);
    // A half needs two bytes and is skipped when it equals the old content: before "ab" and bytes
    // "abcd" give a half of "ab", the same disk as losing the write.
    if (op.bytes.size() >= 2 && op.bytes.substr(0, op.bytes.size() / 2) != op.before)
        ways.push_back(Loss::Half);
    return ways;
}

const char* LossName(Loss loss)
{
    switch (loss) {
    case Loss::Whole: return "lost";
    case Loss::Emptied: return "torn: emptied";
    case Loss::Half: return "torn: half written";
    }
    return "?";
}

}  // namespace

CrashStates::CrashStates(const MemoryDisk& base, const MemoryDisk& after)
    : base_(base), log_(after.log()), nextToken_(after.nextToken_), nextInode_(after.nextInode_)
{
    // Every rebuilt disk starts from this base copy, which has no log, no fault and opsBeforeKill
    // at -1.
    base_.log_.clear();
    base_.fault = nullptr;
    base_.opsBeforeKill = -1;

    // Op i is durable in every prefix that holds the sync covering it.
    durableAt_.assign(log_.size(), Never);
    for (std::size_t i = 0; i < log_.size(); ++i) {
        const DiskOp& op = log_[i];
        if (op.IsSync()) {
            durableAt_[i] = i + 1;
            continue;
        }
        // Gives the length of the shortest prefix that holds a later operation `covers` accepts: a
        // write at 2 whose inode is fsynced at 5 is pending in prefix 5 and durable from 6.
        const auto firstSync = [&](auto covers) {
            for (std::size_t j = i + 1; j < log_.size(); ++j)
                if (covers(log_[j]))
                    return j + 1;
            return Never;
        };
        if (op.kind == DiskOp::Kind::Write) {
            durableAt_[i] = firstSync([&](const DiskOp& s) {
                return s.kind == DiskOp::Kind::Fsync && s.inode == op.inode;
            });
        } else {
            const auto folderSync = [&](const std::string& folder) {
                return firstSync([&](const DiskOp& s) {
                    return s.kind == DiskOp::Kind::SyncFolder && s.path == folder;
                });
            };
            std::size_t at = folderSync(ParentOf(op.path));
            // A rename across folders needs both synced, so the later sync counts; if either never
            // comes, the rename stays Never.
            if (op.kind == DiskOp::Kind::Rename && ParentOf(op.to) != ParentOf(op.path))
                at = std::max(at, folderSync(ParentOf(op.to)));
            durableAt_[i] = at;
        }
    }
}

std::vector<std::size_t> CrashStates::Pending(std::size_t prefix) const
{
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < prefix && i < log_.size(); ++i)
        if (!log_[i].IsSync() && durableAt_[i] > prefix)
            pending.push_back(i);
    return pending;
}

void CrashStates::ReplayFrom(MemoryDisk& disk, std::size_t from, const CrashState& state, bool namesInOrder) const
{
    // state.lost must be sorted by index, since this cursor only moves forward; ForEach adds
    // entries in ascending order.
    auto lost = state.lost.begin();
    std::vector<std::string> cut;  // folders whose later names are lost (namesInOrder)
    const auto inCut = [&](const std::string& path) {
        return std::find(cut.begin(), cut.end(), ParentOf(path)) != cut.end();
    };
    for (std::size_t i = from; i < state.prefix && i < log_.size(); ++i) {
        while (lost != state.lost.end() && lost->first < i)
            ++lost;
        const DiskOp& named = log_[i];
        // A lost name change, or one touching a folder already cut, is dropped and cuts its
        // folders, so later name changes there are dropped too.
        if (namesInOrder && named.ChangesNames()) {
            const bool isLost = lost != state.lost.end() && lost->first == i;
            if (isLost || inCut(named.path) || (named.kind == DiskOp::Kind::Rename && inCut(named.to))) {
                cut.push_back(ParentOf(named.path));
                if (named.kind == DiskOp::Kind::Rename)
                    cut.push_back(ParentOf(named.to));
                continue;
            }
        }
        // A torn write replays with empty or half data; a write lost whole replays nothing.
        if (lost != state.lost.end() && lost->first == i) {
            const DiskOp& op = log_[i];
            if (lost->second == Loss::Emptied) {
                const std::string empty;
                disk.Replay(op, &empty);
            } else if (lost->second == Loss::Half) {
                const std::string half = op.bytes.substr(0, op.bytes.size() / 2);
                disk.Replay(op, &half);
            }
            continue;
        }
        disk.Replay(log_[i]);
    }
    // Fresh names and inodes never meet those of the recorded run.
    disk.nextToken_ = std::max(disk.nextToken_, nextToken_);
    disk.nextInode_ = std::max(disk.nextInode_, nextInode_);
    disk.log_.clear();
    disk.recording = true;
}

MemoryDisk CrashStates::Materialize(const CrashState& state) const
{
    MemoryDisk disk = base_;
    ReplayFrom(disk, 0, state);
    return disk;
}

std::string CrashStates::Describe(const CrashState& state) const
{
    std::string text = "crash after " + std::to_string(state.prefix) + " of " +
                       std::to_string(log_.size()) + " operations";
    if (state.prefix > 0)
        text += " (last: [" + std::to_string(state.prefix - 1) + "] " + qe::test::Describe(log_[state.prefix - 1]) +
                ", step " + std::to_string(log_[state.prefix - 1].phase) + ")";
    if (state.lost.empty())
        text += ", nothing lost";
    for (const auto& [index, loss] : state.lost)
        text += "; " + std::string(LossName(loss)) + ": [" + std::to_string(index) + "] " +
                qe::test::Describe(log_[index]);
    return text;
}

CrashStates::Counts CrashStates::ForEach(
    const Options& options, const std::function<void(const CrashState&, MemoryDisk&)>& visit) const
{
    Counts counts;
    std::unordered_set<std::size_t> ownSeen;
    std::unordered_set<std::size_t>& seen = options.seen ? *options.seen : ownSeen;
    // The operations before the first pending one happen in every state of a
    // prefix: they are replayed once, into `common`.
    MemoryDisk common = base_;
    std::size_t replayed = 0;
    for (std::size_t prefix = 0; prefix <= log_.size(); ++prefix) {
        if (options.prefixes && !options.prefixes(prefix))
            continue;
        ++counts.prefixes;
        const std::vector<std::size_t> pending = Pending(prefix);
        // Operations before the first pending one cannot be lost in this prefix; with none
        // pending, the whole prefix is sure.
        const std::size_t sure = pending.empty() ? prefix : pending.front();
        if (sure < replayed) {
            common = base_;
            replayed = 0;
        }
        for (; replayed < sure; ++replayed)
            common.Replay(log_[replayed]);
        // With 3 pending, allLostUpTo 3 and maxLost 2, any subset of the 3 may be lost; with 5
        // pending, at most 2 of them.
        const std::size_t most = pending.size() <= options.allLostUpTo
                                     ? pending.size()
                                     : std::min<std::size_t>(pending.size(), static_cast<std::size_t>(options.maxLost));
        const int group = options.group ? options.group(prefix) : 0;

        CrashState state;
        state.prefix = prefix;
        // Every subset of `pending` of at most `most` operations, each lost in every way it can be.
        const std::function<void(std::size_t)> choose = [&](std::size_t from) {
            // Each call visits the current lost set, the empty one first, then extends it only
            // with later pending operations, so each set arises once: pending a and b give {},
            // {a}, {a,b}, {b}.
            ++counts.combinations;
            MemoryDisk disk = common;
            ReplayFrom(disk, replayed, state, options.namesInOrder);
            // Mixing in the group keeps equal disks of different groups apart, so each group
            // visits its own copy.
            const std::size_t key = disk.Hash() * 31 + static_cast<std::size_t>(group);
            if (seen.insert(key).second) {
                ++counts.visited;
                visit(state, disk);
            }
            if (state.lost.size() == most)
                return;
            for (std::size_t i = from; i < pending.size(); ++i) {
                for (const Loss loss : WaysToLose(log_[pending[i]])) {
                    state.lost.emplace_back(pending[i], loss);
                    choose(i + 1);
                    state.lost.pop_back();
                }
            }
        };
        choose(0);
    }
    return counts;
}

}  // namespace qe::test
