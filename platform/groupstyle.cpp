/*
 * Gives group boxes one shared Windows style, created on the first call.
 */
#include "platform/groupstyle.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleFactory>

namespace qe {

void SetCaptionOnFrame(QGroupBox* group)
{
    static QStyle* const style = QStyleFactory::create(QStringLiteral("Windows"));
    // Where no Windows style is available, the group keeps its own style.
    if (style)
        group->setStyle(style);
}

}  // namespace qe
