#pragma once

#include <cstddef>
#include <cstdint>

#include "squirrel/squirrel.h"

namespace sqstd {

// What the `stream` methods (readn, writen, readblob, writeblob, seek, tell,
// len, eos, flush) work on; `blob` and `file` instances each hold one.
class Stream {
public:
    enum class Origin { kBegin, kCurrent, kEnd };

    virtual ~Stream() = default;
    // Bytes moved; fewer than asked at the end or on failure.
    virtual size_t Read(void* buffer, size_t size) = 0;
    virtual size_t Write(const void* buffer, size_t size) = 0;
    virtual bool Flush() = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t Len() = 0;
    virtual bool Seek(int64_t offset, Origin origin) = 0;
    virtual bool Eos() = 0;
    // False once the stream can no longer be used (a closed file).
    virtual bool IsValid() const { return true; }
};

// Tags that the stream, blob and file classes carry.
inline const int kStreamTagObject = 0;
inline const int kBlobTagObject = 0;
inline const int kFileTagObject = 0;
inline SQUserPointer StreamTag() { return const_cast<int*>(&kStreamTagObject); }
inline SQUserPointer BlobTag() { return const_cast<int*>(&kBlobTagObject); }
inline SQUserPointer FileTag() { return const_cast<int*>(&kFileTagObject); }

// Pushes a new class deriving from `stream` (made, registered in the
// registry and named `stream` in the table at tableIdx on first use), with
// the type tag and the methods given. Leaves the class on top.
void PushStreamSubclass(HSQUIRRELVM v, SQInteger tableIdx, SQUserPointer tag, const SQRegFunction* methods);

// The usable stream behind the instance at idx carrying tag, or null after
// throwing the error.
Stream* GetStream(HSQUIRRELVM v, SQInteger idx, SQUserPointer tag);

// Attaches a stream to the instance at idx; the instance deletes it when released.
void AttachStream(HSQUIRRELVM v, SQInteger idx, Stream* stream);

// Deletes the stream of the instance at idx, for a constructor called again
// on a live instance.
void DetachStream(HSQUIRRELVM v, SQInteger idx);

// Stores the class on top under `key` in the registry, and in the table at
// tableIdx under `name`; pops the class.
void PublishClass(HSQUIRRELVM v, SQInteger tableIdx, const SQChar* key, const SQChar* name);
// Pushes the class stored under `key`; false if it was never published.
bool PushRegisteredClass(HSQUIRRELVM v, const SQChar* key);

}  // namespace sqstd
