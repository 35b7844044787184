// Where the lessons handed out to a pupil's lesson folder come from (see
// store/lessonseed.h), in order of precedence:
//   1. the school's folder: $QUILLEX_ENGELS_SCHOOL_LESSONS, or when that is
//      unset /etc/quillex-engels/lessons (the system administrator's);
//   2. the lessons that come with the program: $QUILLEX_ENGELS_SHIPPED_LESSONS,
//      or when that is unset share/quillex-engels/lessons of the prefix the
//      program is installed in (<prefix>/libexec/quillex-engels/quillex-engels).
// A variable set to an empty value turns its source off; a relative path
// turns it off as well, as it would depend on the folder the program starts in.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace qe {

inline constexpr const char* SchoolLessonsVariable = "QUILLEX_ENGELS_SCHOOL_LESSONS";
inline constexpr const char* ShippedLessonsVariable = "QUILLEX_ENGELS_SHIPPED_LESSONS";
inline constexpr const char* SchoolLessonsDefault = "/etc/quillex-engels/lessons";

// The sources, from the variables' values (nothing: unset) and the folder of
// the program's executable.
std::vector<std::string> LessonSourceFolders(const std::optional<QString>& school,
                                             const std::optional<QString>& shipped,
                                             const QString& programFolder);

// The same from this process's environment and executable.
std::vector<std::string> LessonSourceFolders();

}  // namespace qe
