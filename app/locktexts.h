// What the program tells the user at start and about the lock of a lesson
// folder: who uses the lessons, a takeover, a folder that cannot be locked, a
// lock taken away, lessons rescued before. UTF-8, with %1.. filled in by
// app/startup.cpp.
#pragma once

namespace qe::locktexts {

// Who holds the lock: "%1 op computer %2, sinds %3".
inline constexpr const char* Who = "%1 op computer %2, sinds %3";
inline constexpr const char* SinceFormat = "d-M-yyyy 'om' HH:mm";
inline constexpr const char* TimeFormat = "HH:mm";
inline constexpr const char* DayAndTimeFormat = "d-M 'om' HH:mm";
inline constexpr const char* UnknownTime = "onbekende tijd";
inline constexpr const char* UnknownUser = "een andere gebruiker";
inline constexpr const char* UnknownComputer = "een onbekende computer";

// Another copy uses the lessons: %1 who, %2 its last sign of life (or
// nothing), %3 what to do when it no longer runs, %4 the folder.
inline constexpr const char* InUse =
    "De lessen in deze map zijn al geopend door %1.%2\n\n"
    "Quillex Engels opent een lessenmap maar één keer tegelijk, anders kunnen woorden verloren gaan. "
    "Sluit het programma daar eerst en start het dan opnieuw.%3\n\nMap: %4";
inline constexpr const char* LastAlive = " Het programma daar was het laatst actief om %1.";
// The holder's computer went down: when the lessons may be taken over here.
inline constexpr const char* WhenGone =
    "\n\nDraait het programma daar niet meer (de computer viel uit, liep vast of is uitgezet), "
    "start Quillex Engels dan na %1 opnieuw: dan kun je de lessen hier overnemen.";
// A lock without a heartbeat, older than half a day: %1 who, %2 the hours, %3 the folder.
inline constexpr const char* OfferOldLock =
    "De lessen in deze map zijn geopend door %1, meer dan %2 uur geleden. Waarschijnlijk is Quillex "
    "Engels daar niet goed afgesloten (de computer viel uit of liep vast).\n\n"
    "Wil je de lessen overnemen? Draait het programma daar nog, sluit het dan eerst: anders kunnen "
    "woorden verloren gaan.\n\nMap: %3";
// A lock whose holder has not been alive for minutes: %1 who, %2 its last sign of life, %3 the folder.
inline constexpr const char* OfferStaleLock =
    "De lessen in deze map zijn geopend door %1, maar het programma daar is sinds %2 niet meer "
    "actief. Waarschijnlijk is Quillex Engels daar niet goed afgesloten (de computer viel uit, liep "
    "vast of verloor de verbinding met de netwerkmap).\n\n"
    "Wil je de lessen hier overnemen? Draait het programma daar toch nog, dan bewaart het daarna niets "
    "meer in deze map en zet het zijn woorden apart, zodat er niets verloren gaat.\n\nMap: %3";
inline constexpr const char* ButtonTakeOver = "&Overnemen";
inline constexpr const char* ButtonQuit = "&Afsluiten";

// The lock could not be removed for a takeover: %1 the reason, %2 the folder.
inline constexpr const char* TakeOverFailed =
    "Het slot van de lessenmap (.quillex-engels.lock) kon niet worden verwijderd: %1.\n\n"
    "Vraag je docent of de beheerder om het bestand te verwijderen, en start Quillex Engels dan "
    "opnieuw.\n\nMap: %2";

// The folder takes no new file and other computers reach it: %1 the reason, %2 the folder.
inline constexpr const char* CannotLock =
    "Quillex Engels kan in deze map geen slot maken: %1. De map staat op een netwerkschijf die ook "
    "vanaf andere computers geopend kan worden; zonder slot kunnen twee computers tegelijk in dezelfde "
    "lessen werken, en dan gaan er woorden verloren. Daarom opent Quillex Engels de lessen niet.\n\n"
    "Vraag je docent of de beheerder om schrijfrechten op de map, of kopieer de lessen naar een eigen "
    "map.\n\nMap: %2";
inline constexpr const char* ReasonNoRights = "je mag er geen bestanden maken";
inline constexpr const char* ReasonReadOnly = "de schijf is alleen-lezen";
inline constexpr const char* ReasonFull = "de schijf is vol";

// Another computer took the lessons over while this copy ran.
// Why the save stopped (the rescue's LEESMIJ.txt says it too).
inline constexpr const char* LostReason =
    "een andere computer heeft de lessenmap overgenomen; Quillex Engels bewaart daar niets meer";
// %1 who took the lessons over (or that the lock is gone), then one of the two
// below, and the folder.
inline constexpr const char* Lost =
    "De lessen in deze map zijn overgenomen door %1. Quillex Engels bewaart hier daarom niets meer in "
    "de map, zodat er geen woorden verloren gaan.\n\n%2 Het programma sluit nu.\n\nMap: %3";
// %1 where the words are.
inline constexpr const char* LostRescued =
    "De woorden van deze keer zijn veiliggesteld in:\n\n%1\n\nIn LEESMIJ.txt in die map staat hoe je ze "
    "terugzet.";
inline constexpr const char* LostNotRescued =
    "De woorden van deze keer konden ook niet apart worden gezet; ze staan in het logboek van de sessie.";
// The successor when the lock was removed rather than taken over.
inline constexpr const char* LockRemoved = "een ander (het slot van de map is verwijderd)";

// Lessons rescued when an earlier session could not save them: %1 the
// rescue folders, one a line.
inline constexpr const char* RescuedEarlier =
    "Bij een eerdere keer afsluiten kon Quillex Engels een les niet bewaren. De woorden zijn "
    "veiliggesteld in:\n\n%1\n\nIn LEESMIJ.txt in die map staat uit welke lessenmap ze kwamen en hoe "
    "je ze terugzet.";

}  // namespace qe::locktexts
