/*
 * Builds the manual dialog. It registers the compiled-in manuals, picks the Dutch or English
 * Markdown by the locale's language, and shows it in a margin-free text browser whose links open
 * externally.
 */
#include "ui/help/helpwindow.h"

#include "ui/windowtexts.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

// Q_INIT_RESOURCE works only outside every namespace.
static void LoadManuals()
{
    Q_INIT_RESOURCE(manuals);
}

namespace qe {

HelpWindow::HelpWindow(const QLocale& locale, QWidget* parent) : QDialog(parent)
{
    LoadManuals();
    const bool dutch = locale.language() == QLocale::Dutch;
    setObjectName(QStringLiteral("Handleiding"));
    setWindowTitle(dutch ? qe::HelpTitleDutch : qe::HelpTitleEnglish);

    text_ = new QTextBrowser(this);
    text_->setOpenExternalLinks(true);
    text_->setAccessibleName(windowTitle());
    QFile manual(dutch ? QStringLiteral(":/manuals/handleiding.md") : QStringLiteral(":/manuals/manual.md"));
    // If the resource cannot be opened, the browser stays empty and no message is shown.
    if (manual.open(QIODevice::ReadOnly))
        text_->setMarkdown(QString::fromUtf8(manual.readAll()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    resize(640, 560);
}

}  // namespace qe
