/*
 * Implements the script blob class, a resizable byte buffer wrapped as a Stream, so the shared
 * stream methods also work on blobs. It adds byte indexing, iteration, cloning and in-place byte
 * swapping, plus C entry points to create a blob and reach its bytes. Each script instance holds a
 * heap BlobStream as its user pointer. AttachNewBlob puts it there, and the release hook installed
 * by AttachStream frees it with the instance. GetBlob fetches it by the blob type tag. The library
 * must be registered before sqstd_createblob runs, because that function finds the class in the
 * registry under kBlobClassKey.
 */
#include "squirrel/sqstdblob.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "blob_buffer.h"
#include "registration.h"
#include "sqstdstream.h"

namespace sqstd {

namespace {

// Registry key under which the class is stored, so C code can find it without the script-visible
// name.
constexpr SQChar kBlobClassKey[] = u"std_blob";

// Adapts BlobBuffer to the Stream interface by forwarding each operation; Flush has nothing to
// push out, so it always reports success.
class BlobStream final : public Stream {
public:
    explicit BlobStream(size_t size) : buffer_(size) {}

    size_t Read(void* buffer, size_t size) override { return buffer_.Read(buffer, size); }
    size_t Write(const void* buffer, size_t size) override { return buffer_.Write(buffer, size); }
    bool Flush() override { return true; }
    int64_t Tell() override { return buffer_.Tell(); }
    int64_t Len() override { return buffer_.Len(); }
    bool Seek(int64_t offset, Origin origin) override {
        // Maps the Stream origin onto the buffer's own origin enum; any value that is neither
        // begin nor current is treated as end.
        return buffer_.Seek(offset, origin == Origin::kBegin     ? BlobBuffer::Origin::kBegin
                                    : origin == Origin::kCurrent ? BlobBuffer::Origin::kCurrent
                                                                 : BlobBuffer::Origin::kEnd);
    }
    bool Eos() override { return buffer_.Eos(); }

