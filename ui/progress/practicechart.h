// Practice per day: for each day a bar of the answers, its lower part the
// mistakes, the number on top; over the bars a line of the pairs in level 5.
// Painted with QPainter: a few bars and a line need no chart library, and
// this way the chart follows the desktop palette and the window's font.
#pragma once

#include "store/history.h"

#include <QWidget>

#include <vector>

namespace qe {

class PracticeChart : public QWidget {
    Q_OBJECT
public:
    explicit PracticeChart(QWidget* parent = nullptr);

    // Oldest day first; the last is today.
    void SetDays(std::vector<DayPractice> days);
    const std::vector<DayPractice>& days() const { return days_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Describe();
    std::vector<DayPractice> days_;
};

}  // namespace qe
