#include "ui/engels/commands.h"

#include "ui/engels/engels.h"

#include <QAction>
#include <QLabel>

namespace qe {

QAction* AddWindowCommand(TQuillexEn& window, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, &window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // The menu lists the key beside the text, as in every other menu.
    action->setShortcutVisibleInContextMenu(true);
    for (QWidget* owner : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.osWoord)}) {
        owner->setContextMenuPolicy(Qt::ActionsContextMenu);
        owner->addAction(action);
    }
    return action;
}

}  // namespace qe
