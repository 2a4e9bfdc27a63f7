/*
 * Provides the script file class, a Stream over a C FILE handle, along with functions that load,
 * run and save scripts from disk and thin C wrappers over stdio. A FileStream may or may not own
 * its handle. An owned handle is closed by close() or when the instance is released, while stdin,
 * stdout and stderr are published unowned, so releasing them leaves the process streams open.
 * sqstd_loadfile tells compiled code from source by the first two bytes; source is read whole,
 * decoded by its byte-order mark and compiled. sqstd_dofile then calls the loaded closure with the
 * this value the caller pushed. The io library must be registered before sqstd_createfile can find
 * the class.
 */
#include "squirrel/sqstdio.h"

#include <cstdio>
#include <string>
#include <vector>

#include "registration.h"
#include "sqstdstream.h"
#include "system_path.h"
#include "../utf8.h"

namespace sqstd {

namespace {

// Registry key used by sqstd_createfile to find the class.
constexpr SQChar kFileClassKey[] = u"std_file";
constexpr SQChar kCannotOpenFile[] = u"cannot open the file";

// Compiled code begins with these two bytes.
constexpr uint16_t kBytecodeTag = 0xFAFA;

class FileStream final : public Stream {
public:
    // own decides whether Close and the destructor call fclose.
    FileStream(FILE* file, bool own) : file_(file), own_(own) {}
    // Runs when the release hook deletes the stream.
    ~FileStream() override { Close(); }

    size_t Read(void* buffer, size_t size) override { return std::fread(buffer, 1, size, file_); }
    size_t Write(const void* buffer, size_t size) override { return std::fwrite(buffer, 1, size, file_); }
    bool Flush() override { return std::fflush(file_) == 0; }
    int64_t Tell() override { return std::ftell(file_); }
    // Gets the length by seeking to the end and back, so the read position is unchanged; returns
    // -1 when the position cannot be read or the seek fails.
    int64_t Len() override {
        const long pos = std::ftell(file_);
        if (pos < 0 || std::fseek(file_, 0, SEEK_END) != 0) return -1;
        const long len = std::ftell(file_);
        std::fseek(file_, pos, SEEK_SET);
        return len;
    }
    bool Seek(int64_t offset, Origin origin) override {
        const int whence = origin == Origin::kBegin ? SEEK_SET : origin == Origin::kCurrent ? SEEK_CUR : SEEK_END;
        return std::fseek(file_, static_cast<long>(offset), whence) == 0;
    }
    bool Eos() override { return std::feof(file_) != 0; }
    // After Close, file_ is null, so GetStream treats the stream as invalid and every stream
    // method throws.
    bool IsValid() const override { return file_ != nullptr; }

    void Close() {
        // Nulls the handle even when it is not owned, so a closed stdin stops working from script
        // without being closed for the process.
        if (file_ && own_) std::fclose(file_);
        file_ = nullptr;
    }
    FILE* file() const { return file_; }

private:
    FILE* file_;
    bool own_;
};

// The name goes through the platform path conversion and the mode through UTF-8, because fopen
// takes narrow strings.
FILE* OpenFile(const SQChar* name, const SQChar* mode) {
    return std::fopen(ToSystemPath(name).c_str(), sq::ToUtf8(mode).c_str());
}

FileStream* GetFileStream(HSQUIRRELVM v, SQInteger idx) {
    return static_cast<FileStream*>(GetStream(v, idx, FileTag()));
}

// file(name, mode), or file(userpointer to a FILE, owns) from C.
SQInteger Constructor(HSQUIRRELVM v) {
    FILE* file = nullptr;
    bool own = true;
    // Two strings open a file by name and mode, and the new stream owns the handle.
    if (sq_gettype(v, 2) == OT_STRING && sq_gettype(v, 3) == OT_STRING) {
        const SQChar* name = nullptr;
        const SQChar* mode = nullptr;
        sq_getstring(v, 2, &name);
        sq_getstring(v, 3, &mode);
        file = OpenFile(name, mode);
        if (!file) return sq_throwerror(v, u"cannot open file");
    } else if (sq_gettype(v, 2) == OT_USERPOINTER) {
        SQUserPointer p = nullptr;
        sq_getuserpointer(v, 2, &p);
        file = static_cast<FILE*>(p);
        SQBool owns = SQFalse;
        // Ownership defaults to false when the second argument is not a boolean.
        if (sq_gettype(v, 3) == OT_BOOL) sq_getbool(v, 3, &owns);
        own = owns != SQFalse;
        if (!file) return sq_throwerror(v, u"wrong parameter");
    } else {
        return sq_throwerror(v, u"wrong parameter");
    }
    // Deletes any stream already on the instance, closing it if owned, before attaching the new
    // one.
    DetachStream(v, 1);
    AttachStream(v, 1, new FileStream(file, own));
    return 0;
}

// Closing a closed file does nothing.
SQInteger Close(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    // Reads the raw pointer instead of using GetStream, which would throw on an already closed
    // file.
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, FileTag()))) return SQ_ERROR;
    if (p) static_cast<FileStream*>(p)->Close();
    return 0;
}

