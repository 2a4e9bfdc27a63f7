/*
 * Loads the voice backend shared library with dlopen, looks up its entry points by name into a
 * table, and calls its initializer with the window. The module stays loaded only if the
 * initializer succeeds. Unload calls the uninitializer before closing the library, and the
 * destructor unloads too. Voices are made through the looked-up memory entry point.
 */
#include "sound/ayame_instance.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <string>

#include "core/object/ref_counted.h"

namespace vell {
namespace {

enum EntryPoint {
    ENTRY_INITIALIZE,
    ENTRY_UNINITIALIZE,
    ENTRY_GET_LAST_ERROR,
    ENTRY_CREATE_FROM_FILE,
    ENTRY_CREATE_FROM_FILE_EX,
    ENTRY_CREATE_FROM_MEMORY,
    ENTRY_COUNT
};

constexpr std::array<const char*, ENTRY_COUNT> kEntryPointNames = {
    "Ayame_Initialize",
    "Ayame_Uninitialize",
    "Ayame_GetLastError",
    "Ayame_CreateInstanceFromFile",
    "Ayame_CreateInstanceFromFileEx",
    "Ayame_CreateInstanceFromMemory",
};

std::string ModulePath(const char* name) {
    // A name containing a slash is used as given. A bare name is placed next to the running
    // executable, read from /proc/self/exe, and stays bare if that link cannot be read.
    if (std::string(name).find('/') != std::string::npos) return name;
    std::string exe(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", exe.data(), exe.size());
    if (length <= 0) return name;
    exe.resize(static_cast<size_t>(length));
    return exe.substr(0, exe.rfind('/') + 1) + name;
}

class AyameInstance : public RefCounted<IAyameInstance> {
public:
    ~AyameInstance() override { Unload(); }

    bool Load(const char* libraryName, void* window) override {
        Unload();
        if (!libraryName || !window) return false;
        handle_ = dlopen(ModulePath(libraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) return false;
        // Missing symbols stay null, and each use here checks its entry before calling it.
        for (size_t i = 0; i < entries_.size(); ++i) entries_[i] = dlsym(handle_, kEntryPointNames[i]);
        const auto initialize = Entry<AyameInitializeFunction>(ENTRY_INITIALIZE);
        if (initialize && initialize(window, nullptr, nullptr, nullptr)) return true;
        dlclose(handle_);
        handle_ = nullptr;
        // Clearing the table keeps a later Unload from calling the uninitializer of a module that
        // failed to initialize.
        entries_ = {};
        return false;
    }

    void Unload() override {
        if (const auto uninitialize = Entry<AyameUninitializeFunction>(ENTRY_UNINITIALIZE)) uninitialize();
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
        entries_ = {};
    }

    bool IsLoaded() override { return handle_ != nullptr; }

    AyameVoice* CreateInstanceFromMemory(const void* data, uint32_t size) override {
        const auto create = Entry<AyameCreateFromMemoryFunction>(ENTRY_CREATE_FROM_MEMORY);
        if (!IsLoaded() || !create) return nullptr;
        // 1: the caller keeps the bytes unchanged while the voice lives.
        return create(data, size, 1);
    }

private:
    template <class Function>
    Function Entry(EntryPoint which) const {
        return reinterpret_cast<Function>(entries_[which]);
    }

    void* handle_ = nullptr;
    std::array<void*, ENTRY_COUNT> entries_{};
};

}  // namespace

IAyameInstance* CreateAyameInstance() { return new AyameInstance(); }

}  // namespace vell
