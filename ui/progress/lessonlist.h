// The 40 lessons of the progress window as a list: a model whose rows carry
// each lesson's counts and say them to a screen reader, and a delegate that
// paints a row as "Les N", the lesson's bar and its number of words. Row r
// is the lesson of index r.
#pragma once

#include "drill/lessonlevel.h"
#include "store/levelcounts.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <array>
#include <optional>

namespace qe {

class LessonListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Roles beyond Qt's own.
    enum Role { CountsRole = Qt::UserRole + 1, CurrentRole, ProblemRole };

    explicit LessonListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void SetCounts(Lesson lesson, const LessonCounts& counts, const QString& problem = {});
    const LessonCounts& Counts(Lesson lesson) const { return rows_[static_cast<std::size_t>(lesson.Index())].counts; }
    // The lesson in the drill, framed; none until the drill told it.
    void SetCurrent(Lesson lesson);
    std::optional<Lesson> Current() const { return current_; }
    LessonCounts Totals() const;

    // What a screen reader says of a lesson's row.
    static QString RowText(Lesson lesson, const LessonCounts& counts, bool current);

private:
    struct Row {
        LessonCounts counts;
        QString problem;  // why levels could not be read (the store's words)
    };
    std::array<Row, LessonCount> rows_;
    std::optional<Lesson> current_;
};

class LessonBarDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace qe

Q_DECLARE_METATYPE(qe::LessonCounts)
