// Lessons handed out to a pupil's lesson folder: a new folder gets them all,
// a folder after an update gets only the lessons it lacks, and whatever a
// pupil has (progress, links, odd names, a save in flight) stays byte for
// byte. Each row runs on real folders, then runs again to see that a second
// start changes nothing.
#include "store/lessonseed.h"
#include "tests/fakes/faultyfileops.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

// The rows of the table leave their last fields at their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using qe::test::ReadBytes;
using qe::test::WriteBytes;

namespace {

// A folder's contents: name -> bytes, or "@dir", or "@link:<target>" (the
// target relative to the test's own folder).
using Files = std::map<std::string, std::string>;

const std::string Lesson1 = "house/huis;woning\r\ndog/hond\r\n";
const std::string Lesson2 = "to vote;vote/stemmen\r\n";
const std::string Lesson5 = "drought/droogte\r\n";
const std::string Lesson40 = "to convey;convey/overbrengen\r\n";
const std::string Progress1 = "dog/hond\r\n";
const std::string Progress2 = "house/huis;woning\r\n";

// One table row: the school and shipped sources, the pupil folder before, the exact pupil folder
// expected after, the lessons the report must list as seeded, and a piece of the single expected
// problem.
struct Folders {
    // When false, no school folder is made at all, so the seed finds a missing first source rather
    // than an empty one.
    bool schoolExists = true;
    Files school;
    Files shipped;
    Files pupilBefore;
    Files pupilAfter;
    // Compared whole with QCOMPARE, so order matters; the rows list lessons in ascending order.
    std::vector<int> seeded;
    std::string problem;  // part of the one problem reported; empty: none
};

// Creates the folder and its parents, then fills it from a Files map. A link target is made
// absolute by joining root with the text after the six-character "@link:" marker. A failed QVERIFY
// returns only from this helper, so the caller goes on.
void Make(const QString& root, const QString& folder, const Files& files)
{
    QDir().mkpath(folder);
    for (const auto& [name, content] : files) {
        const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
        // Markers are tested before plain content, so a file whose bytes are exactly "@dir" cannot
        // be written this way.
        if (content == "@dir")
            QDir().mkpath(path);
        else if (content.rfind("@link:", 0) == 0)
            QVERIFY(::symlink((root + QLatin1Char('/') + QString::fromStdString(content.substr(6))).toLocal8Bit().constData(),
                              path.toLocal8Bit().constData()) == 0);
        else
            WriteBytes(path, content);
    }
}

// Reads a folder back into the form Make takes. Hidden and system entries are listed too, so a
// leftover temporary or journal file shows up. A link is recorded, not followed, with its target
// relative to root: root/outside/empty.enn comes back as "@link:outside/empty.enn".
Files Contents(const QString& root, const QString& folder)
{
    Files files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        // The link test comes first because QFileInfo::isDir follows links; a link to a folder
        // would otherwise read as "@dir".
        if (info.isSymLink())
            files[name.toStdString()] = "@link:" + QDir(root).relativeFilePath(info.symLinkTarget()).toStdString();
        else if (info.isDir())
            files[name.toStdString()] = "@dir";
        else
            files[name.toStdString()] = ReadBytes(path);
    }
    return files;
}

// Builds one line per entry for failure messages. Bytes are percent-encoded except space, "/" and
// ";", so line ends show as %0D%0A.
std::string Shown(const Files& files)
{
    std::string text;
    for (const auto& [name, content] : files)
        text += "\n  " + name + ": " + QByteArray::fromStdString(content).toPercentEncoding(" /;").toStdString();
    return text;
}

}  // namespace

// Lets QTest carry a Folders value as a column.
Q_DECLARE_METATYPE(Folders)

class LessonSeedTest : public QObject {
    Q_OBJECT

private slots:
    void seed_data();
    void seed();
    void someoneElseComesFirst();
    void folderTakesNoNewFiles();
};

