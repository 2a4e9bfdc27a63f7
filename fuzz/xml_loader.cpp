// The XML loader, the whole tree read back, and the queries the host makes
// of config.xml.
#include <string>

#include "fuzz/fuzz_input.h"

using namespace vell;

namespace {

// Reads title, fps, screen width and height, and the access entries under files in the way
// config.xml is read; any missing node is skipped.
size_t HostQueries(IXmlNode* root) {
    size_t sum = 0;
    if (IXmlNode* title = root->GetChild(u"title")) sum += fuzz::Length(title->GetString());
    if (IXmlNode* fps = root->GetChild(u"fps")) sum += static_cast<size_t>(fps->GetInt());
    if (IXmlNode* screen = root->GetChild(u"screen")) {
        IXmlNode* width = screen->GetChild(u"width");
        IXmlNode* height = screen->GetChild(u"height");
        // Both sizes must be present, so a screen with only one of them adds nothing.
        if (width && height) sum += static_cast<size_t>(width->GetInt()) + static_cast<size_t>(height->GetInt());
    }
    if (IXmlNode* files = root->GetChild(u"files")) {
        auto children = Ref<IXmlNodeList>::Adopt(files->GetChildren());
        for (uint32_t i = 0; children && i < children->GetCount(); ++i) {
            IXmlNode* entry = children->GetItem(i);
            // A null name is treated as empty, because a string_view cannot be built from a null
            // pointer.
            const std::u16string_view name = entry->GetName() ? entry->GetName() : u"";
            if (name == u"directory-access" || name == u"archive-access") sum += fuzz::Length(entry->GetString());
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto loader = Ref<IXmlLoader>::Adopt(CreateXmlLoader());
    auto root = Ref<IXmlNode>::Adopt(loader->Load(data, static_cast<uint32_t>(size)));
    if (!root) return 0;
    // volatile keeps the walk and the queries from being optimised away.
    volatile size_t sum = fuzz::Walk(root.Get()) + HostQueries(root.Get());
    (void)sum;
    return 0;
}
