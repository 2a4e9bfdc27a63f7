#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

namespace vell {

// One reference to each resource of one kind, so that the lost and reset
// passes reach every live resource. Entries are type-erased because the
// kinds share no interface, only AddRef/Release/OnLostDevice/OnResetDevice.
class ResourceRegistry {
public:
    ResourceRegistry() = default;
    ResourceRegistry(const ResourceRegistry&) = delete;
    ResourceRegistry& operator=(const ResourceRegistry&) = delete;
    ~ResourceRegistry() { ReleaseAll(); }

    // Drops the resources no one else holds, then registers this one.
    template <class Resource>
    void Add(Resource* resource) {
        Purge();
        resource->AddRef();
        entries_.push_back({resource, &kOps<Resource>});
    }

    void Purge();
    void ReleaseAll();
    void OnLostDevice();
    void OnResetDevice();
    std::size_t GetCount() const { return entries_.size(); }

private:
    struct Ops {
        int32_t (*addRef)(void*);
        int32_t (*release)(void*);
        void (*lost)(void*);
        void (*reset)(void*);
    };
    template <class Resource>
    static constexpr Ops kOps = {
        [](void* r) { return static_cast<Resource*>(r)->AddRef(); },
        [](void* r) { return static_cast<Resource*>(r)->Release(); },
        [](void* r) { static_cast<Resource*>(r)->OnLostDevice(); },
        [](void* r) { static_cast<Resource*>(r)->OnResetDevice(); },
    };
    struct Entry {
        void* resource;
        const Ops* ops;
    };
    std::vector<Entry> entries_;
};

}  // namespace vell
