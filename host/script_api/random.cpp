#include <cstdint>
#include <ctime>

#include "host/script/native_class.h"
#include "host/script_api/script_classes.h"
#include "squirrel/sqstdmath.h"

namespace brelt {

namespace {

// Random holds no state: every instance and the standard library's
// rand/srand share one generator.
struct RandomObject {};

int g_randomTag;
bool g_seeded = false;

// One generator output scaled to [0, 1], rounded to single precision so
// that the largest output gives exactly 1.
float NextUnit() { return static_cast<float>(sqstd_rand() / static_cast<double>(SQSTD_RAND_MAX)); }

SQInteger Construct(HSQUIRRELVM v) {
    if (!g_seeded) {
        g_seeded = true;
        sqstd_srand(static_cast<SQUnsignedInteger>(std::time(nullptr)));
    }
    AttachNative(v, new RandomObject);
    return 0;
}

bool IsRandom(HSQUIRRELVM v) { return GetNative<RandomObject>(v, &g_randomTag) != nullptr; }

SQInteger Next(HSQUIRRELVM v) {
    if (!IsRandom(v)) return InstanceError(v);
    sq_pushinteger(v, sqstd_rand());
    return 1;
}

SQInteger NextMax(HSQUIRRELVM v) {
    if (!IsRandom(v)) return InstanceError(v);
    SQInteger max = 0;
    if (!GetIntegerArgument(v, 2, max)) return ArgumentError(v);
    sq_pushinteger(v, static_cast<SQInteger>(static_cast<double>(NextUnit()) * max));
    return 1;
}

SQInteger NextRange(HSQUIRRELVM v) {
    if (!IsRandom(v)) return InstanceError(v);
    SQInteger min = 0;
    SQInteger max = 0;
    if (!GetIntegerArgument(v, 2, min) || !GetIntegerArgument(v, 3, max)) return ArgumentError(v);
    // The span wraps as 32-bit arithmetic does.
    const auto span = static_cast<SQInteger>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
    // Far ends of the range can leave 32 bits; wrap as the integer maths would.
    const auto value = static_cast<int64_t>(static_cast<double>(NextUnit()) * span + min);
    sq_pushinteger(v, static_cast<SQInteger>(static_cast<uint32_t>(value)));
    return 1;
}

SQInteger NextReal(HSQUIRRELVM v) {
    if (!IsRandom(v)) return InstanceError(v);
    sq_pushfloat(v, NextUnit());
    return 1;
}

constexpr NativeMethod kMethods[] = {
    {u"Next", Next},
    {u"NextMax", NextMax},
    {u"NextRange", NextRange},
    {u"NextReal", NextReal},
};

}  // namespace

void RegisterRandomClass(HSQUIRRELVM v) { RegisterNativeClass(v, u"Random", &g_randomTag, Construct, kMethods); }

}  // namespace brelt
