// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exact_sums.h"
#include "fit_result.h"

#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// The fits that use the stated uncertainties u(y) of the points, and the
// line through the origin, all computed exactly: each u is a double, so each
// weight 1/u² is an exact rational, and every result is a rational in the
// data and the weights (or the root of one), rounded once.
namespace regression {

class WideSums;

enum class FitMethod { Ordinary, Weighted, York, Origin, OriginWeighted };

// The key of the method in the command line's output: ols, wls, york,
// origin, origin-wls.
std::string methodKey(FitMethod method);
// The method in Polish words, for the results.
std::string methodName(FitMethod method);
// The same, shorter, for the window's method line.
std::string methodShortName(FitMethod method);

// The weighted sums of the points added: with w = 1/u² (w = 1 for a point
// added without a weight) S = Σw, Sx = Σwx, Sy = Σwy, Sxx = Σwx², Sxy = Σwxy,
// Syy = Σwy². Taken a point at a time: the points of one u(y) share their
// weight, so their plain sums (in machine words while they fit) are weighted
// once, when the sums are settled; past groupLimit different u(y) the next
// exactLimit points are kept as they are, to be weighted one by one as exact
// rationals. Every rational of a new u(y) widens the sums' common
// denominator, so from there on (wide()) such points go into WideSums,
// double-double sums with a bound of their rounding about a line that
// follows the fit (through the origin `aboutOrigin`), and so do the points
// kept and those alone in their group: time and memory then stay a fixed
// amount a point, and the fits prove each digit they give from the bounds.
class WeightedSums {
public:
    explicit WeightedSums(bool aboutOrigin = false);
    ~WeightedSums();
    WeightedSums(WeightedSums&&) noexcept;
    WeightedSums& operator=(WeightedSums&&) noexcept;

    long long n = 0;
    // The sums of the groups added whole (add(LineSums, u)), already
    // weighted; exact() adds the points added one by one to them.
    mpq_class S, Sx, Sy, Sxx, Sxy, Syy;

    // A point with finite coordinates and its u(y) > 0.
    void add(double x, double y, double uy);
    // A point of weight 1.
    void add(double x, double y);
    // Points that share the one u(y): their plain sums, weighted once.
    void add(const LineSums& points, double uy);

    // The same over one common denominator, unreduced: sum j (S, Sx, Sy,
    // Sxx, Sxy, Syy, holding x^i y^k) is num[j] · 2^(w + i·x + k·y) / den.
    struct Exact {
        long long n = 0;
        mpz_class den = 1;
        std::array<mpz_class, 6> num;
        long w = 0, x = 0, y = 0;
    };
    Exact exact() const;

    // Whether some points went into the wide sums.
    bool wide() const { return wide_ != nullptr; }

    static constexpr std::size_t groupLimit = 1024;
    static constexpr long long exactLimit = 512;

