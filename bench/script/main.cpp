// Times each benchmark script in our engine against the same program in Lua 5.4.
#include <squirrel/squirrel.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>

namespace {

// Discards script print output so that console I/O is not part of the timing.
void Quiet(HSQUIRRELVM, const SQChar*, ...) {}

// CPU time rather than wall time: the machine is shared, and both engines run
// single-threaded.
double CpuSeconds(int who) {
  rusage u;
  getrusage(who, &u);
  // Adds user and system time. The microsecond parts are summed before scaling, so their total may
  // exceed one second without harm.
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Widens each byte to one code unit, so only ASCII source converts unchanged.
std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

double RunOurs(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string src = Widen(text);
  HSQUIRRELVM v = sq_open(1024);
  sq_setprintfunc(v, Quiet);
  // The clock starts after the file is read and the VM is opened, so compiling is timed but
  // loading is not.
  double start = CpuSeconds(RUSAGE_SELF);
  if (SQ_FAILED(sq_compilebuffer(v, src.c_str(), SQInteger(src.size()), u"bench", SQFalse))) {
    std::fprintf(stderr, "compile error in %s\n", path.c_str());
    std::exit(1);
  }
  sq_pushroottable(v);
  // Calls the compiled closure with the root table as this; any failure ends the whole program.
  if (SQ_FAILED(sq_call(v, 1, SQFalse, SQFalse))) {
    std::fprintf(stderr, "runtime error in %s\n", path.c_str());
    std::exit(1);
  }
  double t = CpuSeconds(RUSAGE_SELF) - start;
  sq_close(v);
  return t;
}

double RunLua(const std::string& path) {
  std::string cmd = "lua5.4 " + path + " > /dev/null";
  // RUSAGE_CHILDREN covers only children that have been waited for. std::system waits, so the
  // difference is the shell plus lua5.4.
  double start = CpuSeconds(RUSAGE_CHILDREN);
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "lua5.4 failed on %s\n", path.c_str());
    std::exit(1);
  }
  return CpuSeconds(RUSAGE_CHILDREN) - start;
}

}  // namespace

int main(int argc, char** argv) {
  // The first argument, if given, replaces the BENCH_SCRIPT_DIR build definition.
  std::string dir = argc > 1 ? argv[1] : BENCH_SCRIPT_DIR;
  const char* names[] = {"fib", "loops", "array", "table", "strings", "methods", "closures", "generators"};
  double logsum = 0;
  int n = 0;
  double worst = 0;
  std::printf("%-12s %10s %10s %8s\n", "benchmark", "ours (s)", "lua (s)", "ratio");
  for (const char* name : names) {
    // best of five runs of each, to damp scheduling noise
    double ours = 1e9, lua = 1e9;
    for (int r = 0; r < 5; ++r) {
      ours = std::min(ours, RunOurs(dir + "/" + name + ".nut"));
      lua = std::min(lua, RunLua(dir + "/" + name + ".lua"));
    }
    // A ratio above 1 means our engine took more CPU time than Lua.
    double ratio = ours / lua;
    worst = std::max(worst, ratio);
    // Summing logs gives the geometric mean below. Ratios 2 and 0.5 sum to 0, and exp(0) = 1.
    logsum += std::log(ratio);
    ++n;
    std::printf("%-12s %10.3f %10.3f %7.2fx\n", name, ours, lua, ratio);
  }
  std::printf("geometric mean %.2fx, worst %.2fx\n", std::exp(logsum / n), worst);
  return 0;
}
