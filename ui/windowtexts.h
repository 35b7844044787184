// Every text that the three windows show, in one place, named by what it
// says. The program's title, notice and address are
// in platform/programtexts.h, the drill's notices in drill/drilltexts.h.
#pragma once

#include <QLatin1String>
#include <QStringView>

namespace qe {

// Main window.
inline constexpr QLatin1String GroupPractice{"Oefenen"};
// A hint that tells what the practice group is for.
inline constexpr QLatin1String HintPractice{"Hier worden de woorden afgevraagd."};
inline constexpr QLatin1String CaptionPreviousTranslation{"Vorige vertaling:"};
inline constexpr QLatin1String CaptionWord{"Woord:"};
// The & before a letter marks that letter as the Alt shortcut in Qt labels and buttons; here Alt+V
// reaches the answer field.
inline constexpr QLatin1String CaptionTranslation{"&Vertaling:"};
// Alt+O presses OK, which checks the answer.
inline constexpr QLatin1String ButtonOk{"&OK"};
inline constexpr QLatin1String GroupStatistics{"Statistieken"};
inline constexpr QLatin1String HintStatistics{"Hier kun je je statistieken aflezen, welke je kunt resetten met Leegmaken."};
inline constexpr QLatin1String CaptionTurns{"Beurten:"};
inline constexpr QLatin1String CaptionMistakes{"Fouten:"};
inline constexpr QLatin1String CaptionMistakePercentage{"Percentage fouten:"};
inline constexpr QLatin1String CaptionAverageTime{"Gemiddelde tijd (sec.):"};
inline constexpr QLatin1String StatisticAtStart{"0"};
// The & falls inside the word, so the shortcut letter is m.
inline constexpr QLatin1String ButtonClearStatistics{"Leeg&maken"};
inline constexpr QLatin1String GroupSettings{"Instellingen"};
inline constexpr QLatin1String HintSettings{"Stel hier de les, het level en of de woorden door elkaar afgevraagd moeten worden in."};
inline constexpr QLatin1String CaptionLesson{"Les:"};
inline constexpr QLatin1String CaptionLevel{"Level:"};
// The minus and plus signs are themselves the shortcut keys, Alt+- and Alt++.
inline constexpr QLatin1String ButtonLevelDown{"&-"};
inline constexpr QLatin1String ButtonLevelUp{"&+"};
inline constexpr QLatin1String CheckAutoLevel{"Le&vel automatisch ophogen"};
inline constexpr QLatin1String CheckRandomOrder{"&Afvragen in willekeurige volgorde"};
inline constexpr QLatin1String GroupAdding{"Toevoegen"};
inline constexpr QLatin1String HintAdding{"Klik je op Toevoegen, dan wordt het woord toegevoegd aan de geselecteerde les."};
// Shortcut letters g and N lead to the two fields for a new pair.
inline constexpr QLatin1String CaptionEnglishWord{"En&gels woord:"};
inline constexpr QLatin1String CaptionDutchTranslation{"&Nederlandse vertaling:"};
inline constexpr QLatin1String ButtonAdd{"&Toevoegen"};
// A group box title can carry a shortcut letter too, here R.
inline constexpr QLatin1String GroupDirection{"&Richting"};
inline constexpr QLatin1String HintDirection{"Stel hier de richting in."};
// The arrows are plain ASCII characters, so both direction texts fit in QLatin1String.
inline constexpr QLatin1String DirectionEnglishToDutch{"Engels --> Nederlands"};
inline constexpr QLatin1String DirectionDutchToEnglish{"Nederlands --> Engels"};
inline constexpr QLatin1String ButtonPrint{"&Print"};
inline constexpr QLatin1String HintPrint{"Print woorden uit."};
// ProgressWindow also uses this text for its close button.
inline constexpr QLatin1String ButtonClose{"&Sluiten"};
inline constexpr QLatin1String HintClose{"Sluit het programma af."};
inline constexpr QLatin1String HintStatusBar{"Hier worden belangrijke meldingen gegeven."};
// The session's log when a lesson could not be saved at the end: %1 lesson,
// %2 why, %3 why no rescue could be written / where the rescue is.
inline constexpr QLatin1String LogRescueFailed{"Quillex Engels: les %1 kon niet bewaard en niet veiliggesteld worden (%2; %3)."};
// Same %1 and %2 as LogRescueFailed; %3 is where the rescued words are, and the sentence ends with
// it.
inline constexpr QLatin1String LogRescued{"Quillex Engels: les %1 kon niet bewaard worden (%2); de woorden staan in %3"};
// The note beside a lesson rescued when the program had to stop without
// saving: %1 lesson number, %2 why, %3 lesson folder, %4 time. Latin-1.
inline constexpr QLatin1String RescueNote{
    "Quillex Engels moest stoppen (bijvoorbeeld bij het afmelden) en kon les %1 "
    "niet bewaren.\n\nReden: %2\nLessenmap: %3\nTijd: %4\n\n"
    "Deze map bevat de vijf levels van les %1 zoals ze in het programma stonden: "
    "%1-1.enn tot en met %1-5.enn. Zet ze terug door ze naar de lessenmap te "
    "kopi\xEBren terwijl Quillex Engels gesloten is.\n"};
// Shown when the program must end and a lesson could neither be saved nor
// rescued anywhere: %1 lesson number, %2 why. The words follow as details.
inline constexpr QLatin1String RescueFailed{
    "Quillex Engels moet stoppen en kon les %1 niet bewaren en ook nergens anders veiligstellen "
    "(de lessenmap, je eigen map en de tijdelijke map van de computer zijn vol of niet te "
    "beschrijven).\n\nReden: %2\n\nDe woorden staan hieronder bij \"Details\": kopieer ze "
    "voordat je op OK drukt."};
// Added to the rescue note for a level that could not be read: %1 its file.
inline constexpr QLatin1String RescueNoteLevelUnreadable{
    "Het bestand %1 kon bij het laden niet gelezen worden: hier staan alleen de woorden die er "
    "daarna in kwamen; het bestand in de lessenmap is niet veranderd.\n"};

// Commands beyond the fixed controls, in the context menu with their keys.
inline constexpr QLatin1String CommandHelp{"Handleiding"};
// (QStringView: the ellipsis lies outside Latin-1.)
inline constexpr QStringView CommandWordList{u"Woorden bewerken\u2026"};
inline constexpr QLatin1String CommandSpeak{"Woord uitspreken"};
inline constexpr QLatin1String CommandSpeakAutomatically{"Woorden automatisch uitspreken"};
inline constexpr QLatin1String HintSpeak{"Laat het Engelse woord uitspreken."};
// Two adjacent string literals, which the compiler joins into one text.
inline constexpr QLatin1String HintSpeakAutomatically{
    "Spreek elk Engels woord uit dat gevraagd wordt, en na elk antwoord van Nederlands naar Engels het goede Engelse woord."};
// The manual window, titled in the manual's language.
inline constexpr QLatin1String HelpTitleDutch{"Handleiding"};
// The manual window's title when the manual is in English.
inline constexpr QLatin1String HelpTitleEnglish{"Manual"};

// The small window shown while a lesson is read or saved for longer than a moment.
inline constexpr QStringView StoreWorkReading{u"De les wordt gelezen\u2026"};
// A QStringView for the same reason as StoreWorkReading: the ellipsis lies outside Latin-1.
inline constexpr QStringView StoreWorkWriting{u"De les wordt bewaard\u2026"};

// The progress window (F3): a bar per lesson, practice per day.
inline constexpr QStringView CommandProgress{u"Voortgang\u2026"};
// ProgressWindow's window title.
inline constexpr QLatin1String ProgressTitle{"Voortgang"};
// Alt+W moves focus to the lesson list through the heading's buddy. The same text without the & is
// the list's accessible name.
inline constexpr QLatin1String ProgressLessonsHeading{"&Woorden per level in elke les"};
// %1 is the level number counted from 1; the legend fills it with i + 1.
inline constexpr QLatin1String ProgressLevel{"Level %1"};
// The legend's label beside the hatched "?" swatch.
inline constexpr QLatin1String ProgressUnreadable{"onleesbaar"};
// %1 the lesson number.
inline constexpr QLatin1String ProgressLesson{"Les %1"};
inline constexpr QLatin1String ProgressEmpty{"leeg"};
// %1 the number of words. UpdateTotals uses ProgressOneWord instead when the total is exactly 1.
inline constexpr QLatin1String ProgressWords{"%1 woorden"};
inline constexpr QLatin1String ProgressOneWord{"1 woord"};
// A lesson's row as a screen reader reads it: %1 lesson, %2 words, %3 levels.
inline constexpr QLatin1String ProgressRow{"Les %1: %2; %3"};
// One level's part of a row: %1 its number, %2 its words.
inline constexpr QLatin1String ProgressRowLevel{"level %1: %2"};
// Takes the place of ProgressRowLevel for a level whose file could not be read.
inline constexpr QLatin1String ProgressRowLevelUnreadable{"level %1: bestand onleesbaar"};
inline constexpr QLatin1String ProgressRowEmpty{"Les %1: leeg, nog geen woorden"};
// Appended to the row of the lesson in the drill, so it starts with a space.
inline constexpr QLatin1String ProgressRowCurrent{" (deze les oefen je nu)"};
inline constexpr QLatin1String ProgressRowDescription{"Druk op Enter of klik om deze les te oefenen."};
// %1 takes the word-count text and %2 the rounded share. The % after %2 is not followed by a
// digit, so arg leaves it as a literal percent sign. Example: "Alle lessen: 120 woorden, waarvan
// 31% in level 5".
inline constexpr QLatin1String ProgressTotals{"Alle lessen: %1, waarvan %2% in level 5"};
// The caption and accessible name of the totals bar. TotalsBar also puts it in place of the lesson
// at the start of its description.
inline constexpr QLatin1String ProgressTotalsName{"Alle lessen samen"};
// Appended to the totals line when any file is unreadable, hence the leading space.
inline constexpr QLatin1String ProgressTotalsUnreadable{" (zonder de onleesbare bestanden)"};
// Shown beside the close button and also set as the lesson list's accessible description.
inline constexpr QLatin1String ProgressHint{"Kies een les met de pijltjes en druk op Enter, of klik erop: dan oefen je die les."};
// %1 is a number of days: the dialog's heading fills it with ChartDays, and the chart's accessible
// name with the number of days it holds.
inline constexpr QLatin1String ProgressHistoryHeading{"Oefenen per dag, de laatste %1 dagen"};
// The chart's legend texts, in the order the chart draws them: answers, mistakes, then the level-5
// line.
inline constexpr QLatin1String ProgressChartAnswers{"antwoorden"};
inline constexpr QLatin1String ProgressChartMistakes{"fouten"};
inline constexpr QLatin1String ProgressChartLevelFive{"woorden in level 5"};
// Drawn over the plot when no day shown has any answers.
inline constexpr QLatin1String ProgressChartNothingYet{"Nog niets geoefend in deze dagen. Elke dag dat je oefent, komt hier een staaf bij."};
// The chart for a screen reader: %1 days, %2 answers, %3 mistakes, %4 and %5 today's, %6 level 5.
inline constexpr QLatin1String ProgressChartDescription{
    "De laatste %1 dagen: %2 antwoorden, %3 fouten. Vandaag: %4 antwoorden, %5 fouten. Woorden in level 5: %6."};
// Takes the place of %6 in the chart description when today's level-5 count is negative.
inline constexpr QLatin1String ProgressChartLevelFiveUnknown{"nog niet bekend"};
// %1 the history file, %2 why.
inline constexpr QLatin1String ProgressHistoryUnreadable{"De oefengeschiedenis %1 kon niet gelezen worden: %2"};
// Word list window (F2): the pairs of a lesson in a table, edited there.
inline constexpr QLatin1String WordListTitle{"Woordenlijst - les %1"};
inline constexpr QLatin1String WordListColumnEnglish{"Engels"};
inline constexpr QLatin1String WordListColumnDutch{"Nederlands"};
inline constexpr QLatin1String WordListColumnLevel{"Level"};
inline constexpr QLatin1String WordListColumnLesson{"Les"};
inline constexpr QLatin1String WordListColumnRefused{"Niet bewaard"};
inline constexpr QLatin1String WordListColumnReason{"Reden"};
inline constexpr QLatin1String WordListCaptionFilter{"&Zoeken:"};
inline constexpr QLatin1String WordListFilterPlaceholder{"Engels of Nederlands woord"};
inline constexpr QLatin1String WordListCheckAllLessons{"In &alle lessen"};
inline constexpr QLatin1String WordListCaptionOrder{"&Volgorde:"};
inline constexpr QLatin1String WordListOrderAsInLesson{"Zoals in de les"};
inline constexpr QLatin1String WordListOrderEnglish{"Engels A-Z"};
inline constexpr QLatin1String WordListOrderDutch{"Nederlands A-Z"};
inline constexpr QLatin1String WordListOrderLevel{"Level"};
inline constexpr QLatin1String WordListCaptionRefused{"Niet bewaard:"};
// New pairs go to level 1, as the paste texts below also say.
inline constexpr QLatin1String WordListGroupAdd{"Nieuw paar (komt in level 1)"};
inline constexpr QLatin1String WordListCaptionEnglish{"&Engels:"};
inline constexpr QLatin1String WordListCaptionDutch{"&Nederlands:"};
inline constexpr QLatin1String WordListButtonAdd{"&Toevoegen"};
inline constexpr QLatin1String WordListButtonPaste{"&Plakken"};
inline constexpr QLatin1String WordListButtonDelete{"Verwij&deren"};
inline constexpr QLatin1String WordListButtonMove{"Naar &level"};
inline constexpr QLatin1String WordListButtonUndo{"&Ongedaan maken"};
// A QStringView because of the ellipsis; the & makes b the shortcut letter.
inline constexpr QStringView WordListButtonRestart{u"Les opnieuw &beginnen\u2026"};
inline constexpr QLatin1String WordListButtonOpen{"Les &openen"};
inline constexpr QLatin1String WordListButtonClose{"&Sluiten"};
inline constexpr QLatin1String WordListActionEdit{"Bewerken"};
inline constexpr QLatin1String WordListActionDelete{"Verwijderen"};
inline constexpr QLatin1String WordListActionPaste{"Regels plakken"};
// %1 the level that the pairs move to.
inline constexpr QLatin1String WordListActionMove{"Naar level %1"};
inline constexpr QLatin1String WordListActionUndo{"Ongedaan maken"};
inline constexpr QLatin1String WordListActionRedo{"Opnieuw doen"};
inline constexpr QLatin1String WordListActionAdd{"Toevoegen"};
inline constexpr QLatin1String WordListActionRestart{"Les opnieuw beginnen"};
inline constexpr QLatin1String WordListActionEdited{"Bewerken"};
// The status line under the table.
inline constexpr QLatin1String WordListOnePair{"1 paar"};
// The plural of WordListOnePair, with %1 the count. Either one fills %1 of WordListCount.
inline constexpr QLatin1String WordListPairs{"%1 paren"};
inline constexpr QLatin1String WordListOneLine{"1 regel"};
// The singular and plural line counts that fill %2 of WordListPastedRefused.
inline constexpr QLatin1String WordListLines{"%1 regels"};
// %1: "1 paar" or "7 paren".
inline constexpr QLatin1String WordListCount{"%1 in les %2"};
// %1 the pairs shown, %2 all pairs in the lesson, %3 the lesson.
inline constexpr QLatin1String WordListCountFiltered{"%1 van de %2 paren in les %3"};
// %1 the number of pairs found.
inline constexpr QLatin1String WordListFoundCount{"%1 gevonden in alle lessen; Enter opent de les van het paar"};
inline constexpr QLatin1String WordListSaved{"Bewaard: %1."};
// %1 the count of pairs pasted into level 1.
inline constexpr QLatin1String WordListPasted{"%1 toegevoegd aan level 1"};
// %2: "1 regel" or "3 regels".
inline constexpr QLatin1String WordListPastedRefused{"%1 toegevoegd aan level 1, %2 niet: zie de reden eronder"};
// %1 the reason the pairs were not saved.
inline constexpr QLatin1String WordListRefused{"Niet bewaard: %1"};
inline constexpr QLatin1String WordListNothingToPaste{"Er staat geen tekst op het klembord."};
// %1 names the change with one of the WordListChange texts below; WordListRedone takes the same.
inline constexpr QLatin1String WordListUndone{"Ongedaan gemaakt: %1."};
inline constexpr QLatin1String WordListRedone{"Opnieuw gedaan: %1."};
inline constexpr QLatin1String WordListNotFound{"Het paar staat niet meer in de les."};
// The five levels run from 1 to 5.
inline constexpr QLatin1String WordListLevelOutOfRange{"Een level is 1, 2, 3, 4 of 5."};
// %1 the number of pairs, %2 the lesson. Adjacent literals join into one question.
inline constexpr QLatin1String WordListRestartQuestion{
    "Alle %1 paren van les %2 gaan terug naar level 1. Je kunt dit ongedaan maken zolang de "
    "woordenlijst open is. Doorgaan?"};
// The confirm button repeats the action's name with b as its shortcut letter; the cancel button
// below uses a.
inline constexpr QLatin1String WordListRestartYes{"Les opnieuw &beginnen"};
inline constexpr QLatin1String WordListRestartNo{"&Annuleren"};
// What the undo button names.
inline constexpr QLatin1String WordListChangeEdit{"paar bewerkt"};
// %1 a count text such as "3 paren"; the move text adds %2, the target level.
inline constexpr QLatin1String WordListChangeDelete{"%1 verwijderd"};
inline constexpr QLatin1String WordListChangeMove{"%1 naar level %2"};
inline constexpr QLatin1String WordListChangeAdd{"paar toegevoegd"};
inline constexpr QLatin1String WordListChangePaste{"%1 geplakt"};
inline constexpr QLatin1String WordListChangeRestart{"les opnieuw begonnen"};
// For screen readers.
inline constexpr QLatin1String WordListAccessibleTable{"Woorden van les %1"};
// The keys that a screen reader names for the word table.
inline constexpr QLatin1String WordListAccessibleTableDescription{
    "Pijltjes: door de paren. F2: bewerken. Delete: verwijderen. Ctrl+1 tot Ctrl+5: naar dat level. "
    "Ctrl+V: regels plakken. Ctrl+Z: ongedaan maken. Menutoets: alle opdrachten."};
inline constexpr QLatin1String WordListAccessibleFound{"Gevonden paren in alle lessen"};
inline constexpr QLatin1String WordListAccessibleFoundDescription{
    "Pijltjes: door de gevonden paren. Enter: de les van het paar openen."};
inline constexpr QLatin1String WordListAccessibleFilterDescription{
    "Toont alleen de paren waarin deze tekst voorkomt, in het Engels of het Nederlands."};
inline constexpr QLatin1String WordListAccessibleClearFilter{"Zoektekst wissen"};
// The number of lessons is written into this text itself.
inline constexpr QLatin1String WordListAccessibleAllLessonsDescription{
    "Zoekt in alle 40 lessen in plaats van alleen in de les die je oefent."};
inline constexpr QLatin1String WordListAccessibleOrderDescription{"De volgorde van de paren in de tabel."};
inline constexpr QLatin1String WordListAccessibleRefused{"Niet bewaarde paren"};
inline constexpr QLatin1String WordListAccessibleRefusedDescription{
    "Paren die niet bewaard zijn, met de reden ernaast."};
inline constexpr QLatin1String WordListAccessibleStatus{"Melding van de woordenlijst"};
inline constexpr QLatin1String WordListAccessibleNewEnglishDescription{
    "Het Engelse woord van een nieuw paar. Enter voegt het paar toe aan level 1."};
inline constexpr QLatin1String WordListAccessibleNewDutchDescription{
    "De Nederlandse vertaling van een nieuw paar. Enter voegt het paar toe aan level 1."};
inline constexpr QLatin1String WordListAccessibleRestartDescription{
    "Zet alle paren van deze les terug in level 1, na een vraag."};

// Main window, for screen readers.
inline constexpr QLatin1String AccessiblePreviousTranslation{"Vorige vertaling"};
inline constexpr QLatin1String AccessiblePreviousTranslationDescription{"De goede vertaling van het vorige woord."};
inline constexpr QLatin1String AccessibleWord{"Woord"};
inline constexpr QLatin1String AccessibleWordDescription{"Het woord dat je moet vertalen."};
inline constexpr QLatin1String AccessibleAnswerDescription{"Typ hier de vertaling van het woord en druk op Enter."};
inline constexpr QLatin1String AccessibleTurns{"Beurten"};
inline constexpr QLatin1String AccessibleTurnsDescription{"Hoeveel woorden je hebt beantwoord."};
inline constexpr QLatin1String AccessibleMistakes{"Fouten"};
inline constexpr QLatin1String AccessibleMistakesDescription{"Hoeveel antwoorden fout waren."};
inline constexpr QLatin1String AccessibleAverageTime{"Gemiddelde tijd in seconden"};
inline constexpr QLatin1String AccessibleAverageTimeDescription{"Hoe lang je gemiddeld over een antwoord doet."};
inline constexpr QLatin1String AccessibleMistakePercentage{"Percentage fouten"};
inline constexpr QLatin1String AccessibleMistakePercentageDescription{"Het deel van je antwoorden dat fout was."};
// Gives the range of lesson numbers, 1 up to and including 40.
inline constexpr QLatin1String AccessibleLessonDescription{"De les die je oefent, 1 tot en met 40."};
inline constexpr QLatin1String AccessibleLevelDown{"Level lager"};
inline constexpr QLatin1String AccessibleLevelDownDescription{"Oefen het level eronder."};
// %1 the level number, in both the name and the description.
inline constexpr QLatin1String AccessibleLevel{"Level %1"};
inline constexpr QLatin1String AccessibleLevelDescription{"Oefen de woorden in level %1."};
inline constexpr QLatin1String AccessibleLevelUp{"Level hoger"};
inline constexpr QLatin1String AccessibleLevelUpDescription{"Oefen het level erboven."};
inline constexpr QLatin1String AccessibleStatusBar{"Statusbalk"};
inline constexpr QLatin1String AccessibleVerdict{"Oordeel"};
inline constexpr QLatin1String AccessibleVerdictDescription{"Of je laatste antwoord goed of fout was."};
inline constexpr QLatin1String AccessibleNotice{"Melding"};
inline constexpr QLatin1String AccessibleNoticeDescription{"Meldingen van het programma."};
inline constexpr QLatin1String AccessibleOkDescription{"Laat je antwoord nakijken, net als Enter."};
inline constexpr QLatin1String AccessibleClearStatisticsDescription{"Zet beurten, fouten en de gemiddelde tijd weer op nul."};
inline constexpr QLatin1String AccessibleAutoLevelDescription{"Ga vanzelf naar het volgende level als alle woorden van dit level goed zijn."};
inline constexpr QLatin1String AccessibleRandomOrderDescription{"Vraag de woorden door elkaar af in plaats van op volgorde."};
inline constexpr QLatin1String AccessibleEnglishWordDescription{"Typ hier een Engels woord om aan de les toe te voegen."};
inline constexpr QLatin1String AccessibleDutchTranslationDescription{"Typ hier de Nederlandse vertaling van het nieuwe woord."};
inline constexpr QLatin1String AccessibleAddDescription{"Voeg het nieuwe woord met zijn vertaling toe aan de gekozen les."};
inline constexpr QLatin1String AccessibleDirection{"Richting"};
inline constexpr QLatin1String AccessibleEnglishToDutch{"Engels naar Nederlands"};
inline constexpr QLatin1String AccessibleEnglishToDutchDescription{"Je ziet het Engelse woord en typt de Nederlandse vertaling."};
inline constexpr QLatin1String AccessibleDutchToEnglish{"Nederlands naar Engels"};
inline constexpr QLatin1String AccessibleDutchToEnglishDescription{"Je ziet het Nederlandse woord en typt de Engelse vertaling."};
inline constexpr QLatin1String AccessiblePrintDescription{"Print woordenlijsten van de lessen die je kiest."};
inline constexpr QLatin1String AccessibleCloseDescription{"Bewaar de les en sluit het programma af."};
// What a screen reader says while the pupil types in the answer field, one
// turn at a time: "Les 1, level 2. Goed: huis. Woord: dog".
inline constexpr QLatin1String AnnounceLessonLevel{"Les %1, level %2."};
// %1 the right translation; AnnounceWrong gives it after saying the answer was wrong.
inline constexpr QLatin1String AnnounceRight{"Goed: %1."};
inline constexpr QLatin1String AnnounceWrong{"Fout. Goed is: %1."};
// %1 the word to translate next.
inline constexpr QLatin1String AnnounceWord{"Woord: %1"};

// Print options window.
inline constexpr QLatin1String PrintWindowTitle{"Print"};
inline constexpr QLatin1String GroupPrintOptions{"Print opties"};
// The name used until the pupil types one.
inline constexpr QLatin1String DefaultUserName{"Gebruiker"};
inline constexpr QLatin1String CaptionYourName{"Jouw &naam:"};
inline constexpr QLatin1String CaptionLessons{"L&essen:"};
inline constexpr QLatin1String CaptionLevels{"&Levels:"};
inline constexpr QLatin1String CaptionFont{"Lettertype:"};
inline constexpr QLatin1String FontSample{"Voorbeeld"};
// The font button shows only three dots; AccessibleChooseFont gives it a spoken name.
inline constexpr QLatin1String ButtonChooseFont{"..."};
// Cancel with a as its shortcut letter, as in WordListRestartNo.
inline constexpr QLatin1String ButtonCancel{"&Annuleren"};
// The print font dialog's colour list; the colours' names stand beside their values there.
inline constexpr QLatin1String CaptionColour{"Kleu&r:"};  // Alt+K is strike-out's
// The print button when the print module cannot be loaded. %1: the system's
// reason, in English as the system gives it, for whoever repairs the
// installation; the pupil reads the Dutch sentences before it.
inline constexpr QLatin1String PrintModuleMissing{
    "Printen kan niet: het printonderdeel van het programma ontbreekt of past er niet bij. "
    "Installeer Quillex Engels opnieuw. (%1)"};
// Print options window, for screen readers.
inline constexpr QLatin1String AccessibleYourName{"Jouw naam"};
inline constexpr QLatin1String AccessibleYourNameDescription{"De naam die boven de uitgeprinte lijsten komt."};
inline constexpr QLatin1String AccessibleLessons{"Lessen"};
// Ctrl or Shift lets the pupil pick more than one lesson; the levels list below works the same
// way.
inline constexpr QLatin1String AccessibleLessonsDescription{"Kies de lessen die je wilt printen; met Ctrl of Shift kies je er meer."};
inline constexpr QLatin1String AccessibleLevels{"Levels"};
inline constexpr QLatin1String AccessibleLevelsDescription{"Kies de levels die je wilt printen; met Ctrl of Shift kies je er meer."};
inline constexpr QLatin1String AccessibleChooseFont{"Lettertype kiezen"};
inline constexpr QLatin1String AccessibleChooseFontDescription{"Kies het lettertype en de kleur van de uitgeprinte lijsten."};
// The OK button of the print options window leads on to the print dialog.
inline constexpr QLatin1String AccessiblePrintOkDescription{"Ga verder naar het printvenster."};
inline constexpr QLatin1String AccessiblePrintCancelDescription{"Sluit dit venster zonder te printen."};

// Credits window.
inline constexpr QLatin1String GreetingTo{"Graag wil ik de groeten doen aan:"};
inline constexpr QLatin1String GreetedSanne{"Sanne"};
inline constexpr QLatin1String GreetedJoep{"Joep"};
inline constexpr QLatin1String GreetedLotte{"Lotte"};
inline constexpr QLatin1String GreetedJeroen{"Jeroen"};
inline constexpr QLatin1String GreetedBram{"Bram"};
inline constexpr QLatin1String GreetedFemke{"Femke"};
inline constexpr QLatin1String GreetedKiwi{"Kiwi"};
inline constexpr QLatin1String GreetedRestOfHavo5{"en de rest uit havo 5..."};
inline constexpr QLatin1String GreetedTeachersOfHavo5{"En alle leraren van havo 5, vooral meneer Verhoef!"};
// Credits window, for screen readers.
inline constexpr QLatin1String AccessibleGreetings{"Groeten"};
// The spoken name and description of the greetings list.
inline constexpr QLatin1String AccessibleGreetingsDescription{"De groeten van de maker van het programma."};
inline constexpr QLatin1String AccessibleGreetingsOkDescription{"Sluit dit venster."};

}  // namespace qe
