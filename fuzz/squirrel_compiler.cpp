// The script compiler on arbitrary source (each byte one character). What
// compiles is written as a compiled closure and read back: the loader must
// accept everything the compiler makes. One machine serves every input (its
// start-up would cost more than the compile); the constant table, the only
// state a compile leaves behind, is replaced before each one.
#include <squirrel/squirrel.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Bytes {
    std::vector<unsigned char> data;
    size_t read = 0;
};

SQInteger WriteBytes(SQUserPointer up, SQUserPointer p, SQInteger n) {
    auto* out = static_cast<Bytes*>(up);
    const auto* bytes = static_cast<const unsigned char*>(p);
    out->data.insert(out->data.end(), bytes, bytes + n);
    return n;
}

SQInteger ReadBytes(SQUserPointer up, SQUserPointer p, SQInteger n) {
    auto* in = static_cast<Bytes*>(up);
    if (in->data.size() - in->read < size_t(n)) return -1;
    std::copy_n(in->data.begin() + std::ptrdiff_t(in->read), n, static_cast<unsigned char*>(p));
    in->read += size_t(n);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const HSQUIRRELVM vm = [] {
        HSQUIRRELVM opened = sq_open(1024);
        sq_enabledebuginfo(opened, SQTrue);
        return opened;
    }();
    sq_newtable(vm);
    sq_setconsttable(vm);
    const std::u16string source(data, data + size);
    if (SQ_SUCCEEDED(sq_compilebuffer(vm, source.data(), SQInteger(source.size()), u"fuzz", SQFalse))) {
        Bytes bytes;
        if (SQ_FAILED(sq_writeclosure(vm, WriteBytes, &bytes))) __builtin_trap();
        sq_pop(vm, 1);
        if (SQ_FAILED(sq_readclosure(vm, ReadBytes, &bytes))) __builtin_trap();
    }
    sq_settop(vm, 0);
    return 0;
}
