// The game's own elementary functions: close to the C library's, exact
// where the value is exact, and sane at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/exact_math.hpp"

namespace {

namespace ex = eng::exact;

// Falls back to the absolute error when the wanted value is 0, where the division would give
// infinity or NaN. For got 1.001 and want 1 it gives about 0.001.
double rel_err(double got, double want) {
    if (want == 0) return std::fabs(got);
    return std::fabs(got - want) / std::fabs(want);
}

TEST(exact_math, close_to_the_c_library_over_a_sweep) {
    double worst_sin = 0, worst_exp = 0, worst_log = 0, worst_pow = 0, worst_hyp = 0;
    // The ends are 20000 * 0.00157 = 31.4, about five full turns each way, so the sweep covers
    // argument reduction as well as small angles.
    for (int i = -20000; i <= 20000; ++i) {
        const double x = i * 0.00157;  // about -31..31
        // sin and cos: absolute error, as values pass through zero
        worst_sin = std::max(worst_sin, std::fabs(ex::sin(x) - std::sin(x)));
        worst_sin = std::max(worst_sin, std::fabs(ex::cos(x) - std::cos(x)));
        worst_exp = std::max(worst_exp, rel_err(ex::exp(x), std::exp(x)));
        worst_exp = std::max(worst_exp, rel_err(ex::exp2(x), std::exp2(x)));
        // log and pow with a fractional exponent need a positive base. The offset keeps p at 0.001
        // when i is 0.
        const double p = std::fabs(x) + 1e-3;
        // Absolute error here too, because log passes through zero at p = 1 and a relative error
        // would blow up there.
        worst_log = std::max(worst_log, std::fabs(ex::log(p) - std::log(p)));
        worst_pow = std::max(worst_pow, rel_err(ex::pow(p, 1.7), std::pow(p, 1.7)));
        worst_pow = std::max(worst_pow, rel_err(ex::pow(p, -0.31), std::pow(p, -0.31)));
        worst_hyp = std::max(worst_hyp, rel_err(ex::hypot(x, 0.37 * i), std::hypot(x, 0.37 * i)));
    }
    EXPECT_LT(worst_sin, 1e-15);
    EXPECT_LT(worst_exp, 1e-14);
    EXPECT_LT(worst_log, 1e-15);
    EXPECT_LT(worst_pow, 1e-13);
    EXPECT_LT(worst_hyp, 1e-15);
}

TEST(exact_math, exact_values_stay_exact) {
    struct row { double got, want; } rows[] = {
        {ex::sin(0.0), 0},          {ex::cos(0.0), 1},        {ex::exp(0.0), 1},
        {ex::exp2(10.0), 1024},     {ex::exp2(-3.0), 0.125},  {ex::log(1.0), 0},
        {ex::pow(2.0, 10.0), 1024}, {ex::pow(-2.0, 3.0), -8}, {ex::pow(5.0, 0.0), 1},
        {ex::pow(0.0, 2.0), 0},     {ex::hypot(3.0, 4.0), 5}, {ex::hypot(-5.0, 12.0), 13},
    };
    // Compared with ==, so a result one rounding step away fails.
    for (const row& r : rows) EXPECT_EQ(r.got, r.want);
    EXPECT_EQ(ex::exp2(1.0f), 2.0f);
    EXPECT_EQ(ex::hypot(3.0f, 4.0f), 5.0f);
}

TEST(exact_math, edges_give_the_usual_answers) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(ex::sin(inf)));
    EXPECT_TRUE(std::isnan(ex::cos(std::nan(""))));
    EXPECT_TRUE(std::isnan(ex::log(-1.0)));
    EXPECT_EQ(ex::log(0.0), -inf);
    EXPECT_EQ(ex::exp(1000.0), inf);
    EXPECT_EQ(ex::exp(-1000.0), 0);
    EXPECT_TRUE(std::isnan(ex::pow(-2.0, 0.5)));
    // An infinite side wins over a NaN one, as in the C library's hypot.
    EXPECT_EQ(ex::hypot(inf, std::nan("")), inf);
    // Squaring 1e300 overflows a double and squaring 1e-300 underflows to 0, so a plain sqrt(x*x +
    // y*y) would give infinity here and 0 on the next line.
    EXPECT_EQ(ex::hypot(1e300, 1e300), std::hypot(1e300, 1e300));
    EXPECT_EQ(ex::hypot(1e-300, 1e-300), std::hypot(1e-300, 1e-300));
    // Huge angles reduce to something bounded rather than garbage.
    EXPECT_LE(std::fabs(ex::sin(1e12)), 1.0);
}

} // namespace
