// One 64-bit mixer (SplitMix64's finaliser) for the engine's hash keys, its seeded choices and
// the match runner's seeds, so that a seed means the same game wherever it is used.
#pragma once

#include <cstdint>

namespace engine {

inline std::uint64_t mix(std::uint64_t z)
{
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace engine
