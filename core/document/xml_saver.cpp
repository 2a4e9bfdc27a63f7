/*
 * Writes an XML tree to a stream as Shift_JIS text. Save(path) and Save(file) pass through helpers
 * down to Save(stream). Save(stream) writes the declaration and then the tree in one line,
 * visiting nodes with an explicit stack of open elements and their next child index.
 */
#include <vector>

#include "core/document/file_forms.h"
#include "core/object/ref_counted.h"
#include "vell/ref.h"
#include "vell/text.h"
#include "vell/xml.h"

namespace vell {
namespace {

// Writes the element and everything below it on one line, names and texts as
// they are. A node with children writes them instead of its own text.
void WriteElement(IWriter* writer, IXmlNode* root) {
    struct Open {
        IXmlNode* node;
        uint32_t nextChild;
    };
    // An explicit stack: a tree built in code may be deeper than the call stack.
    std::vector<Open> open{{root, 0}};
    // Writes a start tag with its attributes. Only a leaf writes its own text, right after the
    // start tag.
    auto start = [writer](IXmlNode* node) {
        writer->WriteChar(u'<');
        writer->WriteString(node->GetName());
        for (uint32_t i = 0; i < node->GetAttributeCount(); ++i) {
            IXmlAttribute* attribute = node->GetAttribute(i);
            writer->WriteChar(u' ');
            writer->WriteString(attribute->GetName());
            writer->WriteString(u"=\"");
            writer->WriteString(attribute->GetString());
            writer->WriteChar(u'"');
        }
        writer->WriteChar(u'>');
        if (node->GetChildCount() == 0) writer->WriteString(node->GetString());
    };
    start(root);
    while (!open.empty()) {
        // top refers into the vector, so it is not used after push_back: a reallocation would
        // leave it dangling, and continue moves straight to the next loop pass.
        Open& top = open.back();
        if (top.nextChild < top.node->GetChildCount()) {
            IXmlNode* child = top.node->GetChild(top.nextChild++);
            start(child);
            open.push_back({child, 0});
            continue;
        }
        // Reached once all of top's children are written. For A containing leaf B with text "t",
        // the output is "<A><B>t</B></A>".
        writer->WriteString(u"</");
        writer->WriteString(top.node->GetName());
        writer->WriteChar(u'>');
        open.pop_back();
    }
}

class XmlSaver final : public RefCounted<IXmlSaver> {
public:
    bool Save(IFile* file, IXmlNode* root) override {
        return SaveToFile(file, root, [this](IOutputStream* s, IXmlNode* r) { return Save(s, r); });
    }

    bool Save(const char16_t* path, IXmlNode* root) override {
        return SaveToPath(path, root, [this](IFile* f, IXmlNode* r) { return Save(f, r); });
    }

    bool Save(IOutputStream* stream, IXmlNode* root) override {
        if (!stream || !root) return false;
        auto encoder = Ref<ICharsetEncoder>::Adopt(CreateShiftJisCharsetEncoder());
        auto writer = Ref<IOutputStreamWriter>::Adopt(CreateOutputStreamWriter(stream, encoder.Get()));
        if (!writer) return false;
        // The declaration names the same encoding as the encoder, so a reader learns how the
        // following bytes were written.
        writer->WriteString(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");
        WriteElement(writer.Get(), root);
        return true;
    }
};

}  // namespace

IXmlSaver* CreateXmlSaver() { return new XmlSaver(); }

}  // namespace vell
