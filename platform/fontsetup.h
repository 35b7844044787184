// Fontconfig's set-up, done on another core while the program starts.
#pragma once

#include <thread>

namespace qe {

// The first font the program asks for makes fontconfig read its
// configuration (some sixty files) and its font caches, several milliseconds
// of the start. Started before the application object is made, that work
// goes on beside it on another core, and Qt's font database later finds
// fontconfig ready (fontconfig sets itself up once, whichever thread asks).
// The thread ends with that work; destroying it waits for the end. Without a
// thread to be had, the fonts are set up as before, when first asked for.
[[nodiscard]] std::jthread StartFontSetup();

}  // namespace qe
