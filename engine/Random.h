// Random: seedable random sources, one per purpose, so that a seed replays a play exactly.
//
// `Rand48` is the 48-bit linear congruential generator of the C library's drand48 family,
// kept as an object so that its state is ours: the board draws from it with `lrand48`.
// `Random::source("board")` hands out the process-wide source of a purpose; `Random::seedAll`
// seeds every purpose from one number.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// ---- Types ----------------------------------------------------------------------------------

// Same sequence as srand48/lrand48/drand48 for the same seed.
class Rand48 {
public:
    explicit Rand48(long seed = 0) { srand48(seed); }

    // Seeds as srand48 does: the high 32 bits of the state from `seed`, the low 16 bits 0x330E.
    void srand48(long seed);
    // Next value in [0, 2^31).
    long lrand48();
    // Next value in [0, 1).
    double drand48();
    // Next value in the closed range [low, high]; low when high < low.
    int uniform(int low, int high);

    uint64_t state() const { return state_; }
    void setState(uint64_t state) { state_ = state & kMask; }

private:
    static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
    uint64_t next();
    uint64_t state_ = 0;
};

// ---- Process-wide sources -------------------------------------------------------------------

class Random {
public:
    // The source for `purpose` ("board", "session", "meta", ...), created on first use seeded
    // from the last seedAll (0 before any). Valid for the whole process.
    static Rand48& source(const std::string& purpose);
    // Seeds every source, present and future, from `seed` and the purpose's name.
    static void seedAll(long seed);
    static long lastSeed();
};

// The board's draws: `lrand48()` of the "board" source.
long boardLrand48();

}  // namespace engine
