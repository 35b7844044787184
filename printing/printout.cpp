#include "printing/printout.h"

#include "platform/codepage.h"
#include "platform/programtexts.h"
#include "printing/printertext.h"
#include "printing/printtexts.h"
#include "store/lessonfiles.h"

#include <QCollator>
#include <QFontInfo>
#include <QLocale>

#include <algorithm>

namespace qe {

namespace {

// The heading above the word lists, followed by the user's name.
const QString HeadingText = QString(PrintHeading);
// The footer's download line: "Download gratis", the program's name quoted, a full stop.
QString FooterDownload()
{
    return QString(PrintDownload).arg(ProgramName);
}

QLocale SortLocale()
{
    // Sorting follows the user's language; without one (the "C" locale) it
    // follows Dutch, the language of the program.
    const QLocale locale;
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::Dutch, QLocale::Netherlands);
    return locale;
}

qreal BodySize(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / 96.0;
    return 10.0;
}

}  // namespace

QFont PrintBaseFont(const QFont& chosen)
{
    // A font named by its style ("Bold", "Book", "Italic") is matched by that
    // name alone, and setBold() on it would change nothing: keep the face it
    // resolves to as weight and slant instead.
    const QFontInfo face(chosen);
    QFont font = chosen;
    font.setStyleName(QString());
    font.setWeight(static_cast<QFont::Weight>(face.weight()));
    font.setStyle(face.style());
    return font;
}

SortedEntries::SortedEntries() : collator_(std::make_unique<QCollator>(SortLocale()))
{
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
}

SortedEntries::~SortedEntries() = default;

void SortedEntries::Load(const LevelList& entries)
{
    items_.clear();
    for (const std::string& entry : entries)
        Add(FromWindows1252(entry));
}

void SortedEntries::Add(const QString& entry)
{
    const auto place = std::lower_bound(items_.begin(), items_.end(), entry,
        [this](const QString& a, const QString& b) { return collator_->compare(a, b) < 0; });
    if (place != items_.end() && collator_->compare(*place, entry) == 0)
        return;
    items_.insert(place, entry);
}

QString EntryLine(const QString& entry)
{
    const qsizetype slash = entry.indexOf(u'/');
    if (slash < 0)
        return entry + QStringLiteral(" = ") + entry;
    return entry.left(slash) + QStringLiteral(" = ") + entry.mid(slash + 1);
}

void WriteWordLists(PrintCanvas& canvas, const PrintChoices& choices, LessonFiles& files)
{
    PrinterText prn(canvas);
    SortedEntries sorted;
    const qreal body = BodySize(choices.font);

    auto change = [&canvas](auto&& edit) {
        QFont font = canvas.Font();
        edit(font);
        canvas.SetFont(font);
    };

    // The logo, unscaled, at the top-left corner of page 1.
    if (!choices.logo.isNull())
        prn.DrawImage(0, 0, choices.logo);

    // Two blank lines at 20 points in the font the canvas has, below the logo.
    change([](QFont& f) { f.setPointSizeF(20); });
    prn.WriteLine();
    prn.WriteLine();

    // From here on the print font and its colour; bold on and off below are
    // the printout's own weights, whatever face was chosen.
    canvas.SetFont(PrintBaseFont(choices.font));
    canvas.SetColour(choices.colour);
    change([](QFont& f) {
        f.setPointSizeF(20);
        f.setBold(true);
        f.setUnderline(true);
    });
    prn.WriteLine(HeadingText + choices.name);
    change([body](QFont& f) {
        f.setBold(false);
        f.setUnderline(false);
        f.setPointSizeF(body);
    });

    for (int n = 1; n <= LessonCount; ++n) {
        if (!choices.lessons[static_cast<std::size_t>(n - 1)])
            continue;
        prn.WriteLine();
        change([](QFont& f) {
            f.setPointSizeF(14);
            f.setBold(true);
        });
        prn.WriteLine(QString(PrintLessonHeading).arg(n));
        change([body](QFont& f) {
            f.setBold(false);
            f.setPointSizeF(body);
        });
        for (int m = 1; m <= LevelCount; ++m) {
            if (!choices.levels[static_cast<std::size_t>(m - 1)])
                continue;
            // A file that cannot be opened reads as an empty level.
            sorted.Load(files.ReadLevel(n, m).entries);
            prn.WriteLine();
            change([](QFont& f) {
                f.setPointSizeF(12);
                f.setBold(true);
            });
            prn.WriteLine(QString(PrintLevelHeading).arg(m));
            change([body](QFont& f) {
                f.setBold(false);
                f.setPointSizeF(body);
            });
            for (const QString& entry : sorted.Items())
                prn.WriteLine(EntryLine(entry));
        }
    }

    prn.WriteLine();
    change([](QFont& f) { f.setPointSizeF(6); });
    prn.WriteLine(CopyrightNotice);
    prn.WriteLine();
    prn.WriteLine(FooterDownload());
    change([](QFont& f) { f.setUnderline(true); });
    prn.WriteLine(WebAddress);
}

}  // namespace qe
