/*
 * Checks lesson files, repeats files and themes files against the lesson rules, collecting each
 * broken rule as one line of text instead of stopping at the first. CheckLesson cuts the bytes
 * into CR LF lines and runs the byte rules on each line. It then splits the line into sides as the
 * drill does and passes every alternative back through the drill's matcher. It also records each
 * English alternative's JudgeKey, both to catch a repeat within the file and to hand, per lesson,
 * to CrossLessonProblems. That check compares the keys with the lessons that ParseRepeats allows,
 * after ParseRepeats turns each UTF-8 word into Windows-1252 bytes so both sides compare alike.
 */
#include "tests/lessons/lessonrules.h"

#include "drill/drill.h"
#include "store/entry.h"
#include "store/textencoding.h"
#include "store/windows1252.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace qe::test {

namespace {

// Phrases that begin with "to" without being a verb: their rest alone is no
// English, so they need no bare form.
bool IsPhraseWithTo(std::string_view alternative)
{
    // The match is exact and whole: "To some extent" or "to some extent indeed" is not one of
    // these phrases.
    static constexpr std::string_view phrases[] = {"to whom it may concern", "to put it mildly",
                                                   "to some extent", "to a certain extent"};
    return std::find(std::begin(phrases), std::end(phrases), alternative) != std::end(phrases);
}

// Blanks as a pupil cannot see them: space, no-break space, and the controls.
bool Blank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Covers NUL up to the space, plus the Windows-1252 no-break space; DEL (127) is not a blank
    // here.
    return byte <= 32 || byte == 0xA0;
}

std::string Quoted(std::string_view bytes)
{
    // Shown in UTF-8, as the test's output is read.
    QString text;
    for (const char c : bytes)
        text += QChar(static_cast<char32_t>(Windows1252ToUnicode(static_cast<unsigned char>(c))));
    return "\"" + text.toStdString() + "\"";
}

// Windows-1252 bytes of UTF-8 text; false when a character has none.
bool ToCodePage(std::string_view utf8, std::string& bytes)
{
    bytes.clear();
    // toUcs4 yields whole code points. On failure `bytes` keeps the part already converted;
    // ParseRepeats still rejects such a line, because its lessons stay empty.
    for (const char32_t c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4()) {
        const auto byte = UnicodeToWindows1252(c);
        if (!byte)
            return false;
        bytes += static_cast<char>(*byte);
    }
    return true;
}

// The rules of one line that concern its bytes, not its meaning.
void CheckLineBytes(std::string_view line, const std::string& where, std::vector<std::string>& problems)
{
    // Only the two ends are looked at; an empty line is reported by the caller instead.
    if (!line.empty() && (Blank(line.front()) || Blank(line.back())))
        problems.push_back(where + "a blank at the start or end of the line");
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        // A tab or other control at an end of the line is reported twice: once as a blank, once
        // here.
        if (byte < 32 || byte == 127)
            problems.push_back(where + "control character " + std::to_string(byte));
        if (line[i] == ';' || line[i] == '/') {
            // One report per ";" or "/", even with a blank on both sides of it.
            if ((i > 0 && Blank(line[i - 1])) || (i + 1 < line.size() && Blank(line[i + 1])))
                problems.push_back(where + "a blank next to \"" + line[i] + "\"");
        }
        // Three spaces in a row give two reports, one for each adjacent pair.
        if (i > 0 && line[i] == ' ' && line[i - 1] == ' ')
            problems.push_back(where + "two blanks in a row");
    }
    // Counted on the raw line, so both "either/or/of" and "hond" fail.
    if (std::count(line.begin(), line.end(), '/') != 1)
        problems.push_back(where + "not exactly one \"/\"");
}

// Each alternative, typed as a pupil types it (without blanks around it),
// must be judged right when the other side is shown.
void CheckJudged(std::string_view side, std::string_view sideName, const std::string& where,
                 std::vector<std::string>& problems)
{
    // Each trimmed alternative is judged against its whole side, so it must be accepted among its
    // siblings.
    for (const std::string_view alternative : Alternatives(side)) {
        const std::string typed(Trimmed(alternative));
        // For example "dog/hond;" leaves an empty Dutch alternative. It is skipped so it is not
        // also reported as judged wrong.
        if (typed.empty()) {
            problems.push_back(where + "an empty alternative on the " + std::string(sideName) + " side");
            continue;
        }
        if (!AnswerMatches(typed, side))
            problems.push_back(where + Quoted(typed) + " typed is judged wrong against " + Quoted(side));
    }
}

}  // namespace

std::string JudgeKey(std::string_view alternative)
{
    return AsciiLowered(alternative);
}

