/*
 * Carries out the header's six steps at each root in turn. WriteAt runs them for one root and
 * records in a Made everything each step created, so that a failing step can take it all away
 * again. WriteNewFolder keeps the first path that succeeds, plus a RootFailure for each root that
 * failed before it. Every file-system call goes through the FileOps passed in, and the plan's name
 * function gives the final name for each rename attempt.
 */
#include "store/newfolder.h"

#include <cerrno>

namespace qe {

namespace {

std::string ParentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    // Only called on the absolute paths MakeRoot built, so "/a" gives "/" and "/a/b" gives "/a".
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// What a write has made so far, to take away again when a step fails.
class Made {
public:
    explicit Made(FileOps& ops) : ops_(ops) {}

    std::vector<std::string> folders;  // step 1, outermost first
    std::string folder;                // the temporary or the final folder
    std::vector<std::string> files;    // in `folder`

    // Undoes in reverse order of making: files, then the temporary or renamed folder, then the
    // step-1 folders innermost first, so each folder is emptied before its removal is tried;
    // clearing the lists makes a second call do nothing.
    void TakeAway()
    {
        for (const auto& file : files)
            ops_.Remove(folder + '/' + file);
        if (!folder.empty())
            ops_.RemoveFolder(folder);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            ops_.RemoveFolder(*it);
        files.clear();
        folder.clear();
        folders.clear();
    }

private:
    FileOps& ops_;
};

// Step 1: the root and its missing parents.
int MakeRoot(FileOps& ops, const NewFolderRoot& root, Made& made, std::string& where)
{
    std::string path;
    // Rebuilds the path one component at a time from "/", skipping the empty components of doubled
    // slashes, so "/a//b" tries "/a" then "/a/b"; EEXIST is passed over, and only folders this
    // call made are kept for undoing.
    for (std::size_t start = 0; start < root.path.size();) {
        auto end = root.path.find('/', start);
        if (end == std::string::npos)
            end = root.path.size();
        if (end > start) {
            path += '/' + root.path.substr(start, end - start);
            const int error = ops.MakeFolder(path);
            if (error == 0) {
                made.folders.push_back(path);
            } else if (error != EEXIST) {
                where = path;
                return error;
            }
        }
        start = end + 1;
    }
    where = root.path;
    const auto info = ops.Lstat(root.path);
    // A root that Lstat cannot see, that is a link or another non-folder, or that is not this
    // user's when own is set, gives -1, which WriteAt reports as error 0.
    if (!info || info->kind != FileKind::Directory || (root.own && info->uid != ops.UserId()))
        return -1;
    return 0;
}

// Step 2: a hidden folder of a name no one else has.
int MakeTemporary(FileOps& ops, const std::string& root, const std::string& prefix, Made& made)
{
    int error = EEXIST;
    // Tries up to ten random names, moving on only while the name is taken; any other error, or
    // ten collisions, gives up with that error.
    for (int attempt = 0; attempt < 10 && error == EEXIST; ++attempt) {
        const std::string folder = root + '/' + prefix + ops.RandomToken();
        error = ops.MakeFolder(folder);
        if (error == 0)
            made.folder = folder;
    }
    return error;
}

// The six steps at one root: the folder written, or why not.
std::string WriteAt(FileOps& ops, const NewFolderPlan& plan, const NewFolderRoot& root, RootFailure& failure)
{
    Made made(ops);
    const auto fail = [&](int error, const std::string& where) {
        made.TakeAway();
        failure = {root.path, error, where};
        return std::string();
    };

    std::string where;
    if (const int error = MakeRoot(ops, root, made, where))
        return fail(error < 0 ? 0 : error, where);
    if (const int error = MakeTemporary(ops, root.path, plan.hiddenPrefix, made))
        return fail(error, root.path);
    for (const auto& file : plan.files) {
        if (const int error = ops.CreateFile(made.folder + '/' + file.name, file.bytes, 0600, {}, true))
            return fail(error, root.path);
        made.files.push_back(file.name);
    }
    if (const int error = ops.SyncFolder(made.folder))
        return fail(error, root.path);

    int error = EEXIST;
    // Tries attempts 1 to 99 of plan.name, moving on only when the name is taken; made.folder then
    // holds the final name, so a later failing sync takes away the renamed folder too.
    for (int attempt = 1; attempt < 100 && error == EEXIST; ++attempt) {
        const std::string final = root.path + '/' + plan.name(attempt);
        error = ops.RenameNew(made.folder, final);
        if (error == 0)
            made.folder = final;
    }
    if (error)
        return fail(error, root.path);

    // The new name, and the name of each folder made on the way, durable.
    error = ops.SyncFolder(root.path);
    // For a root /var/tmp/x made here, the parent synced is /var/tmp; this makes the new folder's
    // own name durable, while the root sync above covers the renamed folder.
    for (const auto& folder : made.folders)
        if (!error)
            error = ops.SyncFolder(ParentOf(folder));
    if (error)
        return fail(error, root.path);
    return made.folder;
}

}  // namespace

NewFolder WriteNewFolder(FileOps& ops, const NewFolderPlan& plan)
{
    NewFolder result;
    // Stops at the first root that works, so failures lists only the roots before it; with no
    // roots, both the path and failures stay empty.
    for (const auto& root : plan.roots) {
        RootFailure failure;
        result.path = WriteAt(ops, plan, root, failure);
        if (!result.path.empty())
            break;
        result.failures.push_back(failure);
    }
    return result;
}

}  // namespace qe
