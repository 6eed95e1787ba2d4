/*
 * Fills a table from the seed, then makes each number by subtracting two entries that stay 21
 * places apart and writing the result back over the first. Every public draw goes through Step, so
 * different kinds of draw advance one shared sequence.
 */
#include "games/racing/venue/SeededRandom.h"

#include <cstdlib>
#include <limits>

namespace Games::HorseRacing {
namespace {

constexpr int32_t kM = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeed = 161803398;
constexpr double kInverseM = 4.656612875245797e-10;

// The generator's subtractions wrap around on overflow (large seeds reach it); signed overflow
// is undefined in C++, so they are done unsigned.
int32_t WrappingSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

SeededRandom::SeededRandom(int32_t seed) {
    // The smallest int32 has no positive counterpart, so abs would overflow on it.
    const int32_t s = seed == std::numeric_limits<int32_t>::min() ? kM : std::abs(seed);
    int32_t mj = WrappingSub(kSeed, s);
    table_[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i = 1 to 54 reaches each slot from 1 to 54 once; slot 55
        // is already set.
        const int ii = (21 * i) % 55;
        table_[ii] = mk;
        mk = WrappingSub(mj, mk);
        if (mk < 0) mk += kM;
        mj = table_[ii];
    }
    for (int k = 0; k < 4; ++k)
        for (int i = 1; i < 56; ++i) {
            table_[i] = WrappingSub(table_[i], table_[1 + (i + 30) % 55]);
            if (table_[i] < 0) table_[i] += kM;
        }
    inext_ = 0;
    inextp_ = 21;
}

int32_t SeededRandom::Step() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    int32_t x = WrappingSub(table_[inext_], table_[inextp_]);
    // Keeps the result below kM, so that NextDouble stays under 1.
    if (x == kM) x = kM - 1;
    if (x < 0) x += kM;
    table_[inext_] = x;
    return x;
}

int32_t SeededRandom::Next() { return Step(); }

double SeededRandom::NextDouble() { return static_cast<double>(Step()) * kInverseM; }

int32_t SeededRandom::Next(int32_t n) { return static_cast<int32_t>(NextDouble() * n); }

int32_t SeededRandom::Next(int32_t a, int32_t b) {
    // Taken in 64 bits because b - a can exceed int32, as with -2000000000 and 2000000000.
    const int64_t range = static_cast<int64_t>(b) - a;
    return static_cast<int32_t>(a + static_cast<int64_t>(NextDouble() * static_cast<double>(range)));
}

}  // namespace Games::HorseRacing
