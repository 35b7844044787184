/*
 * Applies the word list's rules for pairs. PastedLines cuts pasted text into non-blank lines,
 * SplitPastedLine divides one line into two sides, and CheckListPair judges a pair by the
 * add-field rules plus a ban on "/" in English.
 */
#include "drill/pairlines.h"

#include "drill/drilltexts.h"

namespace qe {

NewPairCheck CheckListPair(const TypedText& english, const TypedText& dutch)
{
    NewPairCheck check = CheckNewPair(english, dutch);
    if (!check.accepted) {
        // CheckNewPair leaves the notice empty only for a blank Dutch side; the word list gives
        // that refusal a notice too.
        if (check.notice.empty())
            check.notice = NoticeTypeATranslation;
        return check;
    }
    if (check.english.find('/') != std::string::npos) {
        check.accepted = false;
        check.field = PairField::English;
        check.notice = NoticeSlashInEnglish;
    }
    return check;
}

PastedLine SplitPastedLine(std::string_view line)
{
    PastedLine pasted;
    if (line.find('\t') != std::string_view::npos) {
        std::vector<std::string_view> cells;
        for (;;) {
            const auto tab = line.find('\t');
            cells.push_back(line.substr(0, tab));
            if (tab == std::string_view::npos)
                break;
            line.remove_prefix(tab + 1);
        }
        // Trailing blank cells are dropped only down to two, so "a\tb\t\t" keeps "a" and "b",
        // while "a\t" keeps an empty Dutch cell.
        while (cells.size() > 2 && Trimmed(cells.back()).empty())
            cells.pop_back();
        if (cells.size() != 2) {
            pasted.notice = NoticePasteTooManyColumns;
            return pasted;
        }
        pasted.split = true;
        pasted.english = cells[0];
        pasted.dutch = cells[1];
        return pasted;
    }
    // Without a tab the line splits at its first "/", so "a/b/c" gives English "a" and Dutch
    // "b/c".
    if (const auto slash = line.find('/'); slash != std::string_view::npos) {
        pasted.split = true;
        pasted.english = line.substr(0, slash);
        pasted.dutch = line.substr(slash + 1);
        return pasted;
    }
    pasted.notice = line.find(';') != std::string_view::npos ? NoticePasteSemicolon : NoticePasteNoSeparator;
    return pasted;
}

std::vector<std::string> PastedLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    const auto end = [&] {
        if (!Trimmed(line).empty())
            lines.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            end();
        } else {
            line += c;
        }
    }
    // Keeps a last line that has no line end after it.
    end();
    return lines;
}

}  // namespace qe