    // Gives native methods direct access to the bytes and to Resize, which the Stream interface
    // does not expose.
    BlobBuffer& buffer() { return buffer_; }

private:
    BlobBuffer buffer_;
};

// Returns null when the value at idx is not a blob instance or holds no valid stream, so callers
// just return SQ_ERROR.
BlobStream* GetBlob(HSQUIRRELVM v, SQInteger idx) {
    return static_cast<BlobStream*>(GetStream(v, idx, BlobTag()));
}

// Makes the blob of the instance at idx; false after throwing the error.
bool AttachNewBlob(HSQUIRRELVM v, SQInteger idx, SQInteger size) {
    // Checked before the cast to size_t, where a negative size would turn into a huge request.
    if (size < 0) {
        sq_throwerror(v, u"cannot create blob with negative size");
        return false;
    }
    // Created empty and then resized, so an allocation failure comes back as a false result
    // instead of an exception; nothrow new yields null when it fails.
    BlobStream* blob = new (std::nothrow) BlobStream(0);
    if (!blob || !blob->buffer().Resize(static_cast<size_t>(size))) {
        delete blob;
        sq_throwerror(v, u"cannot create blob");
        return false;
    }
    // From here the instance owns the stream, and the release hook deletes it with the instance.
    AttachStream(v, idx, blob);
    return true;
}

SQInteger Constructor(HSQUIRRELVM v) {
    SQInteger size = 0;
    // The size argument is optional, so blob() makes an empty blob.
    if (sq_gettop(v) > 1) sq_getinteger(v, 2, &size);
    // Frees any stream already attached, so running the constructor again on a live instance does
    // not leak the old buffer.
    DetachStream(v, 1);
    return AttachNewBlob(v, 1, size) ? 0 : SQ_ERROR;
}

SQInteger Resize(HSQUIRRELVM v) {
    BlobStream* self = GetBlob(v, 1);
    if (!self) return SQ_ERROR;
    SQInteger size = 0;
    sq_getinteger(v, 2, &size);
    // The negative check comes first so that the cast below never sees a negative size.
    if (size < 0 || !self->buffer().Resize(static_cast<size_t>(size))) return sq_throwerror(v, u"resize failed");
    return 0;
}

// Reverses each N-byte group in place, converting 16- or 32-bit values between byte orders. Bytes
// left over after the last full group stay unchanged: a 7-byte blob under swap4 reverses bytes 0
// to 3 and keeps bytes 4 to 6.
template <size_t N>
SQInteger SwapEach(HSQUIRRELVM v) {
    BlobStream* self = GetBlob(v, 1);
    if (!self) return SQ_ERROR;
    uint8_t* bytes = self->buffer().Data();
    const size_t count = static_cast<size_t>(self->buffer().Len()) / N;
    for (size_t i = 0; i < count; ++i) std::reverse(bytes + i * N, bytes + (i + 1) * N);
    return 0;
}

// The byte at an integer index inside the blob, for _get and _set.
uint8_t* ByteAt(HSQUIRRELVM v, BlobStream* self) {
    // Only integer keys address bytes; any other key throws.
    if (sq_gettype(v, 2) != OT_INTEGER) {
        sq_throwerror(v, u"index must be an integer");
        return nullptr;
    }
    SQInteger index = 0;
    sq_getinteger(v, 2, &index);
    // Valid indexes run from 0 to Len()-1, so indexing a 4-byte blob at 4 throws.
    if (index < 0 || index >= self->buffer().Len()) {
        sq_throwerror(v, u"index out of range");
        return nullptr;
    }
    return self->buffer().Data() + index;
}

SQInteger Get(HSQUIRRELVM v) {
    BlobStream* self = GetBlob(v, 1);
    if (!self) return SQ_ERROR;
    const uint8_t* byte = ByteAt(v, self);
    if (!byte) return SQ_ERROR;
    // Bytes come back as 0 to 255, never negative.
    sq_pushinteger(v, *byte);
    return 1;
}

SQInteger Set(HSQUIRRELVM v) {
    BlobStream* self = GetBlob(v, 1);
    if (!self) return SQ_ERROR;
    uint8_t* byte = ByteAt(v, self);
    if (!byte) return SQ_ERROR;
    SQInteger value = 0;
    // Only the low 8 bits are stored: 256 stores 0 and -1 stores 255.
    sq_getinteger(v, 3, &value);
    *byte = static_cast<uint8_t>(value);
    // Pushes the assigned value back as the result of the assignment.
    sq_push(v, 3);
    return 1;
}

// Foreach protocol: a null key starts at index 0, and any other key steps to the previous index
// plus one. Returning no value once past the last byte ends the loop, so an empty blob yields
// nothing.
SQInteger NextIndex(HSQUIRRELVM v) {
    BlobStream* self = GetBlob(v, 1);
    if (!self) return SQ_ERROR;
    SQInteger next = 0;
    if (sq_gettype(v, 2) != OT_NULL) {
        sq_getinteger(v, 2, &next);
        ++next;
    }
    if (next < 0 || next >= self->buffer().Len()) return 0;
    sq_pushinteger(v, next);
    return 1;
}

SQInteger TypeOf(HSQUIRRELVM v) {
    sq_pushstring(v, u"blob", -1);
    return 1;
}

// `this` is the fresh copy, made without its constructor; argument 2 the original.
SQInteger Cloned(HSQUIRRELVM v) {
    // The original is read first because the copy has no stream yet; AttachNewBlob then gives the
    // copy a buffer of the same length.
    BlobStream* original = GetBlob(v, 2);
    if (!original) return SQ_ERROR;
    const SQInteger size = original->buffer().Len();
    if (!AttachNewBlob(v, 1, size)) return SQ_ERROR;
    BlobStream* copy = GetBlob(v, 1);
    if (size) std::memcpy(copy->buffer().Data(), original->buffer().Data(), static_cast<size_t>(size));
    return 0;
}

// Each entry gives the name, the function, the parameter count counting this (negative means at
// least that many) and a type mask, where x is an instance, n a number and . any value. The null
// entry ends the table.
const SQRegFunction kBlobMethods[] = {
    {u"constructor", Constructor, -1, u"xn"},
    {u"resize", Resize, 2, u"xn"},
    {u"swap2", SwapEach<2>, 1, u"x"},
    {u"swap4", SwapEach<4>, 1, u"x"},
    {u"_set", Set, 3, u"xnn"},
    {u"_get", Get, 2, u"x."},
    {u"_typeof", TypeOf, 1, u"x"},
    {u"_nexti", NextIndex, 2, u"x."},
    {u"_cloned", Cloned, 2, u"xx"},
    {nullptr, nullptr, 0, nullptr},
};

// Bit casts between the 32-bit integer and float types.
SQInteger CastI2F(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    SQFloat f;
    // Reinterprets the integer's bits as a float, with no numeric conversion.
    std::memcpy(&f, &i, sizeof f);
    sq_pushfloat(v, f);
    return 1;
}

SQInteger CastF2I(HSQUIRRELVM v) {
    SQFloat f = 0;
    sq_getfloat(v, 2, &f);
    SQInteger i;
    std::memcpy(&i, &f, sizeof i);
    sq_pushinteger(v, i);
    return 1;
}

// Byte-reverses a 32-bit value; swap4 and swapfloat both use it.
uint32_t Swap32(uint32_t x) { return __builtin_bswap32(x); }

// The low 16 bits byte-swapped, as a non-negative value.
SQInteger Swap2(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    sq_pushinteger(v, __builtin_bswap16(static_cast<uint16_t>(i)));
    return 1;
}

SQInteger Swap4(HSQUIRRELVM v) {
    SQInteger i = 0;
    sq_getinteger(v, 2, &i);
    sq_pushinteger(v, static_cast<SQInteger>(Swap32(static_cast<uint32_t>(i))));
    return 1;
}

SQInteger SwapFloat(HSQUIRRELVM v) {
    SQFloat f = 0;
    sq_getfloat(v, 2, &f);
    uint32_t bits;
    // Swaps the float's stored bytes, for values written in the other byte order.
    std::memcpy(&bits, &f, sizeof bits);
    bits = Swap32(bits);
    std::memcpy(&f, &bits, sizeof f);
    sq_pushfloat(v, f);
    return 1;
}

// Free functions placed in the library table next to the class.
const SQRegFunction kBlobFunctions[] = {
    {u"casti2f", CastI2F, 2, u".n"},
    {u"castf2i", CastF2I, 2, u".n"},
    {u"swap2", Swap2, 2, u".n"},
    {u"swap4", Swap4, 2, u".n"},
    {u"swapfloat", SwapFloat, 2, u".n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

}  // namespace sqstd

using namespace sqstd;

// On success the new instance is left on the stack and its bytes are returned for the caller to
// fill. On failure null is returned with the error set and the stack as it was.
SQUserPointer sqstd_createblob(HSQUIRRELVM v, SQInteger size) {
    const SQInteger top = sq_gettop(v);
    if (!PushRegisteredClass(v, kBlobClassKey)) {
        sq_throwerror(v, u"the blob library is not registered");
        return nullptr;
    }
    if (SQ_FAILED(sq_createinstance(v, -1)) || !AttachNewBlob(v, -1, size)) {
        sq_settop(v, top);
        return nullptr;
    }
    // Drops the class, leaving only the instance on top.
    sq_remove(v, -2);
    return GetBlob(v, -1)->buffer().Data();
}

SQRESULT sqstd_getblob(HSQUIRRELVM v, SQInteger idx, SQUserPointer* ptr) {
    BlobStream* blob = GetBlob(v, idx);
    if (!blob) return SQ_ERROR;
    *ptr = blob->buffer().Data();
    return SQ_OK;
}

SQInteger sqstd_getblobsize(HSQUIRRELVM v, SQInteger idx) {
    BlobStream* blob = GetBlob(v, idx);
    // Returns -1 for a value that is not a blob, distinct from the 0 of an empty blob.
    return blob ? blob->buffer().Len() : -1;
}

// Expects the target table on top of the stack. The blob class derives from the shared stream
// class, which is built on first use.
SQRESULT sqstd_register_bloblib(HSQUIRRELVM v) {
    const SQInteger table = sq_gettop(v);
    PushStreamSubclass(v, table, BlobTag(), kBlobMethods);
    PublishClass(v, table, kBlobClassKey, u"blob");
    RegisterFunctions(v, kBlobFunctions);
    return SQ_OK;
}
