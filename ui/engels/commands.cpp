#include "ui/engels/commands.h"

#include "ui/engels/engels.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace qe {

namespace {

// The owner's context menu lists its commands and shows their tool tips,
// which tell why a command that is greyed out cannot be used.
void GiveCommandMenu(QWidget* owner)
{
    if (owner->contextMenuPolicy() == Qt::CustomContextMenu)
        return;
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(owner, &QWidget::customContextMenuRequested, owner, [owner](const QPoint& at) {
        QMenu menu(owner);
        menu.setObjectName(QStringLiteral("commandMenu"));
        menu.setToolTipsVisible(true);
        menu.addActions(owner->actions());
        menu.exec(owner->mapToGlobal(at));
    });
}

}  // namespace

QAction* AddWindowCommand(TQuillexEn& window, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, &window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // The menu lists the key beside the text, as in every other menu.
    action->setShortcutVisibleInContextMenu(true);
    for (QWidget* owner : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.osWoord)}) {
        GiveCommandMenu(owner);
        owner->addAction(action);
    }
    return action;
}

}  // namespace qe
