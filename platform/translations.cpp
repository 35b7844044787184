#include "platform/translations.h"

#include "platform/programtexts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qe {

void SetApplicationIdentity()
{
    QCoreApplication::setApplicationName(ApplicationTitle);
    QCoreApplication::setApplicationVersion(QStringLiteral(QE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.QuillexEngels"));
}

bool LoadQtTranslations(QCoreApplication& app, const QLocale& desktop)
{
    // The program itself speaks Dutch only: Qt's dialogs follow a Dutch
    // desktop, and stay in Qt's English on any other rather than mix a third
    // language into a Dutch window.
    if (desktop.language() != QLocale::Dutch)
        return false;
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace qe
