#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/archive_content_file.h"
#include "core/object/ref_counted.h"
#include "vell/archive.h"

namespace vell {

// Orders paths by their UTF-16 units with `/` read as `\`: keys are stored
// normalised, and lookups need not copy the path to normalise it.
struct ArchivePathLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};

class ArchiveFile final : public RefCounted<IArchiveFile> {
public:
    bool AddFile(const char16_t* path, IRandomAccessInputStream* content) override;
    bool AddFile(const char16_t* path, IFile* source) override;
    IFile* GetFile(const char16_t* path) override;
    IFile* GetFile(uint32_t index) override;
    void RemoveFile(const char16_t* path) override;
    void Clear() override;
    bool Contains(const char16_t* path) override;
    uint32_t GetCount() override { return static_cast<uint32_t>(entries_.size()); }
    const char16_t* GetPath(uint32_t index) override;

private:
    using Entries = std::map<std::u16string, Ref<ArchiveContentFile>, ArchivePathLess>;

    template <class Content>
    bool Add(const char16_t* path, Content* content);
    ArchiveContentFile* EntryAt(uint32_t index);

    Entries entries_;
    // Entries by index, rebuilt on the first indexed access after a change.
    std::vector<ArchiveContentFile*> byIndex_;
    bool byIndexValid_ = true;
};

}  // namespace vell
