// Every state a power cut can leave on a disk, built from a MemoryDisk's log.
//
// The model is the persistence model of POSIX, as used by the ALICE tool
// (Pillai et al., OSDI 2014) and SQLite's crash-test file system: the crash
// comes after any prefix of the logged operations, and of that prefix every
// operation not yet made durable may be lost, each on its own:
//   - a file's data written but not yet followed by an fsync of that file
//     (a lost write may also be torn: the file left empty, or with the first
//     half of its new data);
//   - a name created, renamed or unlinked but not yet followed by an fsync of
//     its folder (of both folders, for a rename).
// What survives is replayed in its order; an operation that no longer fits
// (a rename of a name whose creation was lost) does nothing.
#pragma once

#include "tests/fakes/memorydisk.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qe::test {

enum class Loss {
    Whole,    // the operation never reached the disk
    Emptied,  // a write: the file truncated, none of the new data there
    Half,     // a write: the first half of the new data there
};

struct CrashState {
    std::size_t prefix = 0;                             // operations that happened
    std::vector<std::pair<std::size_t, Loss>> lost;     // of those, lost (index, how)
};

class CrashStates {
public:
    struct Options {
        int maxLost = 2;                 // every choice of up to this many lost operations,
        std::size_t allLostUpTo = 0;     // or of any number when no more than this are pending
        // Names of one folder reach the disk in their order, as on file systems
        // that journal them (ext4, xfs, btrfs): a lost create, rename or unlink
        // loses every later one in that folder too.
        bool namesInOrder = false;
        // The prefixes to explore (all when not set).
        std::function<bool(std::size_t prefix)> prefixes;
        // States with the same files in the same group are visited once.
        std::function<int(std::size_t prefix)> group;
        // Where the states seen are kept: pass one set to several explorations
        // to visit a state once in all of them (a set of each call's own if null).
        std::unordered_set<std::size_t>* seen = nullptr;
    };
    struct Counts {
        std::size_t prefixes = 0;
        std::size_t combinations = 0;  // crash states built
        std::size_t visited = 0;       // of those, different ones handed to the visitor
    };

    // base: the disk when its log began (a copy taken after ClearLog);
    // after: the same disk now, whose log is explored.
    CrashStates(const MemoryDisk& base, const MemoryDisk& after);

    const std::vector<DiskOp>& log() const { return log_; }

    // The operations of the first `prefix` that are not yet durable.
    std::vector<std::size_t> Pending(std::size_t prefix) const;

    // The disk as the crash left it, ready for a program to use (recording).
    MemoryDisk Materialize(const CrashState& state) const;

    std::string Describe(const CrashState& state) const;

    Counts ForEach(const Options& options,
                   const std::function<void(const CrashState&, MemoryDisk&)>& visit) const;

private:
    void ReplayFrom(MemoryDisk& disk, std::size_t from, const CrashState& state, bool namesInOrder = false) const;

    MemoryDisk base_;
    std::vector<DiskOp> log_;
    std::vector<std::size_t> durableAt_;  // the prefix length from which op i is durable
    std::uint64_t nextToken_ = 1;
    std::uint64_t nextInode_ = 1;
};

}  // namespace qe::test
