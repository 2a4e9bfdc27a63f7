/*
 * Serves files from one archive through the IFileManager interface; with no archive set, Exists is
 * false and GetFile returns null. SetArchive shares a reference to the archive, and GetFile adds
 * one to each file it returns.
 */
#include "core/object/ref_counted.h"
#include "vell/archive.h"
#include "vell/file.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Looks paths up in one archive, exactly: case-sensitive, relative, with only
// `/` read as `\`.
class ArchiveFileManager final : public RefCounted<IFileManager> {
public:
    bool Initialize(IArchiveFile* archive) { return SetArchive(archive); }

    bool Exists(const char16_t* path) override { return archive_ && archive_->Contains(path); }

    IFile* GetFile(const char16_t* path) override {
        if (!archive_) return nullptr;
        IFile* file = archive_->GetFile(path);
        // The archive keeps its own reference, so the caller gets a new one to release.
        if (file) file->AddRef();
        return file;
    }

    bool SetArchive(IArchiveFile* archive) {
        // Closed first, so passing null leaves the manager empty and returns false.
        Close();
        if (!archive) return false;
        archive_ = Ref<IArchiveFile>::Share(archive);
        return true;
    }
    void Close() { archive_.Reset(); }
    bool IsOpen() const { return static_cast<bool>(archive_); }

private:
    Ref<IArchiveFile> archive_;
};

}  // namespace

IFileManager* CreateArchiveFileManager(IArchiveFile* archive) {
    return CreateInitialized<ArchiveFileManager, IFileManager>(archive);
}

}  // namespace vell