SQInteger TypeOf(HSQUIRRELVM v) {
    sq_pushstring(v, u"file", -1);
    return 1;
}

// With a parameter count of 3, the constructor always receives this and two arguments; the mask
// checks only this.
const SQRegFunction kFileMethods[] = {
    {u"constructor", Constructor, 3, u"x"},
    {u"close", Close, 1, u"x"},
    {u"_typeof", TypeOf, 1, u"x"},
    {nullptr, nullptr, 0, nullptr},
};

// Turns the bytes of a script file into UTF-16 text by its byte-order mark;
// without one each byte is one character (Latin-1).
std::u16string DecodeScript(const std::vector<uint8_t>& bytes) {
    std::u16string text;
    const size_t n = bytes.size();
    // UTF-16 little-endian: each pair after the mark is low byte then high byte, and an odd
    // trailing byte is dropped.
    if (n >= 2 && (bytes[0] == 0xFF && bytes[1] == 0xFE)) {
        for (size_t i = 2; i + 1 < n; i += 2) text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    } else if (n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        // UTF-16 big-endian: the high byte comes first in each pair.
        for (size_t i = 2; i + 1 < n; i += 2) text.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
    } else if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        // UTF-8 with a signature: the three mark bytes are skipped before decoding.
        text = sq::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 3, n - 3));
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    return text;
}

bool ReadWholeFile(FILE* file, std::vector<uint8_t>& bytes) {
    // Reads 64 KiB pieces into a stack buffer until fread returns 0.
    uint8_t chunk[64 * 1024];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // End of file and a read error both end the loop; ferror tells them apart.
    return !std::ferror(file);
}

// Reader for sq_readclosure. A short read reports -1, so truncated compiled code fails instead of
// loading in part.
SQInteger ReadFromFile(SQUserPointer file, SQUserPointer buffer, SQInteger size) {
    if (size <= 0) return 0;
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), static_cast<FILE*>(file));
    return got == static_cast<size_t>(size) ? static_cast<SQInteger>(got) : -1;
}

// Writer for sq_writeclosure, with the same all-or-nothing result.
SQInteger WriteToFile(SQUserPointer file, SQUserPointer buffer, SQInteger size) {
    if (size <= 0) return 0;
    const size_t put = std::fwrite(buffer, 1, static_cast<size_t>(size), static_cast<FILE*>(file));
    return put == static_cast<size_t>(size) ? static_cast<SQInteger>(put) : -1;
}

// Script loadfile(name [, printerror]) returns the compiled closure without running it; printerror
// defaults to false.
SQInteger LoadFile(HSQUIRRELVM v) {
    const SQChar* name = nullptr;
    sq_getstring(v, 2, &name);
    SQBool printError = SQFalse;
    if (sq_gettop(v) > 2) sq_getbool(v, 3, &printError);
    return SQ_SUCCEEDED(sqstd_loadfile(v, name, printError)) ? 1 : SQ_ERROR;
}

