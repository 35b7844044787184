// The shipped lessons, checked as they are in data/lessons when the test
// runs: one row per lesson file found, each entry through the drill's own
// judge in both directions, and the rules that hold across lessons. A second
// table feeds the checks small broken lessons, so that each rule is seen to
// catch what it is for.
#include "store/entry.h"
#include "tests/lessons/lessonrules.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// Set to true once all forty lessons are shipped: from then on each of the
// lessons 1 to 40 must be there, with a theme. Until then every lesson that
// is there is checked in full, and the missing ones are not counted.
constexpr bool AllLessonsShipped = true;

QString LessonFolder()
{
    return qEnvironmentVariable("QE_SOURCE_DIR") + QStringLiteral("/data/lessons");
}

std::string Joined(const std::vector<std::string>& problems)
{
    std::string text;
    for (const auto& problem : problems)
        text += "\n  " + problem;
    return text;
}

// The shipped lesson files, N-1.enn, by lesson number.
std::map<int, QString> ShippedLessons()
{
    static const QRegularExpression lessonName(QStringLiteral("^([1-9][0-9]?)-1\\.enn$"));
    std::map<int, QString> lessons;
    const QDir folder(LessonFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.enn"), QStringLiteral("*.ENN")}, QDir::Files)) {
        const auto match = lessonName.match(name);
        const int lesson = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (lesson >= 1 && lesson <= qe::LessonCount)
            lessons[lesson] = folder.filePath(name);
    }
    return lessons;
}

}  // namespace

class LessonsTest : public QObject {
    Q_OBJECT

private slots:
    void shippedLesson_data();
    void shippedLesson();
    void shippedLessonsTogether();
    void rulesCatchBrokenLessons_data();
    void rulesCatchBrokenLessons();
    void rulesAcrossLessons();
};

void LessonsTest::shippedLesson_data()
{
    QTest::addColumn<QString>("path");
    const auto lessons = ShippedLessons();
    for (const auto& [lesson, path] : lessons)
        QTest::addRow("lesson %d", lesson) << path;
    if (lessons.empty())
        QTest::newRow("no lessons") << QString();
}

void LessonsTest::shippedLesson()
{
    QFETCH(QString, path);
    QVERIFY2(!path.isEmpty(), qPrintable(QStringLiteral("no lessons in ") + LessonFolder()));
    const qe::test::LessonCheck check = qe::test::CheckLesson(qe::test::ReadBytes(path));
    std::vector<std::string> problems = check.problems;
    if (const std::string size = qe::test::SizeProblem(check.pairs); !size.empty())
        problems.push_back(size);
    QVERIFY2(problems.empty(), qPrintable(path + QString::fromStdString(Joined(problems))));
}

void LessonsTest::shippedLessonsTogether()
{
    const QDir folder(LessonFolder());
    std::vector<std::string> problems;

    // Only lesson files N-1.enn, N from 1 to 40: every word starts in level 1.
    const auto lessons = ShippedLessons();
    for (const QString& name : folder.entryList({QStringLiteral("*.enn"), QStringLiteral("*.ENN")}, QDir::Files))
        if (std::none_of(lessons.begin(), lessons.end(),
                         [&](const auto& lesson) { return QDir(lesson.second).dirName() == name; }))
            problems.push_back(name.toStdString() + " is not a lesson file N-1.enn with N from 1 to 40");

    // No English alternative in two lessons unless it is a listed repeat.
    std::map<int, std::set<std::string>> keys;
    for (const auto& [lesson, path] : lessons)
        keys[lesson] = qe::test::CheckLesson(qe::test::ReadBytes(path)).englishKeys;
    std::vector<qe::test::Repeat> repeats;
    for (const QString& name : folder.entryList({QStringLiteral("repeats*.txt")}, QDir::Files)) {
        const auto more = qe::test::ParseRepeats(qe::test::ReadBytes(folder.filePath(name)), problems);
        repeats.insert(repeats.end(), more.begin(), more.end());
    }
    const auto across = qe::test::CrossLessonProblems(keys, repeats);
    problems.insert(problems.end(), across.begin(), across.end());

    // Every lesson a themes file names is there; with all lessons shipped,
    // lessons 1 to 40 are there and each has its theme.
    std::set<int> themed;
    for (const QString& name : folder.entryList({QStringLiteral("themes*.txt")}, QDir::Files))
        qe::test::ParseThemes(qe::test::ReadBytes(folder.filePath(name)), themed, problems);
    for (const int lesson : themed)
        if (!lessons.count(lesson))
            problems.push_back("lesson " + std::to_string(lesson) + " has a theme but no file");
    if (AllLessonsShipped) {
        for (int lesson = 1; lesson <= qe::LessonCount; ++lesson) {
            if (!lessons.count(lesson))
                problems.push_back("lesson " + std::to_string(lesson) + " is missing");
            if (!themed.count(lesson))
                problems.push_back("lesson " + std::to_string(lesson) + " has no theme");
        }
    }
    QVERIFY2(problems.empty(), qPrintable(LessonFolder() + QString::fromStdString(Joined(problems))));
}

