/*
 * Keeps the file list shared by enumerators: each added file gains a reference that Remove, Clear
 * or the destructor gives back. Indexes follow insertion order.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/ref_counted.h"
#include "vell/file.h"

namespace vell {

// The list every enumerator keeps: one reference per file, in insertion order.
class AbstractFileEnumerator : public RefCounted<IFileEnumerator> {
public:
    ~AbstractFileEnumerator() override { Clear(); }

    uint32_t GetCount() override { return static_cast<uint32_t>(files_.size()); }
    // The file is returned without a new reference, so it is valid only while it stays in the
    // list. An out-of-range index gives null.
    IFile* GetFile(uint32_t index) override {
        return index < files_.size() ? files_[index] : nullptr;
    }

    bool Add(IFile* file) {
        if (!file) return false;
        file->AddRef();
        files_.push_back(file);
        return true;
    }
    // An out-of-range index is ignored. Later files shift down by one.
    void Remove(uint32_t index) {
        if (index >= files_.size()) return;
        files_[index]->Release();
        files_.erase(files_.begin() + index);
    }
    void Clear() {
        for (IFile* file : files_) file->Release();
        files_.clear();
    }

private:
    std::vector<IFile*> files_;
};

}  // namespace vell
