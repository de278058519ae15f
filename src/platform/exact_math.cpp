#include "platform/exact_math.hpp"

#include <cmath>
#include <limits>

// floor, ldexp, frexp, sqrt and fabs are exact in every C library, so they
// may be used; everything else is spelled out below.
namespace eng::exact {

namespace {

constexpr double nan_v = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_v = std::numeric_limits<double>::infinity();
constexpr double ln2_hi = 6.93147180369123816490e-01;  // its low bits are zero
constexpr double ln2_lo = 1.90821492927058770002e-10;
constexpr double inv_ln2 = 1.44269504088896338700e+00;

// pi/2 in three parts whose products with a modest k are exact.
constexpr double pio2_1 = 1.57079632673412561417e+00;
constexpr double pio2_2 = 6.07710050630396597660e-11;
constexpr double pio2_3 = 2.02226624879595063154e-21;
constexpr double two_over_pi = 6.36619772367581382433e-01;

// Minimax polynomials on [-pi/4, pi/4].
double kernel_sin(double x) {
    const double z = x * x;
    const double r = 8.33333333332248946124e-03 +
                     z * (-1.98412698298579493134e-04 +
                          z * (2.75573137070700676789e-06 +
                               z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
    return x + x * z * (-1.66666666666666324348e-01 + z * r);
}

double kernel_cos(double x) {
    const double z = x * x;
    const double r = z * (4.16666666666666019037e-02 +
                          z * (-1.38888888888741095749e-03 +
                               z * (2.48015872894767294178e-05 +
                                    z * (-2.75573143513906633035e-07 +
                                         z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    return 1.0 - 0.5 * z + z * r;
}

// x = k * pi/2 + r with |r| <= about pi/4; returns k mod 4. Past 2^20 * pi/2
// the reduction loses bits, but still the same bits in every build.
int reduce(double x, double& r) {
    const double k = std::floor(x * two_over_pi + 0.5);
    r = ((x - k * pio2_1) - k * pio2_2) - k * pio2_3;
    const double q = k - 4.0 * std::floor(k * 0.25);
    return static_cast<int>(q);
}

// e^r for |r| <= ln2/2, by its series to the 13th power (error below 1e-17).
double exp_small(double r) {
    double term = 1, sum = 1;
    for (int n = 1; n <= 13; ++n) {
        term = term * r / n;
        sum = sum + term;
    }
    return sum;
}

} // namespace

double sin(double x) {
    if (!std::isfinite(x)) return nan_v;
    double r;
    switch (reduce(x, r)) {
        case 0: return kernel_sin(r);
        case 1: return kernel_cos(r);
        case 2: return -kernel_sin(r);
        default: return -kernel_cos(r);
    }
}

double cos(double x) {
    if (!std::isfinite(x)) return nan_v;
    double r;
    switch (reduce(x, r)) {
        case 0: return kernel_cos(r);
        case 1: return -kernel_sin(r);
        case 2: return -kernel_cos(r);
        default: return kernel_sin(r);
    }
}

double exp(double x) {
    if (std::isnan(x)) return x;
    if (x > 709.78) return inf_v;
    if (x < -745.2) return 0;
    const double k = std::floor(x * inv_ln2 + 0.5);
    const double r = (x - k * ln2_hi) - k * ln2_lo;
    return std::ldexp(exp_small(r), static_cast<int>(k));
}

double exp2(double x) {
    if (std::isnan(x)) return x;
    if (x > 1024) return inf_v;
    if (x < -1075) return 0;
    // Whole powers come out exact.
    const double k = std::floor(x + 0.5);
    const double f = x - k;
    return std::ldexp(exp_small(f * ln2_hi + f * ln2_lo), static_cast<int>(k));
}

double log(double x) {
    if (std::isnan(x) || x < 0) return nan_v;
    if (x == 0) return -inf_v;
    if (x == inf_v) return x;
    int e = 0;
    double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= m < 1
    if (m < 0.70710678118654752440) {
        m = m * 2;
        e = e - 1;
    }
    // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.172.
    const double f = m - 1;
    const double s = f / (2 + f);
    const double z = s * s;
    double term = s, sum = 0;
    for (int n = 1; n <= 21; n += 2) {
        sum = sum + term / n;
        term = term * z;
    }
    const double k = e;
    return (k * ln2_hi + 2 * sum) + k * ln2_lo;
}

double pow(double x, double y) {
    if (y == 0) return 1;
    if (std::isnan(x) || std::isnan(y)) return nan_v;
    if (x == 1) return 1;
    const bool whole = std::floor(y) == y;
    if (x == 0) {
        if (y > 0) return 0;
        return inf_v;
    }
    if (x < 0) {
        if (!whole) return nan_v;
        const double odd = std::fabs(y) < 9007199254740992.0 && std::floor(y * 0.5) * 2 != y ? -1.0 : 1.0;
        return odd * pow(-x, y);
    }
    // Small whole powers by products, exact where the result fits.
    if (whole && std::fabs(y) <= 64) {
        double base = y > 0 ? x : 1 / x, out = 1;
        for (int n = static_cast<int>(std::fabs(y)); n > 0; n >>= 1) {
            if (n & 1) out = out * base;
            base = base * base;
        }
        return out;
    }
    return exp(y * log(x));
}

double hypot(double x, double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    if (x == inf_v || y == inf_v) return inf_v;
    if (std::isnan(x) || std::isnan(y)) return nan_v;
    const double big = x > y ? x : y;
    if (big == 0) return 0;
    // Scale by a power of two (exact) so the squares neither overflow nor vanish.
    int e = 0;
    std::frexp(big, &e);
    const double a = std::ldexp(x, -e), b = std::ldexp(y, -e);
    return std::ldexp(std::sqrt(a * a + b * b), e);
}

} // namespace eng::exact
