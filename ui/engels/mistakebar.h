#pragma once

#include <QProgressBar>

namespace qe {

// The mistake bar: maximum = turns, position = mistakes. Qt draws a busy
// animation for the range 0..0, so a maximum of 0 (after clearing) is kept
// here and drawn as an empty bar.
class MistakeBar : public QProgressBar {
    Q_OBJECT
public:
    explicit MistakeBar(QWidget* parent = nullptr);
    void SetRangeAndPosition(int maximum, int position);
    int LogicalMaximum() const { return maximum_; }
    int Position() const { return value(); }

private:
    int maximum_ = 100;
};

}  // namespace qe
