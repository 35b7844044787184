#include "platform/commandline.h"

#include "platform/programtexts.h"
#include "platform/translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qe {

namespace {

QString Description(bool dutch)
{
    return dutch ? QString(qe::HelpDescriptionDutch) : QString(qe::HelpDescriptionEnglish);
}

// The options' descriptions are translated when they are added, so the
// parser is made again once the translation is in.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Parser() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        // Qt's own -reverse or -platform are words, not bundles of letters:
        // "-reverse" must not read as -v.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    }
};

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    bool wantsHelp = false;
    {
        Parser asked;
        (void)asked.parser.parse(arguments);  // unknown arguments are ignored, not an error
        wantsHelp = asked.parser.isSet(asked.help) || asked.parser.isSet(QStringLiteral("help-all"));
        if (!wantsHelp && !asked.parser.isSet(asked.version))
            return std::nullopt;
    }

    // A core application only: the answer needs no display. Its first
    // argument is the name the help shows in its usage line.
    int coreArgc = 1;
    char name[] = "quillex-engels";
    char* coreArgv[] = {name, nullptr};
    QCoreApplication core(coreArgc, coreArgv);
    SetApplicationIdentity();
    const bool dutch = LoadQtTranslations(core);
    Parser answering;
    answering.parser.setApplicationDescription(Description(dutch));
    const QString answer = wantsHelp ? answering.parser.helpText()
                                     : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                                    QCoreApplication::applicationVersion());
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

std::optional<int> RefuseWithoutDisplay(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return std::nullopt;
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("QT_QPA_PLATFORM")) {
        const QString platform = QString::fromLocal8Bit(std::getenv("QT_QPA_PLATFORM"));
        if (!platform.startsWith(QLatin1String("xcb")) && !platform.startsWith(QLatin1String("wayland")))
            return std::nullopt;
    }
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return std::nullopt;
    const bool dutch = QLocale::system().language() == QLocale::Dutch;
    const QString line = dutch ? qe::NoDisplayDutch : qe::NoDisplayEnglish;
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    return 1;
}

}  // namespace qe
