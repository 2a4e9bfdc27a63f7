#pragma once

#include <cstdint>

#include "vell/file.h"
#include "vell/ref.h"
#include "vell/xml.h"

namespace vell {

// Reads a resource list (the texture and sound lists): the XML document at
// path through files; its "config"/"cache-size" integer goes to
// setCacheSize, and each `entryName` child of its `listName` element to add.
// False when the file cannot be opened or parsed.
template <class SetCacheSize, class Add>
bool LoadResourceList(IFileManager* files, const char16_t* path, const char16_t* listName,
                      const char16_t* entryName, SetCacheSize setCacheSize, Add add) {
    auto file = Ref<IFile>::Adopt(files->GetFile(path));
    if (!file) return false;
    auto xml = Ref<IXmlLoader>::Adopt(CreateXmlLoader());
    if (!xml) return false;
    auto root = Ref<IXmlNode>::Adopt(xml->Load(file.Get()));
    if (!root) return false;
    if (IXmlNode* config = root->GetChild(u"config")) {
        if (IXmlNode* cacheSize = config->GetChild(u"cache-size")) {
            setCacheSize(static_cast<uint32_t>(cacheSize->GetInt()));
        }
    }
    if (IXmlNode* list = root->GetChild(listName)) {
        auto entries = Ref<IXmlNodeList>::Adopt(list->GetChildren(entryName));
        for (uint32_t i = 0; entries && i < entries->GetCount(); ++i) add(entries->GetItem(i));
    }
    return true;
}

}  // namespace vell
