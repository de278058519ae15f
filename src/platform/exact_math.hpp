#pragma once
// The few library functions whose results differ between C libraries, done
// here with additions, products, divisions, square roots and exact scalings
// only, so every build (native, WebAssembly, the server) gets the same bits
// and a replay plays out the same everywhere. Accurate to about one unit in
// the last place of a double; the float forms round that once.
namespace eng::exact {

double sin(double x);
double cos(double x);
double exp(double x);
double exp2(double x);
double log(double x);
// x to the power y: x > 0, or x < 0 with a whole y, or x == 0; else NaN.
double pow(double x, double y);
double hypot(double x, double y);

inline float sin(float x) { return static_cast<float>(sin(static_cast<double>(x))); }
inline float cos(float x) { return static_cast<float>(cos(static_cast<double>(x))); }
inline float exp(float x) { return static_cast<float>(exp(static_cast<double>(x))); }
inline float exp2(float x) { return static_cast<float>(exp2(static_cast<double>(x))); }
inline float log(float x) { return static_cast<float>(log(static_cast<double>(x))); }
inline float pow(float x, float y) { return static_cast<float>(pow(static_cast<double>(x), static_cast<double>(y))); }
inline float hypot(float x, float y) { return static_cast<float>(hypot(static_cast<double>(x), static_cast<double>(y))); }

} // namespace eng::exact
