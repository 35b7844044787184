/*
 * Runs fontconfig's set-up (FcInit) on a separate thread, started at once.
 */
#include "platform/fontsetup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace qe {

std::jthread StartFontSetup()
{
    try {
        return std::jthread([] { FcInit(); });
    } catch (const std::system_error&) {
        // A default-made jthread is not joinable, so destroying it waits for nothing.
        return {};
    }
}

}  // namespace qe
