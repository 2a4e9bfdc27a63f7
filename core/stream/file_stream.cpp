/*
 * Opens files through stdio for the engine's random-access streams, made through the
 * CreateInitialized convention. FileStream holds the FILE handle, a 64 KiB stdio buffer and the
 * positioning shared by reading and writing. The two subclasses add binary reads, or binary writes
 * on a file truncated when opened. Positions and sizes are byte offsets from the file's start,
 * reported as 32-bit values.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "core/file/path.h"
#include "core/object/ref_counted.h"
#include "vell/stream.h"

namespace vell {
namespace {

// What the input and output file streams share: one stdio handle and
// positioning from the start.
template <class Interface>
class FileStream : public RefCounted<Interface> {
public:
    ~FileStream() override { Close(); }

    // Reopening closes the previous file first. The stdio buffer is allocated once and kept across
    // reopenings of the same object.
    bool Open(const char16_t* path, const char* mode) {
        Close();
        if (!path) return false;
        file_ = std::fopen(ToSystemPath(path).c_str(), mode);
        if (!file_) return false;
        // stdio opens a directory for reading; it is not a file to stream.
        struct stat info;
        if (fstat(fileno(file_), &info) != 0 || S_ISDIR(info.st_mode)) {
            // This Close runs fclose, so a path that names a directory leaves the object closed.
            Close();
            return false;
        }
        // Whole files are loaded in small chunks; a large stdio buffer keeps
        // the system calls few.
        if (!ioBuffer_) ioBuffer_ = std::make_unique<char[]>(kIoBufferSize);
        // setvbuf must precede any read or write on the stream. The directory check before it only
        // calls fstat on the descriptor.
        setvbuf(file_, ioBuffer_.get(), _IOFBF, kIoBufferSize);
        return true;
    }

    void Close() override {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }
    bool IsClosed() override { return file_ == nullptr; }
    bool IsOpen() override { return file_ != nullptr; }

    bool Seek(uint32_t position) override {
        // Seeking past the end is allowed by stdio, so this succeeds beyond the file's size; reads
        // from there return nothing.
        return file_ && fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
    }
    uint32_t Tell() override {
        if (!file_) return 0;
        const off_t position = ftello(file_);
        // A failed ftello reads as position 0.
        return position < 0 ? 0 : static_cast<uint32_t>(position);
    }
    // Measures the size by seeking to the end and back, so the current position survives. Any
    // failure, including a failed first ftello, reports size 0.
    uint32_t GetSize() override {
        if (!file_) return 0;
        const off_t position = ftello(file_);
        if (position < 0 || fseeko(file_, 0, SEEK_END) != 0) return 0;
        const off_t size = ftello(file_);
        fseeko(file_, position, SEEK_SET);
        return size < 0 ? 0 : static_cast<uint32_t>(size);
    }

protected:
    FILE* file_ = nullptr;

private:
    static constexpr size_t kIoBufferSize = 64 * 1024;
    std::unique_ptr<char[]> ioBuffer_;
};

class FileInputStream : public FileStream<IRandomAccessInputStream> {
public:
    bool Initialize(const char16_t* path) { return Open(path, "rb"); }

    // Works in 64 bits so start + count cannot wrap. For example, at 90 of 100, Skip(50) seeks to
    // 100 and returns 10.
    uint32_t Skip(uint32_t count) override {
        if (!file_) return 0;
        const uint64_t start = Tell();
        const uint64_t size = GetSize();
        // From a position past the end nothing can be skipped.
        if (start >= size) return 0;
        const uint64_t target = std::min<uint64_t>(start + count, size);
        Seek(static_cast<uint32_t>(target));
        // The distance actually moved is read back from the file rather than assumed from the
        // seek.
        return Tell() - static_cast<uint32_t>(start);
    }
    uint32_t Read(void* buffer, uint32_t count) override {
        if (!buffer || count == 0 || !file_) return 0;
        // A short count means end of file or an error; the two are not told apart here.
        return static_cast<uint32_t>(std::fread(buffer, 1, count, file_));
    }
    int ReadByte() override {
        if (!file_) return -1;
        const int c = std::fgetc(file_);
        return c == EOF ? -1 : c;
    }
};

class FileOutputStream : public FileStream<IRandomAccessOutputStream> {
public:
    // Mode "wb" creates the file, or truncates an existing one to empty.
    bool Initialize(const char16_t* path) { return Open(path, "wb"); }

    bool Flush() override { return file_ && std::fflush(file_) == 0; }
    uint32_t Write(const void* buffer, uint32_t count) override {
        if (!buffer || count == 0 || !file_) return 0;
        return static_cast<uint32_t>(std::fwrite(buffer, 1, count, file_));
    }
    uint32_t WriteByte(int value) override {
        if (!file_) return 0;
        // Only the low 8 bits are written. For example, 0x141 writes 0x41 and returns 1.
        return std::fputc(value & 0xFF, file_) == EOF ? 0 : 1;
    }
};

}  // namespace

// Null if the path is null, cannot be opened or names a directory.
IRandomAccessInputStream* CreateFileInputStream(const char16_t* path) {
    return CreateInitialized<FileInputStream, IRandomAccessInputStream>(path);
}

IRandomAccessOutputStream* CreateFileOutputStream(const char16_t* path) {
    return CreateInitialized<FileOutputStream, IRandomAccessOutputStream>(path);
}

}  // namespace vell
