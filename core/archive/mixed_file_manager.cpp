/*
 * Combines up to 16 file managers in numbered slots. A lookup asks each set slot from 0 upward,
 * and the first file found wins, so a path in a lower slot hides the same path in higher ones.
 */
#include <array>

#include "core/object/ref_counted.h"
#include "vell/mixed_file_manager.h"
#include "vell/ref.h"

namespace vell {
namespace {

class MixedFileManager final : public RefCounted<IMixedFileManager> {
public:
    // GetFile returns a reference the caller owns; Adopt releases it here, so Exists keeps
    // nothing.
    bool Exists(const char16_t* path) override { return static_cast<bool>(Ref<IFile>::Adopt(GetFile(path))); }

    IFile* GetFile(const char16_t* path) override {
        for (const Ref<IFileManager>& slot : slots_) {
            if (!slot) continue;
            if (IFile* file = slot->GetFile(path)) return file;
        }
        return nullptr;
    }

    bool SetFileManager(uint32_t index, IFileManager* manager) override {
        if (index >= slots_.size()) return false;
        // Share before the old one goes, so setting the held manager again is harmless.
        slots_[index] = Ref<IFileManager>::Share(manager);
        return true;
    }

    IFileManager* GetFileManager(uint32_t index) override {
        // Returned without adding a reference.
        return index < slots_.size() ? slots_[index].Get() : nullptr;
    }

private:
    std::array<Ref<IFileManager>, 16> slots_;
};

}  // namespace

IMixedFileManager* CreateMixedFileManager() { return new MixedFileManager(); }

}  // namespace vell
