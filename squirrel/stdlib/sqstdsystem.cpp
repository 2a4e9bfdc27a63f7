/*
 * Gives scripts access to environment variables, shell commands, the process clock, the current
 * time and calendar fields, and file removal and renaming. Script strings are converted to UTF-8,
 * or to system paths, before each C runtime call, and results come back as script values.
 */
#include "squirrel/sqstdsystem.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "registration.h"
#include "system_path.h"
#include "../utf8.h"

namespace sqstd {

namespace {

// A value that is not a string converts as empty.
std::string Utf8Argument(HSQUIRRELVM v, SQInteger idx) {
    const SQChar* s = nullptr;
    sq_getstring(v, idx, &s);
    return sq::ToUtf8(s ? s : u"");
}

SQInteger GetEnv(HSQUIRRELVM v) {
    const char* value = std::getenv(Utf8Argument(v, 2).c_str());
    // An unset variable returns nothing, so the script gets null.
    if (!value) return 0;
    const std::u16string text = sq::FromUtf8(value);
    sq_pushstring(v, text.c_str(), static_cast<SQInteger>(text.size()));
    return 1;
}

SQInteger System(HSQUIRRELVM v) {
    // The status from std::system is returned as is.
    sq_pushinteger(v, std::system(Utf8Argument(v, 2).c_str()));
    return 1;
}

SQInteger Clock(HSQUIRRELVM v) {
    // Processor time used by the program, in seconds, as a float.
    sq_pushfloat(v, static_cast<SQFloat>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC));
    return 1;
}

SQInteger Time(HSQUIRRELVM v) {
    sq_pushinteger(v, static_cast<SQInteger>(std::time(nullptr)));
    return 1;
}

std::string PathArgument(HSQUIRRELVM v, SQInteger idx) {
    const SQChar* s = nullptr;
    sq_getstring(v, idx, &s);
    return ToSystemPath(s ? s : u"");
}

SQInteger Remove(HSQUIRRELVM v) {
    // Paths pass through ToSystemPath, so backslashes act as separators.
    if (std::remove(PathArgument(v, 2).c_str()) != 0) return sq_throwerror(v, u"remove() failed");
    return 0;
}

SQInteger Rename(HSQUIRRELVM v) {
    if (std::rename(PathArgument(v, 2).c_str(), PathArgument(v, 3).c_str()) != 0) {
        return sq_throwerror(v, u"rename() failed");
    }
    return 0;
}

void SetField(HSQUIRRELVM v, const SQChar* name, SQInteger value) {
    sq_pushstring(v, name, -1);
    sq_pushinteger(v, value);
    sq_createslot(v, -3);
}

// date([time, [format]]): format 'u' for UTC, anything else local time.
SQInteger Date(HSQUIRRELVM v) {
    // The defaults are the current time and local time. The format is a character code, so date(t,
    // 'u') gives UTC fields.
    SQInteger when = static_cast<SQInteger>(std::time(nullptr));
    SQInteger format = 'l';
    // Index 1 is the receiver, so a given time makes the top greater than 1.
    if (sq_gettop(v) > 1) sq_getinteger(v, 2, &when);
    if (sq_gettop(v) > 2) sq_getinteger(v, 3, &format);
    const std::time_t t = when;
    std::tm parts{};
    // The reentrant POSIX forms fill parts; a null result throws.
    const bool ok = format == 'u' ? gmtime_r(&t, &parts) != nullptr : localtime_r(&t, &parts) != nullptr;
    if (!ok) return sq_throwerror(v, u"crt api failure");
    sq_newtable(v);
    SetField(v, u"sec", parts.tm_sec);
    SetField(v, u"min", parts.tm_min);
    SetField(v, u"hour", parts.tm_hour);
    SetField(v, u"day", parts.tm_mday);
    // month counts from 0 as tm_mon does, while day is the 1-based tm_mday and year adds 1900 to
    // tm_year.
    SetField(v, u"month", parts.tm_mon);
    SetField(v, u"year", parts.tm_year + 1900);
    SetField(v, u"wday", parts.tm_wday);
    SetField(v, u"yday", parts.tm_yday);
    return 1;
}

const SQRegFunction kSystemFunctions[] = {
    {u"getenv", GetEnv, 2, u".s"},
    {u"system", System, 2, u".s"},
    {u"clock", Clock, 1, nullptr},
    {u"time", Time, 1, nullptr},
    {u"date", Date, -1, u".nn"},
    {u"remove", Remove, 2, u".s"},
    {u"rename", Rename, 3, u".ss"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

}  // namespace sqstd

SQInteger sqstd_register_systemlib(HSQUIRRELVM v) {
    sqstd::RegisterFunctions(v, sqstd::kSystemFunctions);
    return SQ_OK;
}