    const WideSums& wideSums() const { return *wide_; }
    // The points of each u(y), by its bits: their plain sums, and the first
    // point (for a group of one, the point itself).
    struct Group {
        LineSums sums;
        double x = 0, y = 0;
    };
    const std::unordered_map<std::uint64_t, Group>& groups() const { return groups_; }
    // The points past the groups, each with its own u(y), weighted as
    // rationals when the sums are settled.
    struct Single {
        double x, y, uy;
    };
    const std::vector<Single>& singles() const { return singles_; }

private:
    std::unordered_map<std::uint64_t, Group> groups_; // by the bits of u(y)
    struct Slot {
        std::uint64_t key = 0; // no u(y) has the bits of 0
        Group* group = nullptr;
    };
    // Four slots a group at least: 16 to start with (most data has a few
    // u(y)), doubled as groups come.
    static constexpr int firstIndexBits = 4;
    int indexBits_ = firstIndexBits;
    std::vector<Slot> index_; // the map's nodes stay put
    std::size_t slotOf(std::uint64_t key) const;
    void growIndex();
    std::vector<Single> singles_;
    bool aboutOrigin_ = false;
    double cx_ = 0, cy_ = 0; // the first point
    std::unique_ptr<WideSums> wide_;
};

// The results of one of these fits. A and its uncertainty always; B, u(B)
// and cov(A, B) for a line with an intercept (0 through the origin). The
// absolute uncertainties come from the stated u alone; the scaled ones are
// those times sqrt(χ²/ν). An unweighted fit through the origin has no χ²:
// it gives s, the residual standard deviation, instead.
struct UncertainFit {
    FitMethod method = FitMethod::Weighted;
    long long n = 0, dof = 0; // dof: ν
    FitResult A, B, sA, sB, cov;
    std::optional<FitResult> s;                                       // unweighted only
    std::optional<FitResult> chi2, chi2PerDof, p, sAScaled, sBScaled; // weighted only
    // r for a line with an intercept (missing when the weighted y spread is
    // 0); the uncentred R² through the origin (missing when every y is 0).
    std::optional<FitResult> r, rSquared;
};

// The weighted least-squares line y = A x + B, each point weighted by
// w = 1/u(y)². Takes: the sums of n points, each added with finite x, y and
// a finite u(y) > 0. Returns (method Weighted): with Δ = S Sxx − Sx²,
// A = (S Sxy − Sx Sy)/Δ, B = (Sxx Sy − Sx Sxy)/Δ, the absolute
// uncertainties u(A) = sqrt(S/Δ) and u(B) = sqrt(Sxx/Δ) (as sA and sB, from
// the stated u alone), cov(A, B) = −Sx/Δ, χ² = Σw(y − Ax − B)²
// = Syy − A Sxy − B Sy, ν = n − 2, χ²/ν, p = P(χ²_ν ≥ χ²), the scaled
// uncertainties u·sqrt(χ²/ν), and the weighted r = (S Sxy − Sx Sy) /
// sqrt(Δ (S Syy − Sy²)) with R² = r²; no s. Exactness: each result but p is
// its exact rational (or the root of one), rounded once, half to even, to
// the double and to 18 digits, beyond the double range marked as in
// FitResult; p is rounded once by tailRounded() from the exact χ² (113-bit
// floats where their bound proves the rounding, else 50 digits).
// Failures: EInvalidOp when n < 3 (ν = 0) or Δ = 0 (every weight on one
// x); r and R² are missing when S Syy − Sy² = 0 (every y equal).
// From wide() sums every result is enclosed in a ball of 113-bit floats
// with its bound (the sums' own bounds included) and taken only when the
// whole ball rounds to one double and one set of 18 digits (p likewise at
// both ends of χ²'s ball), or at least to one double and the same 15 and 4
// digits, those the command line shows (its 18 digits then proven only that
// far); where the bounds cannot prove even that (such as a χ² of exactly
// 0), EInvalidOp with its Polish reason.
UncertainFit fitWeighted(const WeightedSums& sums);

// The line y = A x through the origin. Takes: the sums of n points, added
// with their u(y) when `weighted` (w = 1/u(y)²), else of weight 1. Returns
// A = Σwxy/Σwx² and, unweighted (method Origin), s = sqrt(Σ(y − Ax)²/ν)
// and u(A) = s/sqrt(Σx²); weighted (OriginWeighted), u(A) = 1/sqrt(Σwx²),
// χ² = Σw(y − Ax)², χ²/ν, p and the scaled u(A) (the scaled u(B) is 0);
// ν = n − 1 either way, the uncentred R² = (Σwxy)²/(Σwx² Σwy²), and B, u(B)
// and cov 0, r missing. Exactness: as fitWeighted, each result rounded once
// from its exact rational or root, p as fitWeighted's. Failures: EInvalidOp
// when n < 2 (ν = 0) or every x is 0 (Σwx² = 0); R² is missing when every
// y is 0. Wide sums as fitWeighted; kept about the origin (`aboutOrigin`),
// since sums kept about a far centre lose to the move back the digits their
// bounds would need.
UncertainFit fitThroughOrigin(const WeightedSums& sums, bool weighted);

} // namespace regression
