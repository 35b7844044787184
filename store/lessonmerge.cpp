/*
 * Merges three versions of the five lists by counting the copies of each entry key that base and
 * memory hold in each level. The differences become removals and additions. Each level keeps its
 * disk entries in order, less the removals that find a copy there. The entries added in memory are
 * then appended, except where a removal found nothing on disk: that cancels one addition of the
 * same key.
 */
#include "store/lessonmerge.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace qe {

namespace {

constexpr int Levels = 5;

// Splitting and joining again makes a line without "/" and its rebuilt "/..." form give the same
// key.
std::string KeyOf(std::string_view entry)
{
    const EntrySides sides = SplitEntry(entry);
    return JoinEntry(sides.english, sides.dutch);
}

struct Change {
    std::array<int, Levels> base{};
    std::array<int, Levels> memory{};
    std::array<int, Levels> toRemove{};  // left level n in memory
    std::array<int, Levels> toAdd{};     // joined level n in memory
    int missing = 0;                     // removals whose entry is no longer on disk
};

}  // namespace

std::array<LevelList, 5> MergeLesson(const std::array<LevelList, 5>& base,
                                     const std::array<LevelList, 5>& disk,
                                     const std::array<LevelList, 5>& memory)
{
    std::unordered_map<std::string, Change> changes;
    for (int n = 0; n < Levels; ++n) {
        for (const auto& entry : base[n])
            ++changes[KeyOf(entry)].base[n];
        for (const auto& entry : memory[n])
            ++changes[KeyOf(entry)].memory[n];
    }
    // Keys whose counts match in every level are dropped. Example: base has X in level 1 and
    // memory has it in level 2, so toRemove[0]=1 and toAdd[1]=1.
    for (auto it = changes.begin(); it != changes.end();) {
        Change& change = it->second;
        bool any = false;
        for (int n = 0; n < Levels; ++n) {
            change.toRemove[n] = std::max(0, change.base[n] - change.memory[n]);
            change.toAdd[n] = std::max(0, change.memory[n] - change.base[n]);
            any = any || change.toRemove[n] || change.toAdd[n];
        }
        it = any ? std::next(it) : changes.erase(it);
    }

    std::array<LevelList, 5> merged;
    for (int n = 0; n < Levels; ++n) {
        merged[n].reserve(disk[n].size() + memory[n].size());
        for (const auto& entry : disk[n]) {
            if (!changes.empty()) {
                const auto it = changes.find(KeyOf(entry));
                if (it != changes.end() && it->second.toRemove[n] > 0) {
                    --it->second.toRemove[n];
                    continue;
                }
            }
            merged[n].push_back(entry);
        }
    }
    // Removals still left found no copy on disk. They are summed over all levels of the key.
    for (auto& [key, change] : changes)
        for (int n = 0; n < Levels; ++n)
            change.missing += change.toRemove[n];

    for (int n = 0; n < Levels; ++n) {
        for (const auto& entry : memory[n]) {
            const auto it = changes.find(KeyOf(entry));
            if (it == changes.end() || it->second.toAdd[n] == 0)
                continue;
            --it->second.toAdd[n];
            // In the example, if X is gone from level 1 on disk, missing is 1 and X is not added
            // to level 2.
            if (it->second.missing > 0) {
                --it->second.missing;  // its source is gone on disk
                continue;
            }
            merged[n].push_back(entry);
        }
    }
    return merged;
}

}  // namespace qe
