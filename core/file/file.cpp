/*
 * Wraps one file-system path as a reference-counted IFile. Initialize resolves the path to the
 * absolute engine form with '\' separators and splits it into name, extension and directory. It
 * then converts the path to the UTF-8 system form and calls stat once; the existence, directory,
 * hidden and read-only flags keep those values for the object's lifetime. GetSize and Delete act
 * on the disk at call time, and the stream, reader and writer openers pass the engine path on,
 * gated by the cached flags. The second factory joins a directory object's path with a name.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "core/file/path.h"
#include "core/object/ref_counted.h"
#include "vell/file.h"

namespace vell {
namespace {

// A file-system entry, snapshot at creation. A path that does not exist
// still makes a valid object whose flags are all false.
class File : public RefCounted<IFile> {
public:
    // A null path fails creation. A path that cannot be resolved still succeeds, leaving every
    // string empty and every flag false.
    bool Initialize(const char16_t* path) {
        if (!path) return false;
        path_ = ResolveFullPath(path);
        if (path_.empty()) return true;
        // SplitPath only splits on '\', so it must run on the resolved engine form, not on the
        // caller's path.
        PathParts parts = SplitPath(path_);
        name_ = std::move(parts.name);
        extension_ = std::move(parts.extension);
        directory_ = std::move(parts.directory);
        systemPath_ = ToSystemPath(path_);
        struct stat info;
        // Any stat failure, whether the path is missing or not reachable, leaves exists_ false but
        // keeps the object.
        if (stat(systemPath_.c_str(), &info) != 0) return true;
        exists_ = true;
        isDirectory_ = S_ISDIR(info.st_mode);
        hidden_ = name_.starts_with(u'.');
        // Read-only means not writable with our effective identity.
        readOnly_ = faccessat(AT_FDCWD, systemPath_.c_str(), W_OK, AT_EACCESS) != 0;
        return true;
    }

    bool Delete() override {
        if (systemPath_.empty()) return false;
        // The choice uses the snapshot flag, so a missing path tries unlink. rmdir only removes an
        // empty directory. The cached flags are not updated after a deletion.
        return (IsFile() ? unlink(systemPath_.c_str()) : rmdir(systemPath_.c_str())) == 0;
    }
    bool Exists() override { return exists_; }
    // This is just the negation of isDirectory_, so a missing path also counts as a file.
    bool IsFile() override { return !isDirectory_; }
    bool IsDirectory() override { return isDirectory_; }
    bool IsHidden() override { return hidden_; }
    bool IsReadOnly() override { return readOnly_; }
    const char16_t* GetName() override { return name_.c_str(); }
    const char16_t* GetExtension() override { return extension_.c_str(); }
    const char16_t* GetDirectory() override { return directory_.c_str(); }
    const char16_t* GetPath() override { return path_.c_str(); }

    // Reopens and fstats the path on each call rather than using the snapshot, so a directory or a
    // failed open gives 0. A 5 GiB file is clamped to 4294967295.
    uint32_t GetSize() override {
        if (!exists_) return 0;
        const int fd = open(systemPath_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 0;
        struct stat info;
        const bool regular = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
        close(fd);
        if (!regular) return 0;
        // Files of 4 GiB or more are beyond the 32-bit sizes of the engine.
        return static_cast<uint32_t>(std::min<uint64_t>(info.st_size, UINT32_MAX));
    }

    // The plain stream forms are the random-access forms returned through their base interfaces.
    IInputStream* OpenInputStream() override { return OpenRandomAccessInputStream(); }
    IOutputStream* OpenOutputStream() override { return OpenRandomAccessOutputStream(); }
    IRandomAccessInputStream* OpenRandomAccessInputStream() override {
        return exists_ ? CreateFileInputStream(path_.c_str()) : nullptr;
    }
    IRandomAccessOutputStream* OpenRandomAccessOutputStream() override {
        // Writable admits a missing path, so an output stream can create a new file.
        return Writable() ? CreateFileOutputStream(path_.c_str()) : nullptr;
    }
    IReader* OpenReader(ICharsetDecoder* decoder) override {
        return exists_ ? CreateFileReader(path_.c_str(), decoder) : nullptr;
    }
    IWriter* OpenWriter(ICharsetEncoder* encoder) override {
        return Writable() ? CreateFileWriter(path_.c_str(), encoder) : nullptr;
    }

private:
    // A missing path may be created; an existing one must be a file we may write.
    bool Writable() { return !exists_ || (IsFile() && !readOnly_); }

    bool exists_ = false;
    bool isDirectory_ = false;
    bool hidden_ = false;
    bool readOnly_ = false;
    std::u16string name_;
    std::u16string extension_;
    std::u16string directory_;
    std::u16string path_;
    std::string systemPath_;
};

}  // namespace

IFile* CreateFileFromPath(const char16_t* path) {
    return CreateInitialized<File, IFile>(path);
}

// Joins with '\'; for example, directory "\home\a" and name "b.txt" give "\home\a\b.txt".
// Initialize resolves any "." or ".." in the name, so the result may lie outside the directory.
IFile* CreateFileFromPath(IFile* directory, const char16_t* name) {
    if (!directory || !name || !directory->IsDirectory()) return nullptr;
    const std::u16string path = std::u16string(directory->GetPath()) + u'\\' + name;
    return CreateFileFromPath(path.c_str());
}

}  // namespace vell