void LessonSeedTest::seed_data()
{
    QTest::addColumn<Folders>("folders");
    // Names read as lesson-level: lessons 1, 2 and 40, each at level 1.
    const Files shipped{{"1-1.enn", Lesson1}, {"2-1.enn", Lesson2}, {"40-1.enn", Lesson40}};
    // Levels 2 to 5 of lesson 1 exist but are empty.
    const Files emptyLevels{{"1-2.enn", ""}, {"1-3.enn", ""}, {"1-4.enn", ""}, {"1-5.enn", ""}};
    // Copies files and overlays more; an entry in more replaces one of the same name.
    auto with = [](Files files, const Files& more) {
        for (const auto& [name, content] : more)
            files[name] = content;
        return files;
    };

    // No school folder and an empty pupil folder: every shipped file is copied, and seeded lists
    // 1, 2, 40.
    QTest::newRow("a new folder gets every lesson") << Folders{
        .schoolExists = false, .shipped = shipped, .pupilAfter = shipped, .seeded = {1, 2, 40}};
    {
        // Progress in lesson 1, lesson 5 new in the update.
        const Files pupil = with(emptyLevels, {{"1-1.enn", Progress1}, {"1-2.enn", Progress2}, {"2-1.enn", Lesson2}});
        // The pupil has progress in lesson 1 and has lesson 2, but lacks lessons 5 and 40. Only
        // those two are added, and lesson 1 is left as it is.
        QTest::newRow("an update adds lesson 5 and keeps lesson 1") << Folders{
            .schoolExists = false,
            .shipped = with(shipped, {{"5-1.enn", Lesson5}}),
            .pupilBefore = pupil,
            .pupilAfter = with(pupil, {{"5-1.enn", Lesson5}, {"40-1.enn", Lesson40}}),
            .seeded = {5, 40}};
    }
    {
        // Lesson 1 has words only in level 4 while its level 1 is empty, and lesson 2 exists only
        // with an upper-case extension. Neither is reseeded, so any non-empty level, under either
        // case of the name, counts as present.
        const Files pupil{{"1-1.enn", ""}, {"1-4.enn", Progress2}, {"2-1.ENN", Progress1}};
        QTest::newRow("progress in any level or name keeps the lesson") << Folders{
            .shipped = shipped, .pupilBefore = pupil, .pupilAfter = with(pupil, {{"40-1.enn", Lesson40}}),
            .seeded = {40}};
    }
    // All five levels of lesson 1 empty counts as no progress. Level 1 is written into the
    // existing "1-1.ENN", and no lower-case twin is made.
    QTest::newRow("all five empty: level 1 is filled under its own name") << Folders{
        .shipped = shipped,
        .pupilBefore = with(emptyLevels, {{"1-1.ENN", ""}, {"2-1.enn", Lesson2}, {"40-1.enn", Lesson40}}),
        .pupilAfter = with(emptyLevels, {{"1-1.ENN", Lesson1}, {"2-1.enn", Lesson2}, {"40-1.enn", Lesson40}}),
        .seeded = {1}};
    {
        // Links to an empty file and to nowhere, a folder, two names, a save
        // in flight: none of these lessons is touched, no link followed.
        const Files pupil{{"1-1.enn", "@link:outside/empty.enn"},
                          {"2-3.enn", "@link:outside/nothing.enn"},
                          {"40-1.enn", "@dir"},
                          {"5-1.enn", ""},
                          {"5-1.ENN", ""},
                          {".6-save.0123456789abcdef.1.1-5-a.journal", ""}};
        // Expected after equals before, and seed() also checks that outside/ is unchanged. The
        // shipped lesson 6 is held back by the hidden save file for 6.
        QTest::newRow("links, folders, two names and saves in flight stay") << Folders{
            .shipped = with(shipped, {{"5-1.enn", Lesson5}, {"6-1.enn", Lesson5}}),
            .pupilBefore = pupil,
            .pupilAfter = pupil,
            .seeded = {}};
    }
    // The school's lesson 1 replaces the shipped one. The empty "40-1.ENN" means lesson 40 is
    // handed out from neither source. Lesson 7 arrives with both its level files, and seeded
    // counts lessons, not files: {1, 2, 7}.
    QTest::newRow("a school lesson replaces the shipped one; an empty one keeps it empty") << Folders{
        .school = {{"1-1.enn", Lesson5}, {"40-1.ENN", ""}, {"7-1.enn", Lesson2}, {"7-3.enn", Lesson1}},
        .shipped = shipped,
        .pupilAfter = {{"1-1.enn", Lesson5}, {"2-1.enn", Lesson2}, {"7-1.enn", Lesson2}, {"7-3.enn", Lesson1}},
        .seeded = {1, 2, 7}};
    // Expected byte for byte, with no re-encoding.
    QTest::newRow("a UTF-8 school lesson is copied as it is") << Folders{
        .school = {{"3-1.enn", "caf\xC3\xA9/caf\xC3\xA9\r\n"}},
        .pupilAfter = {{"3-1.enn", "caf\xC3\xA9/caf\xC3\xA9\r\n"}},
        .seeded = {3}};
    // Lesson 3 is left out and named in one problem, while lesson 4 is still seeded. seed()
    // matches the problem text as a substring.
    QTest::newRow("a lesson the program cannot read is not handed out") << Folders{
        .school = {{"3-1.enn", "\xE2\x82\xAC/euro\r\nsnowman/\xE2\x98\x83\r\n"}, {"4-1.enn", Lesson1}},
        .pupilAfter = {{"4-1.enn", Lesson1}},
        .seeded = {4},
        .problem = "Les 3 wordt niet in de lessenmap gezet"};
    // None of these names is seeded: numbers 41 and 0, a leading zero, level 6, an extra suffix, a
    // hidden name and a text file.
    QTest::newRow("names that are no lesson are not handed out") << Folders{
        .school = {{"41-1.enn", Lesson1}, {"0-1.enn", Lesson1}, {"01-1.enn", Lesson1}, {"1-6.enn", Lesson1},
                   {"1-1.enn.bak", Lesson1}, {".1-1.enn", Lesson1}, {"themes.txt", "1\tx\ty\n"}},
        .pupilAfter = {},
        .seeded = {}};
    // Shipped is empty, so neither source folder exists. The pupil file is untouched, with no
    // seeding and no problem.
    QTest::newRow("no sources: nothing happens") << Folders{
        .schoolExists = false, .pupilBefore = {{"1-1.enn", Progress1}}, .pupilAfter = {{"1-1.enn", Progress1}}};
}

