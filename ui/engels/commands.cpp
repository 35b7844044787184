#include "ui/engels/commands.h"

#include "ui/engels/engels.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QShortcut>

namespace qe {

namespace {

// The owner's command menu: its commands, with their tool tips, which tell
// why a command that is greyed out cannot be used.
void ShowCommandMenu(QWidget* owner, const QPoint& at)
{
    QMenu menu(owner);
    menu.setObjectName(QStringLiteral("commandMenu"));
    menu.setToolTipsVisible(true);
    menu.addActions(owner->actions());
    menu.exec(at);
}

// The owner's context menu lists its commands.
void GiveCommandMenu(QWidget* owner)
{
    if (owner->contextMenuPolicy() == Qt::CustomContextMenu)
        return;
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(owner, &QWidget::customContextMenuRequested, owner,
                     [owner](const QPoint& at) { ShowCommandMenu(owner, owner->mapToGlobal(at)); });
}

// From the keyboard, wherever the focus is: Shift+F10 opens the menu under
// the word field (the Menu key keeps the answer field's own menu). Without
// it a setting that has no key of its own could not be reached.
void GiveMenuKey(TQuillexEn& window)
{
    auto* key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &window);
    key->setObjectName(QStringLiteral("commandMenuKey"));
    QObject::connect(key, &QShortcut::activated, &window, [&window] {
        QWidget* word = window.osWoord;
        ShowCommandMenu(word, word->mapToGlobal(QPoint(0, word->height())));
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
    if (!window.findChild<QShortcut*>(QStringLiteral("commandMenuKey"), Qt::FindDirectChildrenOnly))
        GiveMenuKey(window);
    for (QWidget* owner : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.osWoord)}) {
        GiveCommandMenu(owner);
        owner->addAction(action);
    }
    return action;
}

}  // namespace qe