// Each broken lesson, with a problem the checks must name; a good lesson
// with none.
void LessonsTest::rulesCatchBrokenLessons_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");  // empty: no problem at all
    const auto row = [](const char* name, QByteArray bytes, const char* problem) {
        QTest::newRow(name) << bytes << QString::fromUtf8(problem);
    };
    row("good", "to walk;walk/lopen;wandelen\r\ncaf\xE9/caf\xE9\r\nbig;large/groot\r\n", "");
    row("blank after ';'", "to walk;walk/lopen; wandelen\r\n", "\"wandelen\" typed is judged wrong");
    row("blank before ';'", "big ;large/groot\r\n", "\"big\" typed is judged wrong");
    row("blank before '/'", "dog /hond\r\n", "a blank next to \"/\"");
    row("no-break space after '/'", "dog/\xA0hond\r\n", "a blank next to \"/\"");
    row("two slashes", "either/or/of\r\n", "not exactly one \"/\"");
    row("no slash", "hond\r\n", "not exactly one \"/\"");
    row("empty alternative", "dog/hond;\r\n", "an empty alternative on the Dutch side");
    row("empty English side", "/hond\r\n", "an empty alternative on the English side");
    row("LF alone", "dog/hond\ncat/kat\r\n", "a CR or LF that is not part of CR LF");
    row("no line end at the end", "dog/hond", "the last line does not end with CR LF");
    row("empty line", "dog/hond\r\n\r\ncat/kat\r\n", "line 2: an empty line");
    row("trailing blank", "dog/hond \r\n", "a blank at the start or end of the line");
    row("tab", "dog/hond\tkat\r\n", "control character 9");
    row("two blanks", "to be  afraid;be  afraid/bang zijn\r\n", "two blanks in a row");
    row("UTF-8", "caf\xC3\xA9/caf\xC3\xA9\r\n", "reads the file as UTF-8");
    row("byte outside Windows-1252", "dog/hond\x81\r\n", "byte 129 is not a character");
    row("byte order mark", "\xEF\xBB\xBF" "dog/hond\r\n", "reads the file as UTF-8");
    row("verb without its bare form", "to walk/lopen\r\n", "the verb \"to walk\" lacks \"walk\"");
    row("English twice", "dog/hond\r\nbig;Dog/groot\r\n", "line 2: the English \"Dog\" again (first on line 1)");
    row("empty file", "", "the file is empty");
}

void LessonsTest::rulesCatchBrokenLessons()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const auto check = qe::test::CheckLesson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const QString found = QString::fromStdString(Joined(check.problems));
    if (problem.isEmpty())
        QVERIFY2(check.problems.empty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(QStringLiteral("wanted \"%1\", found:%2").arg(problem, found)));
}

void LessonsTest::rulesAcrossLessons()
{
    // The size rule, at and just past its bounds.
    QCOMPARE(qe::test::SizeProblem(qe::test::MinPairs), std::string());
    QCOMPARE(qe::test::SizeProblem(qe::test::MaxPairs), std::string());
    QCOMPARE(qe::test::SizeProblem(qe::test::MinPairs - 1), std::string("39 pairs, not 40 to 60"));
    QCOMPARE(qe::test::SizeProblem(qe::test::MaxPairs + 1), std::string("61 pairs, not 40 to 60"));

    // A word in two lessons is a problem unless its repeat lines name both.
    std::vector<std::string> problems;
    const auto repeats = qe::test::ParseRepeats(
        "# deliberate repeats\neventually\t17, 31\tfalse friend, again in the second lesson\n"
        "actual\t17\tnamed in one lesson only\nbroken line without tabs\n",
        problems);
    QCOMPARE(repeats.size(), std::size_t(2));
    QCOMPARE(problems.size(), std::size_t(1));
    const std::map<int, std::set<std::string>> keys{
        {17, {"eventually", "actual"}}, {31, {"eventually", "actual"}}, {32, {"eventually"}}};
    const auto across = qe::test::CrossLessonProblems(keys, repeats);
    QCOMPARE(across.size(), std::size_t(2));
    QVERIFY(QString::fromStdString(across[0]).contains(QStringLiteral("\"actual\" (as the judge compares it) is in lessons 17, 31")));
    QVERIFY(QString::fromStdString(across[1]).contains(QStringLiteral("in lessons 17, 31, 32")));
    QVERIFY(qe::test::CrossLessonProblems({{17, {"eventually"}}, {31, {"eventually"}}}, repeats).empty());
    // Two writers' lines for one word name its lessons together.
    const auto twoLines = qe::test::ParseRepeats("actual\t17\tfirst\nactual\t31\tsecond\n", problems);
    QVERIFY(qe::test::CrossLessonProblems({{17, {"actual"}}, {31, {"actual"}}}, twoLines).empty());
    QCOMPARE(problems.size(), std::size_t(1));

    // Themes: one line per lesson, each lesson once.
    std::set<int> themed;
    problems.clear();
    qe::test::ParseThemes("1\tschool en onderwijs\tschool and education\r\n"
                          "2\twerk\r\n1\tdubbel\tdouble\n41\tte veel\ttoo many\n",
                          themed, problems);
    QCOMPARE(themed, std::set<int>({1}));
    QCOMPARE(problems.size(), std::size_t(3));
}

QE_TEST_MAIN(LessonsTest)
#include "tst_lessons.moc"