void LessonSeedTest::seed()
{
    QFETCH(Folders, folders);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    // The target of the link rows, made for every row and compared at the end to show that no link
    // was written through.
    Make(root, root + QStringLiteral("/outside"), {{"empty.enn", ""}});
    if (folders.schoolExists)
        Make(root, root + QStringLiteral("/school"), folders.school);
    // With no shipped files the folder is not made, so its source path points at nothing.
    if (!folders.shipped.empty())
        Make(root, root + QStringLiteral("/shipped"), folders.shipped);
    const QString pupil = root + QStringLiteral("/pupil");
    // The pupil folder is always made, even when pupilBefore is empty.
    Make(root, pupil, folders.pupilBefore);

    qe::FileOps ops;
    // School is passed before shipped, matching the row where the school lesson wins.
    const std::vector<std::string> sources{(root + QStringLiteral("/school")).toStdString(),
                                           (root + QStringLiteral("/shipped")).toStdString()};
    const qe::SeedReport report = qe::SeedLessons(pupil.toStdString(), sources, ops);
    const Files after = Contents(root, pupil);
    // Compares the whole map, so a stray temporary file fails as much as a wrong lesson.
    QVERIFY2(after == folders.pupilAfter,
             qPrintable(QString::fromStdString("found:" + Shown(after) + "\nwanted:" + Shown(folders.pupilAfter))));
    QCOMPARE(report.seeded, folders.seeded);
    // Either no problem at all, or exactly one holding the expected text; the first problem is
    // printed on failure.
    if (folders.problem.empty()) {
        QVERIFY2(report.problems.empty(), report.problems.empty() ? "" : report.problems[0].c_str());
    } else {
        QCOMPARE(report.problems.size(), std::size_t(1));
        QVERIFY2(report.problems[0].find(folders.problem) != std::string::npos, report.problems[0].c_str());
    }
    QCOMPARE(Contents(root, root + QStringLiteral("/outside")), Files({{"empty.enn", ""}}));

    // The next start finds nothing to do.
    QVERIFY(qe::SeedLessons(pupil.toStdString(), sources, ops).seeded.empty());
    QVERIFY(Contents(root, pupil) == after);
}

