/*
 * Keeps one progress listener per thread: installing a listener swaps it in and returns the old
 * one, and a report reaches a listener only when one is set.
 */
#include "store/storework.h"

#include <utility>

namespace qe {

namespace {

thread_local StoreWorkListener listenerOfThread;

}  // namespace

StoreWorkListener ListenToStoreWork(StoreWorkListener listener)
{
    return std::exchange(listenerOfThread, std::move(listener));
}

void StoreWorkGoesOn(StoreWork work)
{
    if (listenerOfThread)
        listenerOfThread(work);
}

}  // namespace qe
