/*
 * Parses a whole XML document with expat into an XmlNode tree. BuildXmlTree chooses the encoding,
 * converts non-ASCII code page 932 input to UTF-8, and feeds the bytes to Parse in int-sized
 * pieces. TreeBuilder handles expat's callbacks with a stack of open elements. On each start it
 * creates a node under the top element with its attributes, and on each end it pops the element
 * and gives it the trimmed slice of the shared text it spans. Going deeper than kMaxXmlDepth stops
 * the parser, so no tree is returned.
 */
#include "core/document/xml_tree_builder.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/xml_encoding.h"
#include "core/document/xml_node.h"
#include "core/text/utf8.h"

namespace vell {
namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// expat hands over well-formed UTF-8 only; names and values are mostly ASCII.
std::u16string ToUtf16(const char* text) {
    const std::string_view view(text);
    // In the ASCII case each byte widens to one char16_t, with no decoding.
    if (IsAscii(view)) return std::u16string(view.begin(), view.end());
    return Utf8ToUtf16(view).value_or(std::u16string());
}

// Builds the node tree from expat's callbacks. All character data goes, in
// document order, into one shared UTF-8 text; an element's content is then
// the range it spans, trimmed.
class TreeBuilder {
public:
    // The handlers receive this as user data, so the builder must outlive every XML_Parse call
    // made on the parser.
    TreeBuilder(XML_Parser parser, size_t inputSize) : parser_(parser) {
        // Character data never outgrows the document, short of entities.
        text_->reserve(inputSize);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &TreeBuilder::OnStart, &TreeBuilder::OnEnd);
        XML_SetCharacterDataHandler(parser, &TreeBuilder::OnText);
    }

    Ref<XmlNode> TakeRoot() { return std::move(root_); }

private:
    struct Open {
        XmlNode* node;
        size_t textStart;
    };

    // After a stop expat may still deliver a callback or two; they are ignored.
    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        auto* builder = static_cast<TreeBuilder*>(self);
        if (!builder->stopped_) builder->Start(name, attributes);
    }
    static void OnEnd(void* self, const XML_Char*) {
        auto* builder = static_cast<TreeBuilder*>(self);
        if (!builder->stopped_) builder->End();
    }
    static void OnText(void* self, const XML_Char* text, int length) {
        auto* builder = static_cast<TreeBuilder*>(self);
        if (!builder->stopped_) builder->text_->append(text, static_cast<size_t>(length));
    }

    void Start(const char* name, const char** attributes) {
        // With 1024 elements already open, the 1025th start tag stops parsing.
        if (open_.size() >= kMaxXmlDepth) {
            stopped_ = true;
            // XML_FALSE makes the stop final, so the running XML_Parse returns an error and Parse
            // reports failure.
            XML_StopParser(parser_, XML_FALSE);
            return;
        }
        auto* node = new XmlNode();
        if (open_.empty()) root_ = Ref<XmlNode>::Adopt(node);
        else open_.back().node->Children().Adopt(node);
        node->Name() = ToUtf16(name);
        size_t count = 0;
        while (attributes[2 * count]) ++count;
        node->Attributes().Reserve(count);
        for (const char** at = attributes; *at; at += 2) {
            auto* attribute = new XmlAttribute();
            node->Attributes().Adopt(attribute);
            attribute->Name() = ToUtf16(at[0]);
            // SetString also parses numbers, so an attribute like count="3" answers GetInt with 3.
            attribute->Value().SetString(ToUtf16(at[1]));
        }
        // textStart records where this element's character data will begin in the shared text.
        open_.push_back({node, text_->size()});
    }

    void End() {
        const Open element = open_.back();
        open_.pop_back();
        // For <a> 1<b>2</b>3 </a>, the shared text becomes " 123 ". The range for b is [2,3),
        // giving "2". The range for a is [0,5), trimmed to "123", so a reads as the integer 123.
        size_t begin = element.textStart;
        size_t end = text_->size();
        while (begin < end && IsXmlSpace((*text_)[begin])) ++begin;
        while (end > begin && IsXmlSpace((*text_)[end - 1])) --end;
        // Nodes share text_ as a const source. Their offsets stay valid while later callbacks
        // append to it.
        element.node->Value().SetUtf8(text_, begin, end - begin);
    }

    XML_Parser parser_;
    Ref<XmlNode> root_;
    std::vector<Open> open_;
    std::shared_ptr<std::string> text_ = std::make_shared<std::string>();
    bool stopped_ = false;
};

bool Parse(XML_Parser parser, std::string_view bytes) {
    // expat takes int lengths.
    constexpr size_t kPiece = INT_MAX / 2;
    do {
        const std::string_view piece = bytes.substr(0, kPiece);
        bytes.remove_prefix(piece.size());
        // Only the last piece is marked final. For example, 3,000,000,000 bytes go in as two
        // pieces of 1,073,741,823 bytes and a final piece of 852,516,354 bytes.
        if (XML_Parse(parser, piece.data(), static_cast<int>(piece.size()), bytes.empty()) != XML_STATUS_OK)
            return false;
    } while (!bytes.empty());
    return true;
}

}  // namespace

IXmlNode* BuildXmlTree(const void* data, size_t size) {
    if (!data || size == 0) return nullptr;
    std::string_view bytes(static_cast<const char*>(data), size);
    const XmlEncoding encoding = DetectXmlEncoding(bytes);
    std::string converted;
    // ASCII-only code page 932 bytes are passed unchanged, since the parser then reads them as
    // UTF-8 and they mean the same.
    if (encoding == XmlEncoding::kCodePage932 && !IsAscii(bytes)) {
        AppendCodePage932AsUtf8(bytes, converted);
        bytes = converted;
    }
    // The encoding given here overrides whatever the declaration names.
    XML_Parser parser = XML_ParserCreate(ExpatEncodingName(encoding));
    if (!parser) return nullptr;
    Ref<XmlNode> root;
    {
        // The builder is destroyed before the parser is freed. On failure, any partial tree it
        // holds is released with it.
        TreeBuilder builder(parser, bytes.size());
        if (Parse(parser, bytes)) root = builder.TakeRoot();
    }
    XML_ParserFree(parser);
    return root.Detach();
}

}  // namespace vell