LessonCheck CheckLesson(std::string_view bytes)
{
    LessonCheck check;
    auto& problems = check.problems;

    // The program must read the file as Windows-1252, byte for byte.
    const DecodedLevel decoded = DecodeLevelBytes(bytes);
    // Decoding failure and the wrong encoding are exclusive, but the undefined-byte scan below
    // runs either way.
    if (!decoded.ok)
        problems.push_back("the program cannot read the file: " + decoded.problem);
    else if (decoded.encoding != TextEncoding::Windows1252)
        problems.push_back("the program reads the file as UTF-8 or UTF-16, not as Windows-1252");
    // Each of these bytes is reported at most once, however often it occurs.
    for (const int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        if (bytes.find(static_cast<char>(undefined)) != std::string_view::npos)
            problems.push_back("byte " + std::to_string(undefined) + " is not a character of Windows-1252");
    // With no bytes the loop does not run, so `pairs` stays 0 and SizeProblem will also fail.
    if (bytes.empty())
        problems.push_back("the file is empty");

    // Holds the first line of each key, so a later duplicate can name where it first appeared.
    std::map<std::string, int> firstLineOf;  // English key -> line
    int lineNumber = 0;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const auto end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
        if (end == std::string_view::npos)
            problems.push_back(where + "the last line does not end with CR LF");
        if (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos)
            problems.push_back(where + "a CR or LF that is not part of CR LF");
        // A final CR LF empties `rest` and ends the loop, so only CR LF CR LF makes an empty line.
        if (line.empty()) {
            problems.push_back(where + "an empty line");
            continue;
        }
        CheckLineBytes(line, where, problems);
        // Every non-empty line counts as a pair, even one that has problems.
        ++check.pairs;

        // The sides as the drill splits them, each judged as the drill judges.
        const EntrySides sides = SplitEntry(line);
        CheckJudged(sides.english, "English", where, problems);
        CheckJudged(sides.dutch, "Dutch", where, problems);

        const auto english = Alternatives(sides.english);
        for (const std::string_view alternative : english) {
            // The bare form is looked up by exact bytes among the English alternatives, not by
            // JudgeKey.
            if (alternative.substr(0, 3) == "to " && !IsPhraseWithTo(alternative) &&
                std::find(english.begin(), english.end(), alternative.substr(3)) == english.end())
                problems.push_back(where + "the verb " + Quoted(alternative) + " lacks " +
                                   Quoted(alternative.substr(3)) + " as an alternative");
            const std::string key = JudgeKey(alternative);
            // An empty key comes from an empty alternative, which CheckJudged has already
            // reported.
            if (key.empty())
                continue;
            const auto [found, isNew] = firstLineOf.emplace(key, lineNumber);
            if (!isNew)
                problems.push_back(where + "the English " + Quoted(alternative) + " again (first on line " +
                                   std::to_string(found->second) + ")");
            check.englishKeys.insert(key);
        }
    }
    return check;
}

std::string SizeProblem(int pairs)
{
    // Both bounds pass: 40 and 60 give "", 39 and 61 give a message.
    if (pairs >= MinPairs && pairs <= MaxPairs)
        return {};
    return std::to_string(pairs) + " pairs, not " + std::to_string(MinPairs) + " to " + std::to_string(MaxPairs);
}

std::vector<Repeat> ParseRepeats(std::string_view utf8, std::vector<std::string>& problems)
{
    std::vector<Repeat> repeats;
    const QStringList lines = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                                  .split(QRegularExpression(QStringLiteral("\r?\n")));
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (const QString& line : lines) {
        // Only a "#" in the very first column makes a comment line.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        Repeat repeat;
        if (fields.size() >= 2 && ToCodePage(fields[0].toStdString(), repeat.english)) {
            // Every run of digits counts, so "17, 31" gives {17, 31}; the numbers are not
            // range-checked.
            for (auto match = number.globalMatch(fields[1]); match.hasNext();)
                repeat.lessons.insert(match.next().captured().toInt());
        }
        // A line with an unconvertible word, no number, or a blank reason fails this check as
        // well.
        if (fields.size() != 3 || repeat.english.empty() || repeat.lessons.empty() ||
            fields[2].trimmed().isEmpty()) {
            problems.push_back("repeats: \"" + line.toStdString() + "\" is not \"word<TAB>lessons<TAB>reason\"");
            continue;
        }
        repeats.push_back(std::move(repeat));
    }
    return repeats;
}

std::vector<std::string> CrossLessonProblems(const std::map<int, std::set<std::string>>& keys,
                                             const std::vector<Repeat>& repeats)
{
    std::map<std::string, std::set<int>> lessonsOf;
    for (const auto& [lesson, lessonKeys] : keys)
        for (const auto& key : lessonKeys)
            lessonsOf[key].insert(lesson);
    // A word may be in every lesson that one of its repeat lines names.
    std::map<std::string, std::set<int>> allowed;
    for (const auto& repeat : repeats)
        allowed[JudgeKey(repeat.english)].insert(repeat.lessons.begin(), repeat.lessons.end());
    std::vector<std::string> problems;
    for (const auto& [key, lessons] : lessonsOf) {
        if (lessons.size() < 2)
            continue;
        // An unlisted key gets an empty set here, which `includes` rejects. Keys and lessons come
        // out in ascending order, e.g. "17, 31".
        const auto& listed = allowed[key];
        if (std::includes(listed.begin(), listed.end(), lessons.begin(), lessons.end()))
            continue;
        std::string where;
        for (const int lesson : lessons)
            where += (where.empty() ? "" : ", ") + std::to_string(lesson);
        problems.push_back("the English " + Quoted(key) + " (as the judge compares it) is in lessons " + where +
                           " and not listed as a repeat in repeats*.txt");
    }
    return problems;
}

void ParseThemes(std::string_view utf8, std::set<int>& lessons, std::vector<std::string>& problems)
{
    const QStringList lines = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                                  .split(QRegularExpression(QStringLiteral("\r?\n")));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool isNumber = false;
        // split always yields at least one field, so value(0) has a field to read.
        const int lesson = fields.value(0).toInt(&isNumber);
        if (fields.size() != 3 || !isNumber || lesson < 1 || lesson > LessonCount ||
            fields[1].trimmed().isEmpty() || fields[2].trimmed().isEmpty()) {
            problems.push_back("themes: \"" + line.toStdString() +
                               "\" is not \"N<TAB>Dutch theme<TAB>English theme\" with N from 1 to 40");
            continue;
        }
        // The set belongs to the caller, so a lesson named again in a second themes file is also
        // reported.
        if (!lessons.insert(lesson).second)
            problems.push_back("themes: lesson " + std::to_string(lesson) + " is named twice");
    }
}

}  // namespace qe::test
