#include <string>

#include "core/object/ref_counted.h"
#include "vell/file.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Only existing files count; directories and missing paths give null.
IFile* ExistingFileOrNull(IFile* file) {
    if (file && (!file->Exists() || !file->IsFile())) {
        file->Release();
        return nullptr;
    }
    return file;
}

// Exists is GetFile with the result dropped, for every manager alike.
class FileManagerBase : public RefCounted<IFileManager> {
public:
    bool Exists(const char16_t* path) override {
        return Ref<IFile>::Adopt(GetFile(path)).Get() != nullptr;
    }
};

// Ordinary paths, relative ones against the current directory.
class FileManager : public FileManagerBase {
public:
    IFile* GetFile(const char16_t* path) override {
        return ExistingFileOrNull(CreateFileFromPath(path));
    }
};

// Paths below one base directory. "." and ".." resolve against it, so a
// path may reach outside it.
class DirectoryFileManager : public FileManagerBase {
public:
    ~DirectoryFileManager() override { DropDirectory(); }

    bool Initialize(const char16_t* baseDirectory) { return SetDirectory(baseDirectory); }

    bool SetDirectory(const char16_t* baseDirectory) {
        DropDirectory();
        auto directory = Ref<IFile>::Adopt(CreateFileFromPath(baseDirectory));
        if (!directory || !directory->IsDirectory()) return false;
        directory_ = directory.Detach();
        return true;
    }

    IFile* GetFile(const char16_t* path) override {
        if (!directory_) return nullptr;
        return ExistingFileOrNull(CreateFileFromPath(directory_, path));
    }

private:
    void DropDirectory() {
        if (directory_) directory_->Release();
        directory_ = nullptr;
    }

    IFile* directory_ = nullptr;
};

}  // namespace

IFileManager* CreateFileManager() { return new FileManager(); }

IFileManager* CreateDirectoryFileManager(const char16_t* baseDirectory) {
    return CreateInitialized<DirectoryFileManager, IFileManager>(baseDirectory);
}

}  // namespace vell
