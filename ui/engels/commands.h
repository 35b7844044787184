// Commands beyond the main window's fixed controls. Each has an F-key that
// works wherever the focus is in the main window (the answer field's editing
// keys use none of them) and an item, with its key, in the context menu of the
// window and of the word field. The companion windows add theirs in the order
// of their keys, so the menu reads F1, F2, F3, F4.
#pragma once

#include <QKeySequence>
#include <QString>

class QAction;

namespace qe {

class TQuillexEn;

// key may be empty: an item of the menu without a key (a setting to check).
// A command's tool tip shows in the menu.
QAction* AddWindowCommand(TQuillexEn& window, const QString& text, const QKeySequence& key);

}  // namespace qe
