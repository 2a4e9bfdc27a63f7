/*
 * Implements the base stream class that blob and file derive from, plus helpers that register
 * classes and tie native Stream objects to script instances. Each instance holds a heap Stream as
 * its user pointer. AttachStream sets it along with a release hook that deletes it, DetachStream
 * deletes and clears it, and GetStream fetches it after checking a type tag. The first
 * PushStreamSubclass builds the base class and its methods; each library then derives its own
 * tagged class, so instances of either subclass pass the base tag check. Classes are also kept in
 * the registry so C code can find them by key.
 */
#include "sqstdstream.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "squirrel/sqstdblob.h"
#include "registration.h"

namespace sqstd {

namespace {

constexpr SQChar kStreamClassKey[] = u"std_stream";
constexpr SQChar kInvalidStream[] = u"the stream is invalid";
constexpr SQChar kIoError[] = u"io error";
constexpr SQChar kInvalidFormat[] = u"invalid format";
constexpr SQChar kNoDataLeft[] = u"no data left to read";

// Reads are done in pieces so that a huge count costs no more memory than
// the stream actually holds.
constexpr size_t kReadChunk = 64 * 1024;

// Every stream method uses the base tag, which blob and file instances both match.
Stream* Self(HSQUIRRELVM v) { return GetStream(v, 1, StreamTag()); }

// Release hook: deletes whichever concrete stream was attached, through its virtual destructor.
SQInteger ReleaseStream(SQUserPointer p, SQInteger) {
    delete static_cast<Stream*>(p);
    return 1;
}

// The width of each readn/writen type code, 0 for an unknown code.
size_t CodeSize(SQInteger code) {
    // Codes are character values: l and i are 32-bit integers, f a 32-bit float, s and w 16-bit
    // signed and unsigned, c and b 8-bit signed and unsigned, and d a 64-bit double.
    switch (code) {
    case 'l': case 'i': case 'f': return 4;
    case 's': case 'w': return 2;
    case 'c': case 'b': return 1;
    case 'd': return 8;
    default: return 0;
    }
}

SQInteger ReadN(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    SQInteger code = 0;
    sq_getinteger(v, 2, &code);
    const size_t size = CodeSize(code);
    if (!size) return sq_throwerror(v, kInvalidFormat);
    uint8_t bytes[8];
    // A short read, including one at end of stream, throws rather than returning a partial value.
    if (self->Read(bytes, size) != size) return sq_throwerror(v, kIoError);
    switch (code) {
    // Bytes are copied in host order, so the values match only data written with the same byte
    // order.
    case 'l': case 'i': { int32_t x; std::memcpy(&x, bytes, 4); sq_pushinteger(v, x); break; }
    case 's': { int16_t x; std::memcpy(&x, bytes, 2); sq_pushinteger(v, x); break; }
    case 'w': { uint16_t x; std::memcpy(&x, bytes, 2); sq_pushinteger(v, x); break; }
    case 'c': sq_pushinteger(v, static_cast<int8_t>(bytes[0])); break;
    case 'b': sq_pushinteger(v, bytes[0]); break;
    case 'f': { float x; std::memcpy(&x, bytes, 4); sq_pushfloat(v, x); break; }
    // Only d reaches the default, since CodeSize rejected every other code.
    default: { double x; std::memcpy(&x, bytes, 8); sq_pushfloat(v, static_cast<SQFloat>(x)); break; }
    }
    return 1;
}

// The result of the write is not checked, as in 2.2: writing to a file opened
// for reading is silently lost.
SQInteger WriteN(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    SQInteger code = 0;
    sq_getinteger(v, 3, &code);
    const size_t size = CodeSize(code);
    if (!size) return sq_throwerror(v, kInvalidFormat);
    uint8_t bytes[8];
    if (code == 'f' || code == 'd') {
        SQFloat f = 0;
        sq_getfloat(v, 2, &f);
        if (code == 'f') {
            std::memcpy(bytes, &f, 4);
        } else {
            // d widens the value to double before copying its eight bytes.
            const double d = f;
            std::memcpy(bytes, &d, 8);
        }
    } else {
        SQInteger i = 0;
        sq_getinteger(v, 2, &i);
        std::memcpy(bytes, &i, size);  // little-endian: the low bytes come first
    }
    self->Write(bytes, size);
    return 0;
}

SQInteger ReadBlob(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    SQInteger wanted = 0;
    sq_getinteger(v, 2, &wanted);
    std::vector<uint8_t> data;
    size_t total = 0;
    // Reads at most wanted bytes and stops at the first short read; a non-positive count reads
    // nothing.
    while (wanted > 0 && total < static_cast<size_t>(wanted)) {
        const size_t piece = std::min(kReadChunk, static_cast<size_t>(wanted) - total);
        data.resize(total + piece);
        const size_t got = self->Read(data.data() + total, piece);
        total += got;
        if (got < piece) break;
    }
    // An empty read throws instead of returning an empty blob.
    if (total == 0) return sq_throwerror(v, kNoDataLeft);
    // The result blob is pushed onto the stack and returned as the function's value.
    SQUserPointer dest = sqstd_createblob(v, static_cast<SQInteger>(total));
    if (!dest) return SQ_ERROR;
    std::memcpy(dest, data.data(), total);
    return 1;
}

SQInteger WriteBlob(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    SQUserPointer data = nullptr;
    if (SQ_FAILED(sqstd_getblob(v, 2, &data))) return SQ_ERROR;
    const SQInteger size = sqstd_getblobsize(v, 2);
    // A partial write throws. An empty blob writes nothing and returns 0, the blob size pushed
    // below.
    if (size > 0 && self->Write(data, static_cast<size_t>(size)) != static_cast<size_t>(size)) {
        return sq_throwerror(v, kIoError);
    }
    sq_pushinteger(v, size);
    return 1;
}

SQInteger Seek(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    SQInteger offset = 0;
    sq_getinteger(v, 2, &offset);
    Stream::Origin origin = Stream::Origin::kBegin;
    // The origin defaults to the beginning; the character codes b, c and e select begin, current
    // and end.
    if (sq_gettop(v) > 2) {
        SQInteger code = 0;
        sq_getinteger(v, 3, &code);
        switch (code) {
        case 'b': origin = Stream::Origin::kBegin; break;
        case 'c': origin = Stream::Origin::kCurrent; break;
        case 'e': origin = Stream::Origin::kEnd; break;
        default: return sq_throwerror(v, u"invalid origin");
        }
    }
    // Reports 0 on success and -1 on failure instead of throwing.
    sq_pushinteger(v, self->Seek(offset, origin) ? 0 : -1);
    return 1;
}

SQInteger Tell(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    sq_pushinteger(v, static_cast<SQInteger>(self->Tell()));
    return 1;
}

SQInteger Len(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    sq_pushinteger(v, static_cast<SQInteger>(self->Len()));
    return 1;
}

// eos and flush answer 1 or null.
SQInteger PushFlag(HSQUIRRELVM v, bool flag) {
    // Returning no value leaves null as the result.
    if (!flag) return 0;
    sq_pushinteger(v, 1);
    return 1;
}

SQInteger Eos(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    return PushFlag(v, self->Eos());
}

SQInteger Flush(HSQUIRRELVM v) {
    Stream* self = Self(v);
    if (!self) return SQ_ERROR;
    return PushFlag(v, self->Flush());
}

const SQRegFunction kStreamMethods[] = {
    {u"readblob", ReadBlob, 2, u"xn"},
    {u"readn", ReadN, 2, u"xn"},
    {u"writeblob", WriteBlob, -2, u"xx"},
    {u"writen", WriteN, 3, u"xnn"},
    {u"seek", Seek, -2, u"xnn"},
    {u"tell", Tell, 1, u"x"},
    {u"len", Len, 1, u"x"},
    {u"eos", Eos, 1, u"x"},
    {u"flush", Flush, 1, u"x"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

// Stores the class on top of the stack in the registry under key and in the table at tableIdx
// under name, then pops the class. A negative tableIdx is made absolute first because the pushes
// below shift relative indexes.
void PublishClass(HSQUIRRELVM v, SQInteger tableIdx, const SQChar* key, const SQChar* name) {
    if (tableIdx < 0) tableIdx = sq_gettop(v) + tableIdx + 1;
    sq_pushregistrytable(v);
    sq_pushstring(v, key, -1);
    // Copies the class, which now sits below the registry and the key.
    sq_push(v, -3);
    sq_createslot(v, -3);
    sq_pop(v, 1);
    sq_pushstring(v, name, -1);
    // With the registry popped, -2 is the class again, below the name.
    sq_push(v, -2);
    sq_createslot(v, tableIdx);
    sq_pop(v, 1);
}

// Pushes the class stored under key and returns true. Otherwise it clears the error, restores the
// stack and returns false, including when the entry exists but is not a class.
bool PushRegisteredClass(HSQUIRRELVM v, const SQChar* key) {
    const SQInteger top = sq_gettop(v);
    sq_pushregistrytable(v);
    sq_pushstring(v, key, -1);
    if (SQ_FAILED(sq_rawget(v, -2)) || sq_gettype(v, -1) != OT_CLASS) {
        sq_reseterror(v);
        sq_settop(v, top);
        return false;
    }
    // Removes the registry, leaving only the class.
    sq_remove(v, -2);
    return true;
}

// Leaves on top a new class derived from the base stream class, tagged with tag and carrying
// methods, for the caller to publish.
void PushStreamSubclass(HSQUIRRELVM v, SQInteger tableIdx, SQUserPointer tag, const SQRegFunction* methods) {
    if (tableIdx < 0) tableIdx = sq_gettop(v) + tableIdx + 1;
    if (!PushRegisteredClass(v, kStreamClassKey)) {
        // First call only: builds and publishes the base class, then pushes it again because
        // PublishClass popped it.
        sq_newclass(v, SQFalse);
        sq_settypetag(v, -1, StreamTag());
        RegisterFunctions(v, kStreamMethods);
        PublishClass(v, tableIdx, kStreamClassKey, u"stream");
        PushRegisteredClass(v, kStreamClassKey);
    }
    // SQTrue makes the class on top, the base, the new class's parent.
    sq_newclass(v, SQTrue);
    sq_settypetag(v, -1, tag);
    RegisterFunctions(v, methods);
}

// Reads the user pointer without a tag check, deletes whatever stream is there (deleting null does
// nothing) and clears the pointer, so the old stream is never deleted twice.
void DetachStream(HSQUIRRELVM v, SQInteger idx) {
    SQUserPointer old = nullptr;
    sq_getinstanceup(v, idx, &old, nullptr);
    delete static_cast<Stream*>(old);
    sq_setinstanceup(v, idx, nullptr);
}

// Returns null when the tag check fails, and throws when the instance has no stream or a closed
// one.
Stream* GetStream(HSQUIRRELVM v, SQInteger idx, SQUserPointer tag) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, idx, &p, tag))) return nullptr;
    Stream* stream = static_cast<Stream*>(p);
    if (!stream || !stream->IsValid()) {
        sq_throwerror(v, kInvalidStream);
        return nullptr;
    }
    return stream;
}

// The instance must already exist; from here the hook makes it own the stream.
void AttachStream(HSQUIRRELVM v, SQInteger idx, Stream* stream) {
    sq_setinstanceup(v, idx, stream);
    sq_setreleasehook(v, idx, ReleaseStream);
}

}  // namespace sqstd
