/*
 * A list model with one row per lesson, always LessonCount rows, holding each lesson's counts and
 * problem text and which lesson is current. Display gives a short label, the accessible and
 * tooltip roles the full spoken row text, and custom roles the raw counts, current flag and
 * problem. SetCounts and SetCurrent signal only the rows that change. The delegate paints each
 * row: style background, label, which is bold with a marker and frame for the current lesson, the
 * bar from PaintLessonBar, and the word total.
 */
#include "ui/progress/lessonlist.h"

#include "ui/progress/lessonbar.h"
#include "ui/windowtexts.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace qe {

namespace {

constexpr int LabelWidth = 64;   // "Les 40", bold
constexpr int TotalWidth = 96;   // "100000 woorden"
constexpr int Gap = 8;

QString WordsText(int count)
{
    // Exactly one word takes its own singular text.
    return count == 1 ? QString(ProgressOneWord) : QString(ProgressWords).arg(count);
}

}  // namespace

LessonListModel::LessonListModel(QObject* parent) : QAbstractListModel(parent) {}

int LessonListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : LessonCount;
}

QString LessonListModel::RowText(Lesson lesson, const LessonCounts& counts, bool current)
{
    QString text;
    // An empty lesson gets the short form; otherwise every level, numbered 1 to 5, shows its count
    // or that it is unreadable, with the lesson's total.
    if (counts.Empty()) {
        text = QString(ProgressRowEmpty).arg(lesson.Number());
    } else {
        QStringList levels;
        for (int i = 0; i < LevelCount; ++i) {
            const auto at = static_cast<std::size_t>(i);
            levels << (counts.unreadable[at] ? QString(ProgressRowLevelUnreadable).arg(i + 1)
                                             : QString(ProgressRowLevel).arg(i + 1).arg(counts.pairs[at]));
        }
        text = QString(ProgressRow)
                   .arg(lesson.Number())
                   .arg(WordsText(counts.Total()), levels.join(QStringLiteral(", ")));
    }
    if (current)
        text += ProgressRowCurrent;
    return text;
}

QVariant LessonListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= LessonCount)
        return {};
    const Lesson lesson = Lesson::FromIndex(index.row());
    // Row r holds lesson FromIndex(r), so rows_ is indexed by the same number.
    const Row& row = rows_[static_cast<std::size_t>(lesson.Index())];
    const bool current = lesson == current_;
    switch (role) {
    case Qt::DisplayRole:
        return QString(ProgressLesson).arg(lesson.Number());
    case Qt::AccessibleTextRole:
        return RowText(lesson, row.counts, current);
    case Qt::ToolTipRole:
        // The problem, when there is one, follows the row text after a blank line.
        return row.problem.isEmpty() ? RowText(lesson, row.counts, current)
                                     : RowText(lesson, row.counts, current) + QStringLiteral("\n\n") + row.problem;
    case Qt::AccessibleDescriptionRole:
        return row.problem.isEmpty() ? QString(ProgressRowDescription)
                                     : QString(ProgressRowDescription) + QLatin1Char(' ') + row.problem;
    case CountsRole:
        return QVariant::fromValue(row.counts);
    case CurrentRole:
        return current;
    case ProblemRole:
        return row.problem;
    default:
        return {};
    }
}

void LessonListModel::SetCounts(Lesson lesson, const LessonCounts& counts, const QString& problem)
{
    const int at = lesson.Index();
    if (at < 0 || at >= LessonCount)
        return;
    Row& row = rows_[static_cast<std::size_t>(at)];
    // Setting the same values again emits nothing, so views do not repaint.
    if (row.counts == counts && row.problem == problem)
        return;
    row.counts = counts;
    row.problem = problem;
    emit dataChanged(index(at), index(at));
}

void LessonListModel::SetCurrent(Lesson lesson)
{
    if (lesson == current_)
        return;
    const std::optional<Lesson> old = current_;
    current_ = lesson;
    // Both the old and the new row repaint, as each changes its marker; at the start there is no
    // old current lesson.
    if (old)
        emit dataChanged(index(old->Index()), index(old->Index()));
    emit dataChanged(index(lesson.Index()), index(lesson.Index()));
}

LessonCounts LessonListModel::Totals() const
{
    LessonCounts totals;
    for (const Row& row : rows_)
        totals = AddCounts(totals, row.counts);
    return totals;
}

void LessonBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The row's background, selection and focus as the style draws them.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const bool current = index.data(LessonListModel::CurrentRole).toBool();
    const auto counts = index.data(LessonListModel::CountsRole).value<LessonCounts>();
    const QRect area = option.rect.adjusted(Gap / 2, 3, -Gap / 2, -3);
    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    QFont font = option.font;
    font.setBold(current);
    painter->setFont(font);
    painter->setPen(text);
    // Starts 10 pixels in, leaving room for the 4-pixel marker of the current lesson.
    const QRect label(area.left() + 10, area.top(), LabelWidth - 10, area.height());
    painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    if (current) {
        // The lesson in the drill: a marker before its name and a frame.
        painter->fillRect(QRect(area.left(), area.top() + 2, 4, area.height() - 4), text);
        QPen frame(option.palette.color(QPalette::Highlight), 2);
        painter->setPen(frame);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
    }
    // The plain font again, so the current lesson's bold does not reach the bar's numbers.
    painter->setFont(option.font);
    // The bar takes what the label and total columns and two gaps leave: a 400-pixel row gives an
    // area of 392 and a bar of 392 - 64 - 96 - 16 = 216.
    const QRect bar(label.right() + Gap, area.top(), area.width() - LabelWidth - TotalWidth - 2 * Gap, area.height());
    PaintLessonBar(*painter, bar, counts, option.palette);
    painter->setPen(text);
    const QRect total(bar.right() + Gap, area.top(), TotalWidth, area.height());
    if (!counts.Empty())
        painter->drawText(total, Qt::AlignRight | Qt::AlignVCenter, WordsText(counts.Total()));
    painter->restore();
}

QSize LessonBarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Asks room for a 200-pixel bar beside the two columns; of the 12 extra pixels of height, the
    // area's inset takes 3 above and 3 below.
    return {LabelWidth + TotalWidth + 200, option.fontMetrics.height() + 12};
}

}  // namespace qe