void LessonSeedTest::someoneElseComesFirst()
{
    // Between the look at the folder and the seed's own file, another
    // program writes the pupil's words: they stay, whether the level file
    // was missing (made exclusively) or empty (replaced only while empty).
    for (const bool wasEmpty : {false, true}) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Make(dir.path(), dir.path() + QStringLiteral("/shipped"), {{"1-1.enn", Lesson1}, {"2-1.enn", Lesson2}});
        const QString pupil = dir.path() + QStringLiteral("/pupil");
        Make(dir.path(), pupil, wasEmpty ? Files{{"1-1.enn", ""}} : Files{});
        // Someone else acts just before the seed creates the file.
        qe::test::FaultyFileOps ops;
        // The create to intercept: the level file itself when it was missing, or a hidden name
        // beginning ".1-1.enn." beside it when it was empty. It is matched by prefix with
        // rfind(made, 0) == 0.
        const std::string made =
            (pupil + (wasEmpty ? QStringLiteral("/.1-1.enn.") : QStringLiteral("/1-1.enn"))).toStdString();
        // The before hook writes progress into 1-1.enn just before that create goes through,
        // standing in for the other program.
        ops.faults.push_back({.call = qe::test::Call::Create,
                              .when = [&](const qe::test::MadeCall& create) { return create.path.rfind(made, 0) == 0; },
                              .before = [&] { WriteBytes(pupil + QStringLiteral("/1-1.enn"), Progress1); }});
        const qe::SeedReport report =
            qe::SeedLessons(pupil.toStdString(), {(dir.path() + QStringLiteral("/shipped")).toStdString()}, ops);
        // One hit proves the race was actually staged in both cases.
        QCOMPARE(ops.faults.front().hits, 1);
        // Only lesson 2 is reported, and no problem is raised even though the seed lost lesson 1.
        QCOMPARE(report.seeded, std::vector<int>({2}));
        QVERIFY(report.problems.empty());
        QVERIFY(Contents(dir.path(), pupil) == (Files{{"1-1.enn", Progress1}, {"2-1.enn", Lesson2}}));
    }
}

void LessonSeedTest::folderTakesNoNewFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Make(dir.path(), dir.path() + QStringLiteral("/shipped"), {{"1-1.enn", Lesson1}});
    const QString pupil = dir.path() + QStringLiteral("/pupil");
    Make(dir.path(), pupil, {});
    // Mode 0555 leaves the folder listable but takes no new entries.
    QVERIFY(::chmod(pupil.toLocal8Bit().constData(), 0555) == 0);
    qe::FileOps ops;
    const qe::SeedReport report =
        qe::SeedLessons(pupil.toStdString(), {(dir.path() + QStringLiteral("/shipped")).toStdString()}, ops);
    ::chmod(pupil.toLocal8Bit().constData(), 0755);
    QVERIFY(report.seeded.empty());
    QCOMPARE(report.problems.size(), std::size_t(1));
    // The problem must hold both the lesson message and its permission cause.
    QVERIFY2(report.problems[0].find("Les 1 kon niet in de lessenmap worden gezet") != std::string::npos &&
                 report.problems[0].find("geen schrijfrechten") != std::string::npos,
             report.problems[0].c_str());
    // Nothing at all may remain, not even a temporary file.
    QVERIFY(Contents(dir.path(), pupil).empty());
}

QE_TEST_MAIN(LessonSeedTest)
#include "tst_lessonseed.moc"
