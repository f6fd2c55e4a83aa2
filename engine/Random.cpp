/*
 * Produces repeatable random numbers from one generator per purpose, all held in a single
 * process-wide map. Random::source creates a missing generator from the last seed and the
 * purpose's name; seedAll keeps its seed for later ones and reseeds the existing ones in place, so
 * references handed out before stay valid.
 */
#include "engine/Random.h"

#include <map>
#include <memory>
#include <mutex>

namespace engine {

void Rand48::srand48(long seed) {
    // Only the low 32 bits of the seed count: seed 1 gives the state 0x1330E.
    state_ = ((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330Eu) & kMask;
}

uint64_t Rand48::next() {
    state_ = (state_ * 0x5DEECE66Dull + 0xBull) & kMask;
    return state_;
}

long Rand48::lrand48() { return static_cast<long>(next() >> 17); }

double Rand48::drand48() { return static_cast<double>(next()) / static_cast<double>(uint64_t{1} << 48); }

int Rand48::uniform(int low, int high) {
    if (high <= low) return low;
    // Counted in 64 bits, as the full int range holds 2^32 values. For 3 to 7 the span is 5, and a
    // draw of 12 gives 3 + 12 % 5 = 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    return static_cast<int>(low + static_cast<int64_t>(static_cast<uint64_t>(lrand48()) % span));
}

namespace {

struct Sources {
    std::mutex mutex;
    long seed = 0;
    std::map<std::string, std::unique_ptr<Rand48>> byPurpose;
};

Sources& sources() {
    static Sources s;
    return s;
}

// The purpose's own seed: the board's is the plain seed so that a level designer's --seed N
// matches srand48(N); the others mix in their name.
long seedFor(long seed, const std::string& purpose) {
    if (purpose == "board") return seed;
    uint32_t h = 2166136261u;
    for (unsigned char c : purpose) h = (h ^ c) * 16777619u;
    return static_cast<long>(static_cast<uint32_t>(seed) ^ h);
}

}  // namespace

Rand48& Random::source(const std::string& purpose) {
    Sources& s = sources();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto& slot = s.byPurpose[purpose];
    if (!slot) slot = std::make_unique<Rand48>(seedFor(s.seed, purpose));
    return *slot;
}

void Random::seedAll(long seed) {
    Sources& s = sources();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.seed = seed;
    for (auto& [purpose, source] : s.byPurpose) source->srand48(seedFor(seed, purpose));
}

long Random::lastSeed() { return sources().seed; }

long boardLrand48() { return Random::source("board").lrand48(); }

}  // namespace engine
