/*
 * Holds a lesson's five level lists in lists_, a decoded Sides copy of each entry in sides_, and
 * the total in rows_. It maps one flat table row onto a (level, index) place by counting through
 * the levels in order. Every write goes through SetLists or ApplyOne, and each changes lists_,
 * sides_ and rows_ together so the three stay in step. Apply runs a sequence of PairChanges, finds
 * each one with Find near its recorded index, and tells attached views either row by row or by a
 * full reset. Edits typed into the table are not written here; they leave through editRequested.
 */
#include "ui/wordlist/wordlistmodel.h"

#include "platform/codepage.h"
#include "ui/windowtexts.h"

#include <algorithm>

namespace qe {

// Walks the changes backwards and swaps each from-side with its to-side. For example, [add A at 3,
// move B from 1 to 0] becomes [move B from 0 to 1, remove A at 3], so applying both sequences in
// turn brings the lists back.
PairChanges Inverse(const PairChanges& changes)
{
    PairChanges inverse;
    inverse.reserve(changes.size());
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        inverse.push_back({it->toLevel, it->toIndex, it->toEntry, it->fromLevel, it->fromIndex, it->fromEntry});
    return inverse;
}

WordListModel::WordListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Splits the stored entry and decodes each side once, so later reads need no conversion.
WordListModel::Sides WordListModel::SidesOf(const std::string& entry)
{
    const EntrySides sides = SplitEntry(entry);
    return {FromWindows1252(sides.english), FromWindows1252(sides.dutch)};
}

// Copies the lists and rebuilds every level's decoded sides and the row total inside one reset, so
// views never see sides_ and lists_ of different sizes.
void WordListModel::SetLists(const LessonLists& lists)
{
    beginResetModel();
    lists_ = lists;
    rows_ = 0;
    for (std::size_t level = 0; level < lists_.size(); ++level) {
        auto& sides = sides_[level];
        sides.clear();
        sides.reserve(lists_[level].size());
        for (const auto& entry : lists_[level])
            sides.push_back(SidesOf(entry));
        rows_ += static_cast<int>(lists_[level].size());
    }
    endResetModel();
}

// Subtracts each level's size from the row until the rest fits. With sizes 3, 2, 4, row 4 gives 4
// - 3 = 1 in level 1, so {1, 1}. The last level takes whatever is left, so callers must pass rows
// below rowCount.
WordListModel::Place WordListModel::PlaceOf(int row) const
{
    int level = 0;
    while (level + 1 < LevelCount && row >= static_cast<int>(lists_[static_cast<std::size_t>(level)].size())) {
        row -= static_cast<int>(lists_[static_cast<std::size_t>(level)].size());
        ++level;
    }
    return {level, row};
}

// The reverse of PlaceOf: adds the sizes of the levels before place.level to the index, so {1, 1}
// with sizes 3, 2, 4 gives 3 + 1 = 4. An index equal to its level's size gives the row where an
// insertion at that level's end lands.
int WordListModel::RowOf(Place place) const
{
    int row = place.index;
    for (int level = 0; level < place.level; ++level)
        row += static_cast<int>(lists_[static_cast<std::size_t>(level)].size());
    return row;
}

const std::string& WordListModel::EntryAt(int row) const
{
    return EntryAt(PlaceOf(row));
}

const std::string& WordListModel::EntryAt(Place place) const
{
    return lists_[static_cast<std::size_t>(place.level)][static_cast<std::size_t>(place.index)];
}

const QString& WordListModel::English(int row) const
{
    const Place place = PlaceOf(row);
    return sides_[static_cast<std::size_t>(place.level)][static_cast<std::size_t>(place.index)].english;
}

const QString& WordListModel::Dutch(int row) const
{
    const Place place = PlaceOf(row);
    return sides_[static_cast<std::size_t>(place.level)][static_cast<std::size_t>(place.index)].dutch;
}

// Returns -1 for a level outside 0 to LevelCount - 1. The hint itself is tried first, then the
// indexes at distance 1, 2 and so on, the lower before the higher. With equal entries at 2 and 6
// and hint 4, the result is 2.
int WordListModel::Find(int level, const std::string& entry, int hint) const
{
    if (level < 0 || level >= LevelCount)
        return -1;
    const auto& list = lists_[static_cast<std::size_t>(level)];
    const int size = static_cast<int>(list.size());
    if (hint >= 0 && hint < size && list[static_cast<std::size_t>(hint)] == entry)
        return hint;
    // Outward from the hint: of equal pairs, the nearest one.
    for (int distance = 1; distance < size; ++distance) {
        for (const int at : {hint - distance, hint + distance})
            if (at >= 0 && at < size && list[static_cast<std::size_t>(at)] == entry)
                return at;
        // Stops once both directions have left the list, so the search does not keep running on an
        // empty side.
        if (hint - distance < 0 && hint + distance >= size)
            break;
    }
    return -1;
}

// Turns Find's index within the level into a flat table row, passing on -1 for not found.
int WordListModel::FindRow(int level, const std::string& entry, int hint) const
{
    const int index = Find(level, entry, hint);
    return index < 0 ? -1 : RowOf({level, index});
}

// Returns false, with nothing changed, when a change that has a source cannot find its entry; a
// new pair (fromLevel -1) skips the search. An edit within one level first writes the new text in
// place. If toIndex differs from the found index, that updated entry then falls through to be
// removed and reinserted.
bool WordListModel::ApplyOne(const PairChange& change, bool signal)
{
    int from = -1;
    if (change.fromLevel >= 0) {
        from = Find(change.fromLevel, change.fromEntry, change.fromIndex);
        if (from < 0)
            return false;
    }
    if (change.fromLevel >= 0 && change.toLevel == change.fromLevel) {
        // An edit in place.
        const auto level = static_cast<std::size_t>(change.fromLevel);
        lists_[level][static_cast<std::size_t>(from)] = change.toEntry;
        sides_[level][static_cast<std::size_t>(from)] = SidesOf(change.toEntry);
        // Same level and same index: the row keeps its place, so dataChanged over all its columns
        // is enough.
        if (change.toIndex == from) {
            if (signal) {
                const int row = RowOf({change.fromLevel, from});
                emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
            }
            return true;
        }
    }
    if (change.fromLevel >= 0) {
        const auto level = static_cast<std::size_t>(change.fromLevel);
        const int row = RowOf({change.fromLevel, from});
        // The begin call must come before the erase and the end call after it, so views are told
        // of the row while it still exists.
        if (signal)
            beginRemoveRows({}, row, row);
        lists_[level].erase(lists_[level].begin() + from);
        sides_[level].erase(sides_[level].begin() + from);
        --rows_;
        if (signal)
            endRemoveRows();
    }
    if (change.toLevel >= 0) {
        const auto level = static_cast<std::size_t>(change.toLevel);
        // toIndex is clamped to 0..size, so an index past the end appends. It is read after any
        // removal above, so a move within a level counts in the shortened list: [a, b, c] with a
        // moved from 0 to 2 becomes [b, c] and then [b, c, a].
        const int at = std::clamp(change.toIndex, 0, static_cast<int>(lists_[level].size()));
        const int row = RowOf({change.toLevel, at});
        if (signal)
            beginInsertRows({}, row, row);
        lists_[level].insert(lists_[level].begin() + at, change.toEntry);
        sides_[level].insert(sides_[level].begin() + at, SidesOf(change.toEntry));
        ++rows_;
        if (signal)
            endInsertRows();
    }
    return true;
}

// Zero changes, or two and more, take the reset path; with exactly one, ApplyOne signals its own
// rows. A change whose pair cannot be found is skipped and left out of the result, and later
// changes still run.
PairChanges WordListModel::Apply(const PairChanges& changes)
{
    PairChanges made;
    // One change tells the views the rows it touches; many at once reset
    // them, which is quicker than thousands of single moves.
    const bool one = changes.size() == 1;
    if (!one)
        beginResetModel();
    for (const auto& change : changes)
        if (ApplyOne(change, one))
            made.push_back(change);
    if (!one)
        endResetModel();
    return made;
}

int WordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int WordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WordListModel::data(const QModelIndex& index, int role) const
{
    // A row at or past rows_ gets no data, since PlaceOf would then run past the last list.
    if (!index.isValid() || index.row() >= rows_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case EnglishColumn:
            return English(index.row());
        case DutchColumn:
            return Dutch(index.row());
        case LevelColumn:
            // Levels are stored 0 to 4 and shown 1 to 5. EditRole gets the same int, so the
            // default delegate edits the level as a number.
            return PlaceOf(index.row()).level + 1;
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == LevelColumn)
            return int(Qt::AlignCenter);
        break;
    }
    return {};
}

QVariant WordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case EnglishColumn:
        return QString(WordListColumnEnglish);
    case DutchColumn:
        return QString(WordListColumnDutch);
    case LevelColumn:
        return QString(WordListColumnLevel);
    }
    return {};
}

Qt::ItemFlags WordListModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// Always returns false and leaves the model untouched. The value goes out through editRequested,
// and if it is accepted the change comes back through Apply.
bool WordListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    emit editRequested(index.row(), index.column(), value);
    return false;
}

}  // namespace qe
