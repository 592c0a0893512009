// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <memory>
#include <optional>

// The exact sums of the least-squares fit, taken a point at a time, so that
// a file of any length is fitted in bounded memory.
namespace regression {

// The sums as integers: x_i = X_i · 2^xScale, y_i = Y_i · 2^yScale.
struct BigSums {
    mpz_class n, SX, SY, SXX, SXY, SYY;
    long xScale = 0, yScale = 0;
};

// v / 2^scale, for a scale at or below that of v's lowest bit.
mpz_class integerAt(double v, long scale);

// q · 2^power, exactly: an integer sum at its scale as the rational it is.
mpq_class timesTwoTo(mpq_class q, long power);

// n, Σx, Σy, Σx², Σxy and Σy² of the points added, exactly. Takes: points one
// at a time, each with finite coordinates (not checked here). Returns: the
// sums as integers with one power-of-two scale for each column (exact()), and
// the count. Exactness: every double is an integer times a power of two, so
// with X = x / 2^ex and Y = y / 2^ey, ex and ey the exponents of the lowest
// bit any value of the column has, the sums are sums of integers and nothing
// is rounded. They are kept in fixed-width words while every value of a
// column spans at most 127 bits of its scale (lowered, and the sums shifted,
// when a value with a lower bit arrives), and in GMP integers from the first
// point on which a column spans more, so any number of points is summed in
// bounded memory. Failures: none but the memory GMP needs.
class LineSums {
public:
    LineSums();
    ~LineSums();
    LineSums(LineSums&&) noexcept;
    LineSums& operator=(LineSums&&) noexcept;

    // A point with finite coordinates.
    void add(double x, double y);
    std::int64_t count() const { return n_; }

    // The sums as GMP integers, with the scales of x and y.
    BigSums exact() const;

    // The integers that the fit's results are quotients of, worked out
    // exactly and each given as a double-double hi + lo within 2^-105 of
    // |its value|: n, Σx², n Cxx, n Cxy, n Cyy (C the centred sums),
    // R = n Cxx · n Cyy − (n Cxy)² and Σy n Cxx − n Cxy Σx, in the scales of
    // exact(). nullopt where the sums are GMP integers, or Cxx, Cyy or R is
    // 0. For fits that prove their rounding from these and work exactly
    // only where they cannot.
    struct NearValue {
        double hi, lo;
    };
    struct Near {
        double n;
        NearValue SXX, Nxx, Nxy, Nyy, R, interceptPart;
        long xScale, yScale;
    };
    std::optional<Near> near() const;

    // Two words, least significant first (kept as words: a 128-bit type is
    // copied through vector registers, which stalls on the word stores).
    struct Piece {
        std::uint64_t low = 0, high = 0;
    };

private:
    // A column's scale: the exponent of its lowest bit so far (none before
    // its first value that is not 0), and one beyond its highest bit.
    struct Column {
        bool any = false;
        long scale = 0;
        long top = 0;
    };
    // Two's complement words, least significant first.
    using Sum = std::uint64_t[3];    // Σx, Σy: below n · 2^127
    using Square = std::uint64_t[5]; // Σx², Σxy, Σy²: below n · 2^254

    // What the points added since the last fold add to the words: each
    // 64-bit piece of a value or product summed at its word's place, with
    // no carry between places (for those who subtract, apart), so that a
    // point costs a few independent adds. Each place grows by less than
    // 3 · 2^64 a point, so folding every 2^32 points keeps it in 128 bits.
    struct Deferred {
        Piece x[2][2]{}, y[2][2]{}; // [subtracted][place]
        Piece xx[4]{}, yy[4]{};
        Piece xy[2][4]{};
    };
    static constexpr std::int64_t foldEvery = std::int64_t{1} << 32;

    bool fits(const Column& c, long scale, long top) const;
    void rescale(int column, long by);
    void spill();
    // The deferred pieces added to the words, and cleared.
    void fold();
    static void foldInto(const Deferred& d, Sum& sx, Sum& sy, Square& sxx, Square& sxy,
                         Square& syy);
    // The words with the deferred pieces added, the sums left as they are.
    struct Folded {
        Sum sx, sy;
        Square sxx, sxy, syy;
    };
    Folded folded() const;

    std::int64_t n_ = 0;
    Column x_, y_;
    Sum sx_{}, sy_{};
    Square sxx_{}, sxy_{}, syy_{};
    Deferred deferred_;
    bool deferredAny_ = false;     // a point added since the last fold
    std::unique_ptr<BigSums> big_; // once a column spans more than the words hold
};

} // namespace regression
