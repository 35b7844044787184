// The program's name and version as Qt reports them, and Qt's own texts in
// Dutch.
#pragma once

#include <QLocale>

class QCoreApplication;

namespace qe {

// The application name, version and desktop file name.
void SetApplicationIdentity();

// Installs Qt's Dutch translation (qtbase_nl.qm of Debian's
// qt6-translations-l10n) when the desktop's language is Dutch, so that Qt's
// print, font and message dialogs and the edit fields' context menus speak
// the program's language. Returns whether it was installed.
bool LoadQtTranslations(QCoreApplication& app, const QLocale& desktop = QLocale());

}  // namespace qe
