// A folder of files written all or nothing through the file layer: the
// rescue of a lesson that could not be saved (platform/rescue.h) lands this
// way, so that the faults and crash states of the tests reach it too.
//
// The steps at a root, in order; where one fails (a failed sync included),
// what the earlier ones made goes again, and the next root is tried:
//   1. the root and any missing parent are made (mode 0700); the root must
//      be a folder, and this user's where it says so;
//   2. a hidden temporary folder is made in the root (exclusively, under a
//      random name);
//   3. each file is made in it (exclusively, mode 0600) and fsynced;
//   4. the temporary folder is synced: the files' names are durable;
//   5. it is renamed to its final name, never over a folder that is there
//      (the next name is tried then);
//   6. the root is synced, and the parent of each folder step 1 made.
// A crash before step 5 leaves at most a hidden folder; after it, the
// folder under its final name holds every file whole.
#pragma once

#include "store/fileops.h"

#include <functional>
#include <string>
#include <vector>

namespace qe {

struct FolderFile {
    std::string name = {};
    std::string bytes = {};
};

struct NewFolderRoot {
    std::string path = {};
    bool own = false;  // a root others may write into (as under /var/tmp) must be this user's
};

struct NewFolderPlan {
    std::vector<NewFolderRoot> roots = {};  // tried in order until one works
    std::vector<FolderFile> files = {};
    std::string hiddenPrefix = {};  // the temporary folder is <root>/<hiddenPrefix><random token>
    // The final name in the root at each attempt (1, 2, ... 99) while the
    // names before are taken.
    std::function<std::string(int attempt)> name = nullptr;
};

// Why a root did not take the folder.
struct RootFailure {
    std::string root = {};
    int error = 0;      // an errno value, or 0 when the root is not a folder (of this user)
    std::string where = {};  // the path it is about: a folder made in step 1, else the root
};

struct NewFolder {
    std::string path;                   // the folder written; empty when no root took it
    std::vector<RootFailure> failures;  // of the roots tried before, or of all
};

NewFolder WriteNewFolder(FileOps& ops, const NewFolderPlan& plan);

}  // namespace qe
