/*
 * Reads and appends the practice history, a text file of tab-separated records with one
 * checksummed record a line, and sums those records per calendar day for a chart.
 * FormatHistoryLine builds a line whose last field is a checksum of everything before its last
 * tab. ParseHistory cuts the bytes at each LF, and ParseLine keeps a line only when its checksum,
 * field count, version, time shape and number ranges all hold. AppendHistory opens or creates the
 * file, ends a torn last line, then writes and fsyncs. PracticePerDay turns record dates into day
 * numbers with the civil-date helpers and carries each lesson's level-5 count forward from day to
 * day.
 */
#include "store/history.h"

#include "store/fileops.h"
#include "store/journal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qe {

namespace {

constexpr std::string_view FormatVersion = "1";
// Version, time, six numbers, five level counts and the folder: 1 + 1 + 6 + 5 + 1 = 14.
constexpr std::size_t FieldCount = 14;  // without the checksum

// The backslash is escaped too, so Unescaped can undo every escape. An escaped tab or LF can no
// longer split the field or end the line.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

// Inverse of Escaped. A lone trailing backslash or an unknown escape gives nothing, and ParseLine
// then rejects the line.
std::optional<std::string> Unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::string ChecksumField(std::string_view body)
{
    // 16 hex digits plus the terminating NUL. The result is always "#" and 16 zero-padded
    // lowercase digits, 17 characters.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Checksum(body)));
    return std::string("#") + hex;
}

bool Number(std::string_view text, int& value, int lowest = 0, int highest = 1'000'000'000)
{
    // An int has at most 10 digits. A sign, trailing text or a value outside lowest..highest
    // fails, and so does an int overflow, which from_chars reports as an error.
    if (text.empty() || text.size() > 10)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= lowest && value <= highest;
}

// The caller must make sure at + count is within the text. IsTimeText checks the length first, and
// && stops there on a short text.
bool Digits(std::string_view text, std::size_t at, std::size_t count)
{
    for (std::size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// "YYYY-MM-DDTHH:MM:SS+HH:MM" (or -HH:MM).
bool IsTimeText(std::string_view text)
{
    // Checks only the shape, not the values: "2026-99-99T99:99:99+99:99" passes.
    return text.size() == 25 && Digits(text, 0, 4) && text[4] == '-' && Digits(text, 5, 2) && text[7] == '-' &&
           Digits(text, 8, 2) && text[10] == 'T' && Digits(text, 11, 2) && text[13] == ':' &&
           Digits(text, 14, 2) && text[16] == ':' && Digits(text, 17, 2) &&
           (text[19] == '+' || text[19] == '-') && Digits(text, 20, 2) && text[22] == ':' && Digits(text, 23, 2);
}

// Always gives at least one field, and n tabs give n + 1 fields. Empty fields are kept, so
// "a\t\tb" gives three fields.
std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

std::optional<HistoryRecord> ParseLine(std::string_view line)
{
    const std::size_t lastTab = line.rfind('\t');
    // The checksum is tested before anything else. A line ended with "\t" by AppendHistory has an
    // empty last field, which never equals a "#" field.
    if (lastTab == std::string_view::npos || line.substr(lastTab + 1) != ChecksumField(line.substr(0, lastTab)))
        return std::nullopt;
    const auto fields = SplitTabs(line.substr(0, lastTab));
    if (fields.size() != FieldCount || fields[0] != FormatVersion || !IsTimeText(fields[1]))
        return std::nullopt;
    HistoryRecord record;
    record.time = std::string(fields[1]);
    // The lesson must lie in 1..LessonCount. The other numbers lie in 0..1e9.
    if (!Number(fields[2], record.lesson, 1, LessonCount) || !Number(fields[3], record.turns) ||
        !Number(fields[4], record.mistakes) || !Number(fields[5], record.averageMs) ||
        !Number(fields[6], record.movedUp) || !Number(fields[7], record.movedDown))
        return std::nullopt;
    for (std::size_t i = 0; i < LevelCount; ++i) {
        std::string_view count = fields[8 + i];
        // Fields 8 to 12 are levels 1 to 5. "12?" gives 12 and marks the level unreadable. A lone
        // "?" leaves an empty text, which Number refuses.
        record.counts.unreadable[i] = !count.empty() && count.back() == '?';
        if (record.counts.unreadable[i])
            count.remove_suffix(1);
        if (!Number(count, record.counts.pairs[i]))
            return std::nullopt;
    }
    auto folder = Unescaped(fields[13]);
    if (!folder)
        return std::nullopt;
    record.folder = std::move(*folder);
    return record;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long DayNumber(int year, int month, int day)
{
    // January and February count as months 10 and 11 of the year before, so a leap day falls at
    // that year's end. Trace for 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306,
    // dayOfEra 135080, 584388 + 135080 - 719468 = 0.
    year -= month <= 2;
    // Floor division, so negative years go to the era below.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::string DayText(long number)
{
    // Inverse of DayNumber. Trace for 0: 719468 gives era 4, dayOfEra 135080, yearOfEra 369,
    // dayOfYear 306, shifted 10, day 1, month 1, year 369 + 1600 + 1 = 1970.
    number += 719468;
    const long era = (number >= 0 ? number : number - 146096) / 146097;
    const long dayOfEra = number - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shifted = (5 * dayOfYear + 2) / 153;
    const long day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const long month = shifted < 10 ? shifted + 3 : shifted - 9;
    const long year = yearOfEra + era * 400 + (month <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", year, month, day);
    return text;
}

std::optional<long> DayNumberOf(std::string_view day)
{
    int year = 0, month = 0, date = 0;
    // Days are checked only against 1..31. "2026-02-31" counts on past the month's end and gives
    // the number of 2026-03-03. Years lie in 0..9999.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-' || !Number(day.substr(0, 4), year) ||
        !Number(day.substr(5, 2), month, 1, 12) || !Number(day.substr(8, 2), date, 1, 31))
        return std::nullopt;
    return DayNumber(year, month, date);
}

}  // namespace

std::string FormatHistoryLine(const HistoryRecord& record)
{
    std::string line;
    // A tab goes before every field but the first, which works because the version field is never
    // empty.
    const auto field = [&line](std::string_view text) {
        if (!line.empty())
            line += '\t';
        line += text;
    };
    field(FormatVersion);
    field(record.time);
    for (int number : {record.lesson, record.turns, record.mistakes, record.averageMs, record.movedUp,
                       record.movedDown})
        field(std::to_string(number));
    for (std::size_t i = 0; i < LevelCount; ++i)
        field(std::to_string(record.counts.pairs[i]) + (record.counts.unreadable[i] ? "?" : ""));
    field(Escaped(record.folder));
    // Computed before the checksum's own tab is added, which is exactly the text ParseLine checks
    // against.
    const std::string checksum = ChecksumField(line);
    field(checksum);
    line += '\n';
    return line;
}

HistoryRead ParseHistory(std::string_view bytes)
{
    HistoryRead read;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        // Bytes after the last LF are reported as tornTail, not counted in skippedLines.
        if (end == std::string_view::npos) {
            read.tornTail = true;  // the last write did not finish
            break;
        }
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;  // the line break put before a record that followed a torn line
        // Records keep file order, which PracticePerDay relies on.
        if (auto record = ParseLine(line))
            read.records.push_back(std::move(*record));
        else
            ++read.skippedLines;
    }
    return read;
}

HistoryRead ReadHistory(const std::string& path, FileOps* ops)
{
    FileOps defaultOps;
    FileRead file = (ops ? ops : &defaultOps)->ReadAll(path);
    // A missing file is an empty history with error 0.
    if (file.status == ReadStatus::Missing)
        return {};
    if (file.status == ReadStatus::Unreadable) {
        HistoryRead read;
        // Never leaves error at 0 for an unreadable file, so callers can test error != 0.
        read.error = file.error ? file.error : EINVAL;
        return read;
    }
    return ParseHistory(file.bytes);
}

int AppendHistory(const std::string& path, const HistoryRecord& record, FileOps* ops)
{
    FileOps defaultOps;
    FileOps& files = ops ? *ops : defaultOps;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (const int error = files.MakeFolders(folder))
        return error;

    bool created = false;
    // O_APPEND puts each write at the current end. O_NOFOLLOW refuses a symbolic link at path.
    // O_NONBLOCK keeps the open from waiting on something like a FIFO, which fstat then refuses.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL fails with EEXIST if the file appeared since the first open, and that errno is
        // returned. created records whether this call made the file, for the folder sync at the
        // end.
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        created = fd >= 0;
    }
    if (fd < 0)
        return errno;
    // The argument is evaluated before close runs, so an errno passed in is not overwritten by
    // close.
    const auto fail = [fd](int error) {
        ::close(fd);
        return error;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(errno);
    if (!S_ISREG(info.st_mode))
        return fail(EINVAL);

    std::string bytes = FormatHistoryLine(record);
    // After a torn last line the record starts a line of its own. The torn
    // line gets an empty last field first, which is never a checksum: it
    // stays ignored, even when only its line break had been lost, so that
    // what was read before this append stays true after it.
    char last = '\n';
    // pread leaves the file offset alone, and an empty file skips the read.
    if (info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) != 1)
        return fail(errno ? errno : EIO);
    if (last != '\n')
        bytes.insert(0, "\t\n");

    std::string_view rest = bytes;
    // Loops on short writes and EINTR until every byte is written.
    while (!rest.empty()) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    // The descriptor is gone after close, even when close fails, so fail is not used here.
    if (::close(fd) != 0)
        return errno;
    // A new file's name must be as durable as its first record.
    return created ? files.SyncFolder(folder) : 0;
}

std::string LocalTimeText(std::time_t moment)
{
    std::tm local {};
    if (!::localtime_r(&moment, &local))
        return {};
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) == 0)
        return {};
    // tm_gmtoff is in seconds east of UTC. For example, -12600 gives offset -210, absolute 210 and
    // the zone "-03:30".
    const long offset = local.tm_gmtoff / 60;
    const long absolute = offset < 0 ? -offset : offset;
    char zone[8];
    // %100 keeps the hours to two digits, so "+HH:MM" and its NUL fit in zone.
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', absolute / 60 % 100, absolute % 60);
    return std::string(text) + zone;
}

std::vector<DayPractice> PracticePerDay(const std::vector<HistoryRecord>& records,
                                        const std::string& folder, std::string_view lastDay, int days)
{
    std::vector<DayPractice> result;
    const auto last = DayNumberOf(lastDay);
    if (!last || days <= 0)
        return result;
    // lastDay 2026-12-15 with days 7 gives a first day of 2026-12-09.
    const long first = *last - days + 1;
    for (long day = first; day <= *last; ++day)
        result.push_back({DayText(day)});

    // Level 5 per lesson as its latest record up to the day says.
    std::map<int, int> levelFive;
    const auto sum = [&levelFive] {
        int total = 0;
        for (const auto& [lesson, count] : levelFive)
            total += count;
        return total;
    };
    // Records before the first day only set the level-5 counts they start from.
    std::size_t next = 0;
    // Only records of this folder whose Day() parses are kept, each paired with its day number.
    std::vector<std::pair<long, const HistoryRecord*>> ours;
    for (const auto& record : records)
        if (record.folder == folder)
            if (const auto day = DayNumberOf(record.Day()))
                ours.emplace_back(*day, &record);
    // Stays -1 until a record is seen, so days before any practice report -1.
    int carried = -1;
    // Consumes only the leading run, in file order, of records dated before the first day.
    for (; next < ours.size() && ours[next].first < first; ++next) {
        levelFive[ours[next].second->lesson] = ours[next].second->counts.pairs[LevelCount - 1];
        carried = sum();
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        const long day = first + static_cast<long>(i);
        // Records are in the order they were written; a clock set back may
        // put an earlier day after a later one: it counts where it lies.
        for (std::size_t j = next; j < ours.size(); ++j) {
            if (ours[j].first != day)
                continue;
            const HistoryRecord& record = *ours[j].second;
            result[i].turns += record.turns;
            result[i].mistakes += record.mistakes;
            // A later record of the same lesson replaces the earlier count.
            levelFive[record.lesson] = record.counts.pairs[LevelCount - 1];
            carried = sum();
        }
        // A day without records repeats the previous value: level-5 counts of 10 on day 2 give -1,
        // 10, 10 for days 1 to 3.
        result[i].levelFive = carried;
    }
    return result;
}

}  // namespace qe
