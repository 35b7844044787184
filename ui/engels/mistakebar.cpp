/*
 * Keeps the logical maximum apart from the drawn range, so that a maximum of 0 shows as an empty
 * bar.
 */
#include "ui/engels/mistakebar.h"

namespace qe {

MistakeBar::MistakeBar(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setRange(0, 100);
    setValue(0);
}

void MistakeBar::SetRangeAndPosition(int maximum, int position)
{
    maximum_ = maximum;
    // Example: maximum 0 draws range 0..1 at value 0.
    setRange(0, maximum > 0 ? maximum : 1);
    setValue(maximum > 0 ? position : 0);
}

}  // namespace qe
