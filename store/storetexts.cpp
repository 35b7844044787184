/*
 * Builds the Dutch one-line messages the store writes to the error output: unreadable level files,
 * refused and failed saves, seeding problems and files left alone. Where gives the shared phrase
 * naming a file and its folder. AdviceFor maps an errno value to a reason and a next step, so
 * SaveFailed and SeedNotWritten describe the same error alike, with the platform and system error
 * texts kept in brackets.
 */
#include "store/storetexts.h"

#include "store/fileops.h"

#include <cerrno>

namespace qe::storetexts {

namespace {

std::string Where(const std::string& name, const std::string& folder)
{
    return "Het bestand " + name + " in de map " + folder;
}

struct Advice {
    std::string reason;
    std::string whatToDo;
};

Advice AdviceFor(int error)
{
    // Related errno values share one reason and one piece of advice; any value not listed, 0
    // included, falls to the general "er ging iets mis" and "Probeer het opnieuw".
    switch (error) {
    case EACCES:
    case EPERM:
        return {"je hebt daar geen schrijfrechten",
                "Vraag je docent of de beheerder om schrijfrechten, of kopieer de lessen naar een "
                "eigen map"};
    case EROFS:
        return {"de schijf is alleen-lezen",
                "Zet de lessen op een schijf waarop je mag schrijven (bij een USB-stick: kijk of "
                "hij tegen schrijven beveiligd is)"};
    case ENOSPC:
    case EDQUOT:
        return {"de schijf is vol", "Maak ruimte vrij op de schijf en probeer het opnieuw"};
    case EBUSY:
    case ETXTBSY:
        return {"het bestand is in gebruik",
                "Sluit het andere programma dat het bestand gebruikt en probeer het opnieuw"};
    case EISDIR:
    case EINVAL:
    case ENOTDIR:
    // EEXIST is grouped with the cases where something stands in the way of the name.
    case EEXIST:
        return {"er staat een map of een ander bijzonder bestand in de weg",
                "Hernoem of verwijder wat daar in de weg staat en probeer het opnieuw"};
    case EIO:
        return {"de schijf meldt een fout",
                "Controleer de schijf of de verbinding met de netwerkmap en probeer het opnieuw"};
    case ENOTSUP:
    case ENOSYS:
        return {"de schijf of netwerkmap kan dit niet",
                "Kopieer de lessen naar een andere map of schijf, of vraag de beheerder om hulp"};
    case ENOTCONN:
    case ETIMEDOUT:
    case ESTALE:
    case ECONNABORTED:
    case ECONNRESET:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
        return {"de verbinding met de netwerkmap is weggevallen",
                "Controleer de netwerkverbinding en probeer het opnieuw"};
    case ENAMETOOLONG:
        return {"de naam is te lang voor deze schijf",
                "Zet de lessen in een map met een kortere naam of op een andere schijf"};
    default:
        return {"er ging iets mis", "Probeer het opnieuw"};
    }
}

}  // namespace

std::string UnreadableLevel(const std::string& name, const std::string& folder,
                            const std::string& reason)
{
    return Where(name, folder) + " kan niet gelezen worden: " + reason +
           ". Dit level blijft leeg en het bestand wordt niet overschreven";
}

std::string ReasonOfError(int error)
{
    switch (error) {
    // Callers pass 0 for a level that is not a regular file; a few common errors get a plain Dutch
    // reason, and any other error gets the system's own text.
    case 0:
        return "het is geen gewoon bestand (maar bijvoorbeeld een map of een pijp)";
    case EACCES:
    case EPERM:
        return "je hebt geen leesrechten";
    case ENOMEM:
        return "het is te groot om te lezen";
    case EIO:
        return "de schijf meldt een leesfout";
    default:
        return SystemErrorText(error);
    }
}

std::string ReasonTwoNames(const std::string& otherName)
{
    return "er is ook een bestand " + otherName +
           " voor hetzelfde level; hernoem of verwijder een van de twee";
}

std::string ReasonTooLarge(unsigned long long limitBytes)
{
    // The limit is shown in whole megabytes rounded down: 67108864 bytes gives 64, and a limit
    // under 1 MB would show 0.
    return "het is groter dan " + std::to_string(limitBytes >> 20) +
           " MB, meer dan een woordenlijst ooit nodig heeft; het programma leest het daarom niet";
}

std::string ReasonLineTooLong(std::size_t limitBytes)
{
    return "er staat een regel in van meer dan " + std::to_string(limitBytes) +
           " tekens, langer dan een woord ooit is; het is waarschijnlijk geen woordenlijst";
}

std::string SaveRefusedForProtected(const std::string& name, const std::string& folder)
{
    return Where(name, folder) +
           " kan niet gelezen worden; om de woorden daarin niet te overschrijven wordt de les "
           "niet opgeslagen. Je nieuwe woorden blijven bewaard zolang het programma open is";
}

std::string SaveFailed(const std::string& name, const std::string& folder, int error,
                       const std::string& platformText)
{
    const Advice advice = AdviceFor(error);
    // The bracketed part is the platform text, followed by the system's text after a colon for a
    // nonzero error; with error 0 there is no colon and the advice is the general one.
    std::string english = platformText;
    if (error)
        english += ": " + SystemErrorText(error);
    return Where(name, folder) + " kan niet worden opgeslagen: " + advice.reason + " (" + english +
           "). " + advice.whatToDo + ". Je woorden blijven bewaard zolang het programma open is";
}

std::string SaveStepFailed(SaveStep step, const std::string& name, const std::string& folder, int error)
{
    // Where bytes were being written, a full disk or an I/O error is a write error.
    const bool full = error == ENOSPC || error == EDQUOT || error == EIO || error == EFBIG;
    // Example: NewFile with ENOSPC reads as "Stream write error", while NewFile with EACCES reads
    // as "Cannot create file <name>".
    bool writing = false;
    switch (step) {
    case SaveStep::NewFile:
    case SaveStep::Journal:
    case SaveStep::FolderSync:
        writing = full;
        break;
    // A rewrite puts bytes into an existing file, so any error there is reported as a write error.
    case SaveStep::Rewrite:
        writing = true;
        break;
    // These steps always give the "Cannot create file" text, whatever the error.
    case SaveStep::CheckWritable:
    case SaveStep::Rename:
    case SaveStep::StateJournal:
    case SaveStep::Finish:
        break;
    }
    return SaveFailed(name, folder, error, writing ? std::string("Stream write error") : "Cannot create file " + name);
}

std::string KeepsChanging(const std::string& folder)
{
    // Names the folder rather than a file, since the whole lesson stays unsaved.
    return "De les in de map " + folder +
           " wordt steeds door een ander programma veranderd en is daarom niet opgeslagen. Sluit "
           "dat programma en probeer het opnieuw. Je woorden blijven bewaard zolang het programma open is";
}

std::string FolderSyncUnsupported(const std::string& folder, int error)
{
    // Tells the user the save still goes on; it names only the folder and the system's error text.
    return "De map " + folder + " kan de namen van de bestanden niet apart naar de schijf wegschrijven (" +
           SystemErrorText(error) + "); het bewaren gaat door zoals het bestandssysteem het doet";
}

std::string LeftAlone(const std::string& name, const std::string& folder)
{
    // Says the file keeps its place and may be removed by hand; it names only the file and the
    // folder.
    return "In de map " + folder + " staat " + name +
           ", met een naam die het programma voor tijdelijke bestanden gebruikt, maar het is niet "
           "van het programma of niet te gebruiken. Het blijft onaangeroerd; verwijder het als je "
           "weet dat het niet nodig is";
}

std::string SeedUnreadable(int lesson, const std::string& path, const std::string& reason)
{
    return "Les " + std::to_string(lesson) + " wordt niet in de lessenmap gezet: " + path +
           " kan niet gebruikt worden: " + reason;
}

std::string SeedNotWritten(int lesson, const std::string& name, const std::string& folder, int error)
{
    // Uses only the reason from AdviceFor, not its advice, followed by the system's error text in
    // brackets.
    return "Les " + std::to_string(lesson) + " kon niet in de lessenmap worden gezet. " + Where(name, folder) +
           " kan niet worden geschreven: " + AdviceFor(error).reason + " (" + SystemErrorText(error) + ")";
}

}  // namespace qe::storetexts
