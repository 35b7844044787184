// Every text that the three windows show, in one place, named by what it
// says. The program's title, notice and address are
// in platform/programtexts.h, the drill's notices in drill/drilltexts.h.
#pragma once

#include <QLatin1String>

namespace qe {

// Main window.
inline constexpr QLatin1String GroupPractice{"Oefenen"};
inline constexpr QLatin1String HintPractice{"Hier worden de woorden afgevraagd."};
inline constexpr QLatin1String CaptionPreviousTranslation{"Vorige vertaling:"};
inline constexpr QLatin1String CaptionWord{"Woord:"};
inline constexpr QLatin1String CaptionTranslation{"&Vertaling:"};
inline constexpr QLatin1String ButtonOk{"&OK"};
inline constexpr QLatin1String GroupStatistics{"Statistieken"};
inline constexpr QLatin1String HintStatistics{"Hier kun je je statistieken aflezen, welke je kunt resetten met Leegmaken."};
inline constexpr QLatin1String CaptionTurns{"Beurten:"};
inline constexpr QLatin1String CaptionMistakes{"Fouten:"};
inline constexpr QLatin1String CaptionMistakePercentage{"Percentage fouten:"};
inline constexpr QLatin1String CaptionAverageTime{"Gemiddelde tijd (sec.):"};
inline constexpr QLatin1String StatisticAtStart{"0"};
inline constexpr QLatin1String ButtonClearStatistics{"Leeg&maken"};
inline constexpr QLatin1String GroupSettings{"Instellingen"};
inline constexpr QLatin1String HintSettings{"Stel hier de les, het level en of de woorden door elkaar afgevraagd moeten worden in."};
inline constexpr QLatin1String CaptionLesson{"Les:"};
inline constexpr QLatin1String CaptionLevel{"Level:"};
inline constexpr QLatin1String ButtonLevelDown{"&-"};
inline constexpr QLatin1String ButtonLevelUp{"&+"};
inline constexpr QLatin1String CheckAutoLevel{"Le&vel automatisch ophogen"};
inline constexpr QLatin1String CheckRandomOrder{"&Afvragen in willekeurige volgorde"};
inline constexpr QLatin1String GroupAdding{"Toevoegen"};
inline constexpr QLatin1String HintAdding{"Klik je op Toevoegen, dan wordt het woord toegevoegd aan de geselecteerde les."};
inline constexpr QLatin1String CaptionEnglishWord{"En&gels woord:"};
inline constexpr QLatin1String CaptionDutchTranslation{"&Nederlandse vertaling:"};
inline constexpr QLatin1String ButtonAdd{"&Toevoegen"};
inline constexpr QLatin1String GroupDirection{"&Richting"};
inline constexpr QLatin1String HintDirection{"Stel hier de richting in."};
inline constexpr QLatin1String DirectionEnglishToDutch{"Engels --> Nederlands"};
inline constexpr QLatin1String DirectionDutchToEnglish{"Nederlands --> Engels"};
inline constexpr QLatin1String ButtonPrint{"&Print"};
inline constexpr QLatin1String HintPrint{"Print woorden uit."};
inline constexpr QLatin1String ButtonClose{"&Sluiten"};
inline constexpr QLatin1String HintClose{"Sluit het programma af."};
inline constexpr QLatin1String HintStatusBar{"Hier worden belangrijke meldingen gegeven."};
// A save that failed without a message of its own.
inline constexpr QLatin1String FailureUnknown{"Onbekende fout"};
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
inline constexpr QLatin1String AccessibleLessonDescription{"De les die je oefent, 1 tot en met 40."};
inline constexpr QLatin1String AccessibleLevelDown{"Level lager"};
inline constexpr QLatin1String AccessibleLevelDownDescription{"Oefen het level eronder."};
inline constexpr QLatin1String AccessibleLevel{"Level %1"};
inline constexpr QLatin1String AccessibleLevelDescription{"Oefen de woorden in level %1."};
inline constexpr QLatin1String AccessibleLevelUp{"Level hoger"};
inline constexpr QLatin1String AccessibleLevelUpDescription{"Oefen het level erboven."};
inline constexpr QLatin1String AccessibleStatusBar{"Statusbalk"};
inline constexpr QLatin1String AccessibleVerdict{"Oordeel"};
inline constexpr QLatin1String AccessibleVerdictDescription{"Of je laatste antwoord goed of fout was."};
inline constexpr QLatin1String AccessibleNotice{"Melding"};
inline constexpr QLatin1String AccessibleNoticeDescription{"Meldingen van het programma."};

// Print options window.
inline constexpr QLatin1String PrintWindowTitle{"Print"};
inline constexpr QLatin1String GroupPrintOptions{"Print opties"};
inline constexpr QLatin1String DefaultUserName{"Gebruiker"};
inline constexpr QLatin1String CaptionYourName{"Jouw &naam:"};
inline constexpr QLatin1String CaptionLessons{"L&essen:"};
inline constexpr QLatin1String CaptionLevels{"&Levels:"};
inline constexpr QLatin1String CaptionFont{"Lettertype:"};
inline constexpr QLatin1String FontSample{"Voorbeeld"};
inline constexpr QLatin1String ButtonChooseFont{"..."};
inline constexpr QLatin1String ButtonCancel{"&Annuleren"};
// The print font dialog's colour list; the colours' names stand beside their values there.
inline constexpr QLatin1String CaptionColour{"Kleu&r:"};  // Alt+K is strike-out's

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

}  // namespace qe
