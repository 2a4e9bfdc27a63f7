/*
 * Binds the Timer script class: each instance owns a timer made when its native object is
 * constructed. Every method forwards to that timer through the Call template. Call either runs a
 * void operation or pushes the operation's result as one integer.
 */
#include "host/script/native_class.h"
#include "host/script_api/script_classes.h"
#include "vell/ref.h"
#include "vell/timing.h"

namespace brelt {

namespace {

struct TimerObject {
    // If CreateTimer gives null, ThisTimer returns null as well and every method raises an
    // instance error.
    vell::Ref<vell::ITimer> timer = vell::Ref<vell::ITimer>::Adopt(vell::CreateTimer());
};

int g_timerTag;

vell::ITimer* ThisTimer(HSQUIRRELVM v) {
    TimerObject* object = GetNative<TimerObject>(v, &g_timerTag);
    return object ? object->timer.Get() : nullptr;
}

SQInteger Construct(HSQUIRRELVM v) {
    AttachNative(v, new TimerObject);
    return 0;
}

template <class Result, Result (vell::ITimer::*kOperation)()>
SQInteger Call(HSQUIRRELVM v) {
    vell::ITimer* timer = ThisTimer(v);
    if (!timer) return InstanceError(v);
    // Void operations return no value to the script.
    if constexpr (std::is_void_v<Result>) {
        (timer->*kOperation)();
        return 0;
    } else {
        // Others push one integer, with a bool as 0 or 1.
        sq_pushinteger(v, static_cast<SQInteger>((timer->*kOperation)()));
        return 1;
    }
}

constexpr NativeMethod kMethods[] = {
    {u"GetTime", Call<uint32_t, &vell::ITimer::GetTime>},
    {u"IsPaused", Call<bool, &vell::ITimer::IsPaused>},
    {u"Reset", Call<void, &vell::ITimer::Reset>},
    {u"Pause", Call<void, &vell::ITimer::Pause>},
    {u"Restart", Call<void, &vell::ITimer::Restart>},
};

}  // namespace

void RegisterTimerClass(HSQUIRRELVM v) { RegisterNativeClass(v, u"Timer", &g_timerTag, Construct, kMethods); }

}  // namespace brelt
