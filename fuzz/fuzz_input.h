#pragma once
// Helpers the fuzz targets share: fuzz bytes as files, and a walk that
// touches every value of a loaded XML tree.

#include <cstddef>
#include <cstdint>

#include "vell/archive.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/stream.h"
#include "vell/xml.h"

namespace vell::fuzz {

// A file manager holding one file, `path`, with the fuzz bytes as content.
inline Ref<IFileManager> OneFile(const char16_t* path, const uint8_t* data, size_t size) {
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    auto stream = Ref<IRandomAccessInputStream>::Adopt(
        CreateMemoryInputStream(data, static_cast<uint32_t>(size)));
    archive->AddFile(path, stream.Get());
    return Ref<IFileManager>::Adopt(CreateArchiveFileManager(archive.Get()));
}

// Reads a stream to its end; the sum keeps the reads from being optimised away.
inline uint32_t Drain(IInputStream* stream) {
    uint8_t buffer[4096];
    uint32_t sum = 0;
    while (uint32_t n = stream->Read(buffer, sizeof buffer)) {
        for (uint32_t i = 0; i < n; ++i) sum += buffer[i];
    }
    return sum;
}

inline size_t Length(const char16_t* text) {
    size_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

// Every name, text and number of the tree, as the host and loaders read them.
inline size_t Walk(IXmlNode* node, int depth = 0) {
    if (!node || depth > 10000) return 0;
    size_t sum = Length(node->GetName()) + Length(node->GetString()) +
                 static_cast<size_t>(node->GetInt()) + static_cast<size_t>(node->GetFloat() != 0.0);
    for (uint32_t i = 0; i < node->GetAttributeCount(); ++i) {
        IXmlAttribute* attribute = node->GetAttribute(i);
        sum += Length(attribute->GetName()) + Length(attribute->GetString()) +
               static_cast<size_t>(attribute->GetInt()) + static_cast<size_t>(attribute->GetFloat() != 0.0);
        sum += node->GetAttribute(attribute->GetName()) != nullptr;
    }
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) sum += Walk(node->GetChild(i), depth + 1);
    return sum;
}

}  // namespace vell::fuzz
