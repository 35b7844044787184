// Every text that the drill and the add-pair rules show, in one place. The
// notices go to panel 1 of the status bar, the verdicts to panel 0; they are
// UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace qe {

// The question cycle.
inline constexpr const char* NoticeWordsUsedUp = "De woorden zijn op!";
inline constexpr const char* NoticeReopened = "Het laatste woord is geweest, de les wordt heropend!";

// The answer check.
inline constexpr const char* NoticeNoWords = "Er zijn geen woorden in deze les!";
inline constexpr const char* NoticeEmptyAnswer = "Lege invoer!";
inline constexpr const char* NoticeAnswerNotJudged =
    "Je antwoord is niet beoordeeld: eerst wordt de vorige beurt afgemaakt.";
inline constexpr const char* VerdictRight = "Woord GOED!";
inline constexpr const char* VerdictWrong = "Woord FOUT!";

// The average time before the first answer.
inline constexpr const char* AverageTimeNone = "0";

// Adding a pair.
inline constexpr const char* NoticeTypeAWordToAdd = "Je moet een woord typen om toe te voegen!";
inline constexpr const char* NoticeControlCharacterInWord =
    "In het woord staat een onzichtbaar stuurteken dat niet in een les bewaard kan worden; typ het woord opnieuw.";

// "Het teken ŝ kan niet in een les bewaard worden; pas het woord aan."
inline std::string NoticeCharactersCannotBeStored(std::string_view characters)
{
    return "Het teken " + std::string(characters) + " kan niet in een les bewaard worden; pas het woord aan.";
}

}  // namespace qe

namespace qe {

// The word list: a pair edited, added or pasted there.
inline constexpr const char* NoticeTypeATranslation = "Je moet ook een Nederlandse vertaling typen.";
inline constexpr const char* NoticeSlashInEnglish =
    "In het Engelse woord mag geen / staan: de / scheidt het Engels van het Nederlands.";
inline constexpr const char* NoticePasteSemicolon =
    "Een ; scheidt in een les de vertalingen van één woord, niet het Engels van het Nederlands: "
    "zet een / of een tab tussen het Engels en het Nederlands.";
inline constexpr const char* NoticePasteNoSeparator =
    "Er staat geen / of tab tussen het Engels en het Nederlands.";
inline constexpr const char* NoticePasteTooManyColumns =
    "Deze regel heeft meer dan twee kolommen: plak alleen de kolommen Engels en Nederlands.";

}  // namespace qe
