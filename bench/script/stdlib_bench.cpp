// Times the standard library's format, regexp search and blob streams
// against the Lua 5.4 equivalents. Each NAME.nut returns, and each NAME.lua
// prints, the seconds its measured loop took.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "squirrel/sqstdaux.h"
#include "squirrel/sqstdblob.h"
#include "squirrel/sqstdio.h"
#include "squirrel/sqstdmath.h"
#include "squirrel/sqstdstring.h"
#include "squirrel/sqstdsystem.h"
#include "squirrel/squirrel.h"

namespace {

// Discards script print output.
void Print(HSQUIRRELVM, const SQChar*, ...) {}

double RunSquirrel(const std::string& path) {
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, Print);
    // The root table sits on the stack while the libraries below are registered into it.
    sq_pushroottable(v);
    sqstd_register_bloblib(v);
    sqstd_register_iolib(v);
    sqstd_register_mathlib(v);
    sqstd_register_stringlib(v);
    sqstd_register_systemlib(v);
    sqstd_seterrorhandlers(v);
    const std::u16string name(path.begin(), path.end());
    double seconds = -1;
    // Each script measures and returns its own loop time, so setup and compilation are outside the
    // figure. Any failure leaves seconds at -1.
    if (SQ_SUCCEEDED(sqstd_loadfile(v, name.c_str(), SQTrue))) {
        sq_pushroottable(v);
        SQFloat result = -1;
        // With a return value requested, the script's result is pushed and read back as a float.
        if (SQ_SUCCEEDED(sq_call(v, 1, SQTrue, SQTrue)) && SQ_SUCCEEDED(sq_getfloat(v, -1, &result))) seconds = result;
    }
    sq_close(v);
    return seconds;
}

double RunLua(const std::string& path) {
    const std::string command = "lua5.4 " + path;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    double seconds = -1;
    // Reads the first number Lua prints. A missing or unreadable number gives -1.
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    pclose(pipe);
    return seconds;
}

}  // namespace

int main() {
    const char* names[] = {"format_mixed", "regexp_search", "regexp_words", "blob_ints"};
    std::printf("%-14s %12s %12s %8s\n", "benchmark", "squirrel ms", "lua 5.4 ms", "ratio");
    for (const char* name : names) {
        const std::string base = std::string(VELL_BENCH_SCRIPT_DIR) + "/" + name;
        // Best of three runs each, to damp scheduling noise.
        double sq = 1e9;
        double lua = 1e9;
        for (int run = 0; run < 3; ++run) {
            sq = std::min(sq, RunSquirrel(base + ".nut"));
            // A failed run returns -1, which std::min keeps, so a failure shows as -1000 ms.
            lua = std::min(lua, RunLua(base + ".lua"));
        }
        // The ratio is printed as 0 when the Lua time is not positive.
        std::printf("%-14s %12.1f %12.1f %8.2f\n", name, sq * 1000, lua * 1000, lua > 0 ? sq / lua : 0.0);
    }
    return 0;
}