SQInteger DoFile(HSQUIRRELVM v) {
    const SQChar* name = nullptr;
    sq_getstring(v, 2, &name);
    SQBool printError = SQFalse;
    if (sq_gettop(v) > 2) sq_getbool(v, 3, &printError);
    sq_push(v, 1);  // the caller's `this`
    // retval is true so the script's return value becomes the result of dofile.
    return SQ_SUCCEEDED(sqstd_dofile(v, name, SQTrue, printError)) ? 1 : SQ_ERROR;
}

SQInteger WriteClosureToFile(HSQUIRRELVM v) {
    const SQChar* name = nullptr;
    sq_getstring(v, 2, &name);
    // sqstd_writeclosuretofile works on the top of the stack, so the closure argument is pushed
    // there.
    sq_push(v, 3);
    if (SQ_FAILED(sqstd_writeclosuretofile(v, name))) return SQ_ERROR;
    return 1;
}

const SQRegFunction kIoFunctions[] = {
    {u"loadfile", LoadFile, -2, u".sb"},
    {u"dofile", DoFile, -2, u".sb"},
    {u"writeclosuretofile", WriteClosureToFile, 3, u".sc"},
    {nullptr, nullptr, 0, nullptr},
};

// The key is pushed before the instance so that sq_createslot finds key then value on top.
void PublishStandardStream(HSQUIRRELVM v, SQInteger table, const SQChar* name, FILE* file) {
    sq_pushstring(v, name, -1);
    sqstd_createfile(v, file, SQFalse);
    sq_createslot(v, table);
}

}  // namespace

}  // namespace sqstd

using namespace sqstd;

SQFILE sqstd_fopen(const SQChar* filename, const SQChar* mode) { return OpenFile(filename, mode); }

SQInteger sqstd_fread(SQUserPointer buffer, SQInteger size, SQInteger count, SQFILE file) {
    // Non-positive sizes or counts return 0 without calling fread.
    if (size <= 0 || count <= 0) return 0;
    return static_cast<SQInteger>(std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), static_cast<FILE*>(file)));
}

SQInteger sqstd_fwrite(const SQUserPointer buffer, SQInteger size, SQInteger count, SQFILE file) {
    if (size <= 0 || count <= 0) return 0;
    return static_cast<SQInteger>(std::fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), static_cast<FILE*>(file)));
}

SQInteger sqstd_fseek(SQFILE file, SQInteger offset, SQInteger origin) {
    // Any origin other than SQ_SEEK_SET or SQ_SEEK_END seeks from the current position.
    const int whence = origin == SQ_SEEK_SET ? SEEK_SET : origin == SQ_SEEK_END ? SEEK_END : SEEK_CUR;
    return std::fseek(static_cast<FILE*>(file), offset, whence);
}

SQInteger sqstd_ftell(SQFILE file) { return static_cast<SQInteger>(std::ftell(static_cast<FILE*>(file))); }
SQInteger sqstd_fflush(SQFILE file) { return std::fflush(static_cast<FILE*>(file)); }
SQInteger sqstd_fclose(SQFILE file) { return std::fclose(static_cast<FILE*>(file)); }
SQInteger sqstd_feof(SQFILE file) { return std::feof(static_cast<FILE*>(file)); }

// With own false, releasing the instance leaves the handle open. The new instance is left on top
// of the stack.
SQRESULT sqstd_createfile(HSQUIRRELVM v, SQFILE file, SQBool own) {
    const SQInteger top = sq_gettop(v);
    if (!file) return sq_throwerror(v, u"wrong parameter");
    if (!PushRegisteredClass(v, kFileClassKey)) return sq_throwerror(v, u"the io library is not registered");
    if (SQ_FAILED(sq_createinstance(v, -1))) {
        sq_settop(v, top);
        return SQ_ERROR;
    }
    sq_remove(v, -2);
    AttachStream(v, -1, new FileStream(static_cast<FILE*>(file), own != SQFalse));
    return SQ_OK;
}

