#include "store/levelfile.h"

#include "store/storework.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qe {

LevelList ParseLevelText(std::string_view bytes)
{
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);

    // One allocation for the list in the usual case (LF or CR LF ends).
    LevelList entries;
    entries.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);

    // The next CR and the next LF at or after `start`, each searched again
    // only once passed, so that a file without one of them stays linear.
    constexpr auto none = std::string_view::npos;
    std::size_t nextCr = bytes.find('\r');
    std::size_t nextLf = bytes.find('\n');
    std::size_t start = 0;
    while (start < bytes.size()) {
        if (nextCr != none && nextCr < start)
            nextCr = bytes.find('\r', start);
        if (nextLf != none && nextLf < start)
            nextLf = bytes.find('\n', start);
        const std::size_t end = std::min(nextCr, nextLf);
        if (end == none) {
            entries.emplace_back(bytes.substr(start));
            break;
        }
        entries.emplace_back(bytes.substr(start, end - start));
        if (entries.size() % StoreWorkLinesPerCall == 0)
            StoreWorkGoesOn(StoreWork::Reading);
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return entries;
}

namespace {

// The bytes of `text` that are CR, LF or NUL. One pass, sixteen bytes at a
// time where the processor has SSE2 (every x86-64 does): a save makes it
// over every level it writes, and a lesson may run to megabytes.
std::size_t LineBreakBytes(std::string_view text)
{
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    while (at + 16 <= text.size()) {
        // Byte counters of 8 bits each: summed before 255 blocks can overflow them.
        __m128i counters = zero;
        const std::size_t blocks = std::min<std::size_t>(255, (text.size() - at) / 16);
        for (std::size_t block = 0; block < blocks; ++block, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                             _mm_cmpeq_epi8(bytes, zero));
            counters = _mm_sub_epi8(counters, hit);  // a hit is -1
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; at < text.size(); ++at)
        count += text[at] == '\r' || text[at] == '\n' || text[at] == '\0';
    return count;
}

}  // namespace

bool ReadsBackAsList(const LevelList& entries, std::string_view text)
{
    // The format puts two of them after each entry; any more come from entries.
    return LineBreakBytes(text) == 2 * entries.size();
}

std::string FormatLevelText(const LevelList& entries)
{
    std::size_t size = 0;
    for (const auto& entry : entries)
        size += entry.size() + 2;
    std::string text;
    text.reserve(size);
    std::size_t lines = 0;
    for (const auto& entry : entries) {
        text.append(entry).append("\r\n");
        if (++lines % StoreWorkLinesPerCall == 0)
            StoreWorkGoesOn(StoreWork::Writing);
    }
    return text;
}

}  // namespace qe
