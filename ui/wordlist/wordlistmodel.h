// The pairs of one lesson as a table (Engels, Nederlands, Level): level 1's
// pairs in file order, then level 2's, and so on. The model keeps the five
// lists as the store holds them (Windows-1252 entries) with the text of each
// side beside them, so that showing, filtering and sorting 100,000 pairs
// decode nothing.
#pragma once

#include "store/lessonfiles.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <string>
#include <vector>

namespace qe {

// One change of a lesson: a pair leaves a place, a pair takes a place, or
// both (an edit, a move). Level numbers are 0 to 4; an index is where the
// pair is (or goes) at the moment the change is made in its sequence.
struct PairChange {
    int fromLevel = -1;  // -1: a new pair
    int fromIndex = 0;
    std::string fromEntry;
    int toLevel = -1;  // -1: the pair goes
    int toIndex = 0;
    std::string toEntry;
};
using PairChanges = std::vector<PairChange>;

// What undoes `changes`: each change turned round, the last first.
PairChanges Inverse(const PairChanges& changes);

class WordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { EnglishColumn, DutchColumn, LevelColumn, ColumnCount };
    struct Place {
        int level = 0;  // 0 to 4
        int index = 0;  // in that level's list
    };

    explicit WordListModel(QObject* parent = nullptr);

    void SetLists(const LessonLists& lists);
    const LessonLists& lists() const { return lists_; }

    Place PlaceOf(int row) const;
    int RowOf(Place place) const;
    const std::string& EntryAt(int row) const;
    const std::string& EntryAt(Place place) const;
    const QString& English(int row) const;
    const QString& Dutch(int row) const;
    // The row of `entry` in `level`, nearest to `hint`; -1 when it is not there.
    int FindRow(int level, const std::string& entry, int hint = 0) const;

    // Makes the changes in their order. A change whose pair is no longer
    // where it was (the lesson changed since) is left out whole. Returns the
    // changes made.
    PairChanges Apply(const PairChanges& changes);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An edit in the table is not made here: it is handed on as editRequested
    // (queued), to be checked and made as one change that can be undone.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void editRequested(int row, int column, const QVariant& value);

private:
    struct Sides {
        QString english;
        QString dutch;
    };
    static Sides SidesOf(const std::string& entry);
    int Find(int level, const std::string& entry, int hint) const;
    // One change on the lists; with `signal`, the rows it touches are announced.
    bool ApplyOne(const PairChange& change, bool signal);

    LessonLists lists_;
    std::array<std::vector<Sides>, LevelCount> sides_;
    int rows_ = 0;
};

}  // namespace qe
