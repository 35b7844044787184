// Every text the word list printout puts on paper, in one place.
#pragma once

#include <QLatin1String>

namespace qe {

// The heading above the word lists, followed by the user's name.
inline constexpr QLatin1String PrintHeading{"Quillex Engels overzicht - "};
// The footer's download line: %1 the program's name.
inline constexpr QLatin1String PrintDownload{"Download gratis \"%1\"."};
// Above each lesson and each level: %1 its number.
inline constexpr QLatin1String PrintLessonHeading{"****** Les %1 ******"};
inline constexpr QLatin1String PrintLevelHeading{"--- Level %1 ---"};

}  // namespace qe
