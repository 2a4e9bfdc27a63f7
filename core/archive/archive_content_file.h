#pragma once

#include <string>

#include "core/file/path.h"
#include "core/object/ref_counted.h"
#include "vell/file.h"
#include "vell/ref.h"

namespace vell {

// One archive entry: a read-only file whose bytes come from a content stream
// (a window onto a loaded archive) or from a source file (an archive being
// built, opened again each time it is read so that no file stays open).
class ArchiveContentFile final : public RefCounted<IFile> {
public:
    bool Delete() override { return false; }
    bool Exists() override { return true; }
    bool IsFile() override { return true; }
    bool IsDirectory() override { return false; }
    bool IsHidden() override { return false; }
    bool IsReadOnly() override { return true; }
    const char16_t* GetName() override { return parts_.name.c_str(); }
    const char16_t* GetExtension() override { return parts_.extension.c_str(); }
    const char16_t* GetDirectory() override { return parts_.directory.c_str(); }
    const char16_t* GetPath() override { return path_.c_str(); }
    uint32_t GetSize() override;
    IInputStream* OpenInputStream() override { return OpenRandomAccessInputStream(); }
    IOutputStream* OpenOutputStream() override { return nullptr; }
    IRandomAccessInputStream* OpenRandomAccessInputStream() override;
    IRandomAccessOutputStream* OpenRandomAccessOutputStream() override { return nullptr; }
    IReader* OpenReader(ICharsetDecoder* decoder) override;
    IWriter* OpenWriter(ICharsetEncoder*) override { return nullptr; }

    bool Open(const char16_t* path, IRandomAccessInputStream* content);
    bool Open(const char16_t* path, IFile* source);
    void Close();
    bool IsOpen() const { return content_ || source_; }

private:
    void SetPath(const char16_t* path);

    std::u16string path_;
    PathParts parts_;
    Ref<IRandomAccessInputStream> content_;
    Ref<IFile> source_;
};

}  // namespace vell
