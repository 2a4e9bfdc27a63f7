/*
 * Lists one directory for an AbstractFileEnumerator. The enumerator holds a counted reference to a
 * directory IFile, which SetDirectory sets from an object or a path and Close releases. Each
 * Enumerate call clears earlier results and rereads the directory from disk. It builds an IFile
 * for every entry except "." and "..", and passes the entries the filter accepts to Add.
 */
#include <dirent.h>

#include <string>
#include <string_view>

#include "core/file/abstract_file_enumerator.h"
#include "core/file/path.h"
#include "core/text/utf8.h"
#include "vell/ref.h"

namespace vell {
namespace {

// Lists the entries of one directory, without descending.
class FileEnumerator : public AbstractFileEnumerator {
public:
    ~FileEnumerator() override { Close(); }

    bool Enumerate(IFileFilter* filter) override {
        // Cleared first, so a call that fails leaves an empty list rather than stale entries.
        Clear();
        if (!directory_) return false;
        DIR* search = opendir(ToSystemPath(directory_->GetPath()).c_str());
        if (!search) return false;
        // The '/' separator is accepted by ResolveFullPath, which turns each entry's path into the
        // engine form.
        const std::u16string prefix = std::u16string(directory_->GetPath()) + u'/';
        while (const dirent* entry = readdir(search)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            // A name that is not UTF-8 cannot be given a UTF-16 path.
            const auto name16 = Utf8ToUtf16(name);
            if (!name16) continue;
            // Adopt takes the creation reference and drops it at the end of the iteration, so Add
            // receives a borrowed pointer.
            auto file = Ref<IFile>::Adopt(CreateFileFromPath((prefix + *name16).c_str()));
            // A null filter accepts every entry.
            if (file && (!filter || filter->Accept(file.Get()))) Add(file.Get());
        }
        closedir(search);
        return true;
    }

    bool SetDirectory(IFile* directory) {
        // Closing first means a rejected directory leaves the enumerator closed, not still
        // pointing at the old one.
        Close();
        if (!directory || !directory->IsDirectory()) return false;
        // The caller keeps its own reference, so one is added here and released in Close.
        directory->AddRef();
        directory_ = directory;
        return true;
    }
    bool SetDirectory(const char16_t* path) {
        auto directory = Ref<IFile>::Adopt(CreateFileFromPath(path));
        return SetDirectory(directory.Get());
    }
    void Close() {
        if (directory_) directory_->Release();
        directory_ = nullptr;
    }
    bool IsOpen() { return directory_ != nullptr; }

    template <class Directory>
    bool Initialize(Directory directory) { return SetDirectory(directory); }

private:
    IFile* directory_ = nullptr;
};

}  // namespace

IFileEnumerator* CreateFileEnumerator(const char16_t* path) {
    return CreateInitialized<FileEnumerator, IFileEnumerator>(path);
}

IFileEnumerator* CreateFileEnumerator(IFile* directory) {
    return CreateInitialized<FileEnumerator, IFileEnumerator>(directory);
}

}  // namespace vell
