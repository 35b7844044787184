// Reading or writing a large level file, or one on a slow network drive, can
// take longer than a moment. The store's long loops say now and then that
// their work goes on, so that a window can stay drawn and show that the
// program is busy instead of looking frozen.
//
// One listener per thread (the thread that runs the store); without one, a
// call costs a test. The loops call at least every few megabytes or some ten
// thousand lines, so that no step of the work runs longer than about a tenth
// of a second between calls on a local disk.
#pragma once

#include <cstddef>
#include <functional>

namespace qe {

enum class StoreWork { Reading, Writing };

using StoreWorkListener = std::function<void(StoreWork)>;

// Installs `listener` for the store's work on this thread; returns the one
// it replaces (nothing when there was none).
StoreWorkListener ListenToStoreWork(StoreWorkListener listener);

// Tells this thread's listener that work goes on.
void StoreWorkGoesOn(StoreWork work);

// How much a long loop does between two calls.
inline constexpr std::size_t StoreWorkBytesPerCall = std::size_t{4} << 20;
inline constexpr std::size_t StoreWorkLinesPerCall = std::size_t{1} << 16;

}  // namespace qe
