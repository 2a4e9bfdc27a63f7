/*
 * Loads an XML tree from a file, a path, a stream or raw bytes. Each overload hands off to the
 * next: the path is resolved to a file, the file opened as a stream, and the stream read whole
 * into a buffer for BuildXmlTree. Null or empty input gives null.
 */
#include "core/document/file_forms.h"
#include "core/document/xml_tree_builder.h"
#include "core/object/ref_counted.h"
#include "vell/ref.h"
#include "vell/stream.h"
#include "vell/xml.h"

namespace vell {
namespace {

class XmlLoader final : public RefCounted<IXmlLoader> {
public:
    IXmlNode* Load(IFile* file) override {
        if (!file) return nullptr;
        auto stream = Ref<IInputStream>::Adopt(file->OpenInputStream());
        return stream ? Load(stream.Get()) : nullptr;
    }

    IXmlNode* Load(const char16_t* path) override {
        return LoadFromPath(path, [this](IFile* file) { return Load(file); });
    }

    IXmlNode* Load(IInputStream* stream) override {
        if (!stream) return nullptr;
        auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromStream(stream));
        // An empty buffer is rejected here because BuildXmlTree would return null for it anyway.
        if (!buffer || buffer->GetSize() == 0) return nullptr;
        return Load(buffer->GetPointer(0), buffer->GetSize());
    }

    IXmlNode* Load(const void* data, uint32_t size) override { return BuildXmlTree(data, size); }
};

}  // namespace

IXmlLoader* CreateXmlLoader() { return new XmlLoader(); }

}  // namespace vell
