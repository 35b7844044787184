// The word list printout: a heading with the user's name, the sorted entries
// of the chosen lessons and levels, and a small footer, written line by line
// through PrinterText.
#pragma once

#include "store/entry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCollator;

namespace qe {
class LessonFiles;
class PrintCanvas;

// What the print options window chose.
struct PrintChoices {
    QString name;                           // printed in the heading
    std::array<bool, LessonCount> lessons{};  // [n - 1]: lesson n is printed
    std::array<bool, LevelCount> levels{};    // [m - 1]: level m is printed
    QImage logo;                            // drawn at the top of page 1
    // The print font as the user chose it: family, size, face, underline and
    // strike-out; its size in points is the size of the entries.
    QFont font;
    QColor colour{Qt::black};               // the colour of every line after the logo
};

// The chosen font with its face told by weight and slant instead of by style
// name, so that the printout's own weights (bold headers, regular entries)
// take effect on the chosen family and size.
QFont PrintBaseFont(const QFont& chosen);

// The entries of one level in the order they print: sorted by the locale's
// case-insensitive comparison, an entry that compares equal to one already in
// left out, so the first one in file order stays.
class SortedEntries {
public:
    SortedEntries();
    ~SortedEntries();
    SortedEntries(const SortedEntries&) = delete;
    SortedEntries& operator=(const SortedEntries&) = delete;

    // Replaces the contents with `entries` (Windows-1252 bytes).
    void Load(const LevelList& entries);
    const std::vector<QString>& Items() const { return items_; }

private:
    void Add(const QString& entry);

    std::unique_ptr<QCollator> collator_;
    std::vector<QString> items_;
};

// "left = right" for one entry: split at its first "/"; an entry without "/"
// stands on both sides.
QString EntryLine(const QString& entry);

// Writes the printout on `canvas`, from the logo to the footer, in the font
// and colour of `choices`. The canvas font at the start is the one the two
// blank lines under the logo are written in (at 20 points); the canvas keeps
// the font that the printout leaves. On paper it runs inside a print job
// (PrintJob in printerjob.h, through the print module: printer.h).
void WriteWordLists(PrintCanvas& canvas, const PrintChoices& choices, LessonFiles& files);

}  // namespace qe
