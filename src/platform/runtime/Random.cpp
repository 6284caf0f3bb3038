// Random: xorshift128 seeded through a multiplicative spread of the seed over the four words.
#include "platform/runtime/Random.h"

#include <array>

#include "platform/reflect/Reflect.h"

namespace slg::platform {

namespace {
std::array<uint32_t, 4>& State() {
    static std::array<uint32_t, 4> state{123456789u, 362436069u, 521288629u, 88675123u};
    return state;
}
}  // namespace

void Random::InitState(int32_t seed) {
    auto& s = State();
    s[0] = static_cast<uint32_t>(seed);
    // The same spread of one seed over the words as the engine's generator, so no word stays zero.
    for (size_t i = 1; i < s.size(); ++i) s[i] = s[i - 1] * 1812433253u + 1u;
}

uint32_t Random::Next() {
    auto& s = State();
    uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(Next() % span));
}

float Random::value() {
    return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

void RegisterRandom() {
    Reflect::Class<Random>("Random")
        .StaticMethod("InitState", &Random::InitState)
        .StaticMethod("Range", [](int32_t lo, int32_t hi) { return Random::Range(lo, hi); })
        .StaticMethod("Range", [](float lo, float hi) { return Random::Range(lo, hi); })
        .StaticProperty("value", &Random::value);
}

}  // namespace slg::platform
