#pragma once

#include "vell/file.h"
#include "vell/ref.h"

namespace vell {

// The path and file forms shared by the archive, XML and CSV loaders and
// savers: each reduces to the next and releases what it opened.

template <class Load>
auto LoadFromPath(const char16_t* path, Load load) -> decltype(load(static_cast<IFile*>(nullptr))) {
    if (!path) return nullptr;
    auto file = Ref<IFile>::Adopt(CreateFileFromPath(path));
    return file ? load(file.Get()) : nullptr;
}

template <class Document, class Save>
bool SaveToPath(const char16_t* path, Document* document, Save save) {
    if (!path || !document) return false;
    auto file = Ref<IFile>::Adopt(CreateFileFromPath(path));
    return file && save(file.Get(), document);
}

template <class Document, class Save>
bool SaveToFile(IFile* file, Document* document, Save save) {
    if (!file || !document) return false;
    auto stream = Ref<IOutputStream>::Adopt(file->OpenOutputStream());
    return stream && save(stream.Get(), document);
}

}  // namespace vell
