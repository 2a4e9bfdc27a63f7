// The compiled-closure loader on arbitrary data, then a run of whatever
// loads under a step budget and a small memory ceiling (large strings and
// arrays only cost time here). The harness appends the checksum the format
// ends with, so the input reaches the checks behind it.
#include <squirrel/squirrel.h>

#include <cstring>
#include <vector>

namespace {

struct Input {
    std::vector<unsigned char> data;
    size_t read = 0;
};

SQInteger ReadBytes(SQUserPointer up, SQUserPointer p, SQInteger n) {
    auto* in = static_cast<Input*>(up);
    if (in->data.size() - in->read < size_t(n)) return -1;
    std::memcpy(p, in->data.data() + in->read, size_t(n));
    in->read += size_t(n);
    return n;
}

uint32_t Fnv(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

void Quiet(HSQUIRRELVM, const SQChar*, ...) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input;
    input.data.assign(data, data + size);
    const uint32_t sum = Fnv(data, size);
    input.data.insert(input.data.end(), reinterpret_cast<const unsigned char*>(&sum),
                      reinterpret_cast<const unsigned char*>(&sum) + 4);
    HSQUIRRELVM vm = sq_open(1024);
    sq_setprintfunc(vm, Quiet);
    sq_setstepbudget(vm, 10000);
    sq_setmemorylimit(vm, 1 << 18);
    if (SQ_SUCCEEDED(sq_readclosure(vm, ReadBytes, &input))) {
        sq_pushroottable(vm);
        sq_call(vm, 1, SQFalse, SQFalse);
    }
    sq_close(vm);
    return 0;
}
