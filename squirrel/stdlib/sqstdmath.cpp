/*
 * Registers the math library: wrappers that read number arguments, call the C math function and
 * push the result, plus integer abs, the seeded random generator and the RAND_MAX and PI
 * constants. Unary and Binary are templates over a function pointer, so each table entry
 * instantiates its own wrapper. The small named functions give each overloaded std function a
 * single address the template can take.
 */
#include "squirrel/sqstdmath.h"

#include <cmath>

#include "random.h"
#include "registration.h"

namespace sqstd {

namespace {

// Computed in double precision and rounded to float, as 2.2 did.
template <double (*F)(double)>
SQInteger Unary(HSQUIRRELVM v) {
    SQFloat x = 0;
    sq_getfloat(v, 2, &x);
    sq_pushfloat(v, static_cast<SQFloat>(F(x)));
    return 1;
}

// Arguments 2 and 3 are passed in order, so atan2(y, x) gets y first.
template <double (*F)(double, double)>
SQInteger Binary(HSQUIRRELVM v) {
    SQFloat x = 0;
    SQFloat y = 0;
    sq_getfloat(v, 2, &x);
    sq_getfloat(v, 3, &y);
    sq_pushfloat(v, static_cast<SQFloat>(F(x, y)));
    return 1;
}

double Sqrt(double x) { return std::sqrt(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Tan(double x) { return std::tan(x); }
double Atan(double x) { return std::atan(x); }
double Atan2(double y, double x) { return std::atan2(y, x); }
double Pow(double x, double y) { return std::pow(x, y); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Exp(double x) { return std::exp(x); }
double Fabs(double x) { return std::fabs(x); }

// Integer absolute value; the most negative integer stays itself, as in two's complement.
SQInteger Abs(HSQUIRRELVM v) {
    SQInteger x = 0;
    sq_getinteger(v, 2, &x);
    // Negates in unsigned arithmetic, where wrapping is defined, so -5 gives 5 and the most
    // negative value comes back unchanged instead of overflowing.
    const uint32_t magnitude = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
    sq_pushinteger(v, static_cast<SQInteger>(magnitude));
    return 1;
}

SQInteger SeedRandom(HSQUIRRELVM v) {
    SQInteger seed = 0;
    sq_getinteger(v, 2, &seed);
    // The seed is truncated to its low 32 bits.
    sqstd::Srand(static_cast<uint32_t>(seed));
    return 0;
}

SQInteger NextRandom(HSQUIRRELVM v) {
    sq_pushinteger(v, sqstd::Rand());
    return 1;
}

// rand has only this as a parameter and no type mask.
const SQRegFunction kMathFunctions[] = {
    {u"sqrt", Unary<Sqrt>, 2, u".n"},
    {u"sin", Unary<Sin>, 2, u".n"},
    {u"cos", Unary<Cos>, 2, u".n"},
    {u"asin", Unary<Asin>, 2, u".n"},
    {u"acos", Unary<Acos>, 2, u".n"},
    {u"log", Unary<Log>, 2, u".n"},
    {u"log10", Unary<Log10>, 2, u".n"},
    {u"tan", Unary<Tan>, 2, u".n"},
    {u"atan", Unary<Atan>, 2, u".n"},
    {u"atan2", Binary<Atan2>, 3, u".nn"},
    {u"pow", Binary<Pow>, 3, u".nn"},
    {u"floor", Unary<Floor>, 2, u".n"},
    {u"ceil", Unary<Ceil>, 2, u".n"},
    {u"exp", Unary<Exp>, 2, u".n"},
    {u"srand", SeedRandom, 2, u".n"},
    {u"rand", NextRandom, 1, nullptr},
    {u"fabs", Unary<Fabs>, 2, u".n"},
    {u"abs", Abs, 2, u".n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

}  // namespace sqstd

// Adds to the table on top of the stack; each slot uses -3 because the key and value sit above the
// table.
SQRESULT sqstd_register_mathlib(HSQUIRRELVM v) {
    sqstd::RegisterFunctions(v, sqstd::kMathFunctions);
    sq_pushstring(v, u"RAND_MAX", -1);
    sq_pushinteger(v, SQSTD_RAND_MAX);
    sq_createslot(v, -3);
    sq_pushstring(v, u"PI", -1);
    sq_pushfloat(v, static_cast<SQFloat>(3.14159265358979323846));
    sq_createslot(v, -3);
    return SQ_OK;
}

SQInteger sqstd_rand(void) { return sqstd::Rand(); }

void sqstd_srand(SQUnsignedInteger seed) { sqstd::Srand(seed); }
