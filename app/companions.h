// The windows and commands around the main window's fixed controls, each
// reached by its F-key and the context menu (see ui/engels/commands.h).
#pragma once

namespace qe {

class TQuillexEn;

// Adds the commands in the order of their keys; each window is built on
// first use, so none of them slows the start.
void AddCompanionCommands(TQuillexEn& mainWindow);

}  // namespace qe