SQRESULT sqstd_getfile(HSQUIRRELVM v, SQInteger idx, SQFILE* file) {
    FileStream* stream = GetFileStream(v, idx);
    if (!stream) return SQ_ERROR;
    *file = stream->file();
    return SQ_OK;
}

// On success the compiled closure is left on top of the stack.
SQRESULT sqstd_loadfile(HSQUIRRELVM v, const SQChar* filename, SQBool printerror) {
    FILE* file = OpenFile(filename, u"rb");
    if (!file) return sq_throwerror(v, kCannotOpenFile);
    uint16_t tag = 0;
    // Reads the tag in host byte order; a file shorter than two bytes is treated as source.
    const size_t got = std::fread(&tag, 1, 2, file);
    if (got == 2 && tag == kBytecodeTag) {
        // Rewound so the reader sees the file from its first byte, tag included.
        std::rewind(file);
        const SQRESULT result = sq_readclosure(v, ReadFromFile, file);
        std::fclose(file);
        return result;
    }
    std::rewind(file);
    std::vector<uint8_t> bytes;
    const bool ok = ReadWholeFile(file, bytes);
    std::fclose(file);
    // A read error gives the same message as a failed open.
    if (!ok) return sq_throwerror(v, kCannotOpenFile);
    const std::u16string text = DecodeScript(bytes);
    // The file name is passed as the source name that compile errors report.
    return sq_compilebuffer(v, text.c_str(), static_cast<SQInteger>(text.size()), filename, printerror);
}

// The caller pushes the this value first. After loading, sq_push(-2) copies it above the closure
// as the single argument.
SQRESULT sqstd_dofile(HSQUIRRELVM v, const SQChar* filename, SQBool retval, SQBool printerror) {
    if (SQ_FAILED(sqstd_loadfile(v, filename, printerror))) return SQ_ERROR;
    sq_push(v, -2);
    if (SQ_FAILED(sq_call(v, 1, retval, SQTrue))) {
        // Only the closure is popped, so the caller's this stays on the stack.
        sq_pop(v, 1);
        return SQ_ERROR;
    }
    // Removes the closure, leaving the return value on top when retval is set.
    sq_remove(v, retval ? -2 : -1);
    return SQ_OK;
}

// Writes the closure on top of the stack and leaves it there.
SQRESULT sqstd_writeclosuretofile(HSQUIRRELVM v, const SQChar* filename) {
    if (sq_gettype(v, -1) != OT_CLOSURE) {
        // A native function has no code to write.
        return sq_throwerror(v, u"wrong argument type, expected 'function' got 'function'");
    }
    FILE* file = OpenFile(filename, u"wb");
    if (!file) return sq_throwerror(v, kCannotOpenFile);
    SQRESULT result = sq_writeclosure(v, WriteToFile, file);
    // A failing fclose turns a successful write into an error, since buffered data may not have
    // reached the file.
    if (std::fclose(file) != 0 && SQ_SUCCEEDED(result)) result = sq_throwerror(v, u"io error");
    // A half-written file would later load as corrupt code.
    if (SQ_FAILED(result)) std::remove(ToSystemPath(filename).c_str());
    return result;
}

// Expects the target table on top of the stack and also publishes stdin, stdout and stderr into it
// as unowned file instances.
SQRESULT sqstd_register_iolib(HSQUIRRELVM v) {
    const SQInteger table = sq_gettop(v);
    PushStreamSubclass(v, table, FileTag(), kFileMethods);
    PublishClass(v, table, kFileClassKey, u"file");
    RegisterFunctions(v, kIoFunctions);
    PublishStandardStream(v, table, u"stdin", stdin);
    PublishStandardStream(v, table, u"stdout", stdout);
    PublishStandardStream(v, table, u"stderr", stderr);
    return SQ_OK;
}
