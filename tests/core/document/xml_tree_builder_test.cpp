/*
 * Tests BuildXmlTree, which turns a byte buffer into a node tree or null. Parse adopts the result,
 * so a failed parse yields an empty Ref that tests can check as false, and Text prints a marker
 * instead of dereferencing null. The cases cover attribute and child order, how element text is
 * gathered and trimmed, number reading, the choice between code page 932 and Unicode decodings,
 * replacement of bad bytes, and the inputs that must be rejected, among them the depth limit and
 * entity expansion.
 */
#include "core/document/xml_tree_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vell/ref.h"
#include "vell/xml.h"

namespace vell {
namespace {

Ref<IXmlNode> Parse(std::string_view bytes) {
    return Ref<IXmlNode>::Adopt(BuildXmlTree(bytes.data(), bytes.size()));
}

// The UTF-16 bytes of `text` in either byte order.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t c : text) {
        // Splits each code unit into its two bytes; for example U+30BD gives low 0xBD and high
        // 0x30, so little-endian emits BD 30 and big-endian 30 BD.
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// A failed lookup shows as "<null>" in the comparison.
std::u16string Text(IXmlNode* node) { return node ? node->GetString() : u"<null>"; }

TEST(XmlTreeBuilder, KeepsAttributesAndChildrenInDocumentOrder) {
    // The comment is not a child, so a has three children: b, c and b.
    auto root = Parse(R"(<a y="2" x="1"><b>5</b><!-- c --><c/><b>6</b></a>)");
    ASSERT_TRUE(root);
    EXPECT_EQ(std::u16string(root->GetName()), u"a");
    ASSERT_EQ(root->GetAttributeCount(), 2u);
    // Attributes keep source order: y comes first although x sorts before it.
    EXPECT_EQ(std::u16string(root->GetAttribute(0u)->GetName()), u"y");
    EXPECT_EQ(root->GetAttribute(u"x")->GetInt(), 1);
    ASSERT_EQ(root->GetChildCount(), 3u);
    // GetChild returns the first match, the b holding 5, and name lookup is case-sensitive.
    EXPECT_EQ(root->GetChild(u"b")->GetInt(), 5);
    EXPECT_EQ(root->GetChild(u"B"), nullptr);
    auto bs = Ref<IXmlNodeList>::Adopt(root->GetChildren(u"b"));
    ASSERT_EQ(bs->GetCount(), 2u);
    EXPECT_EQ(bs->GetItem(1)->GetInt(), 6);
}

TEST(XmlTreeBuilder, ElementTextIsAllNestedCharacterDataTrimmed) {
    auto root = Parse("<a>\n  x <b> y&amp;<![CDATA[<z>]]> </b>\t w \r\n</a>");
    ASSERT_TRUE(root);
    // The gathered text is "\n  x " + " y&<z> " + "\t w \r\n"; only the ends are trimmed, so the
    // two spaces around the child and the inner tab stay, and the entity and the CDATA section are
    // decoded.
    EXPECT_EQ(Text(root.Get()), u"x  y&<z> \t w");
    EXPECT_EQ(Text(root->GetChild(0u)), u"y&<z>");
    auto empty = Parse("<a><b/></a>");
    // An element whose only child is empty has empty text, not null.
    EXPECT_EQ(Text(empty.Get()), u"");
}

TEST(XmlTreeBuilder, NumbersComeFromTheElementText) {
    auto root = Parse("<a><b>12abc</b><c>abc</c></a>");
    ASSERT_TRUE(root);
    // Leading digits are read and trailing letters ignored, while text with no digits reads as 0.
    EXPECT_EQ(root->GetChild(u"b")->GetInt(), 12);
    EXPECT_EQ(root->GetChild(u"b")->GetFloat(), 12.0);
    EXPECT_EQ(root->GetChild(u"c")->GetInt(), 0);
    EXPECT_EQ(root->GetChild(u"c")->GetFloat(), 0.0);
}

TEST(XmlTreeBuilder, ReadsCodePage932UnlessTheBytesSayUnicode) {
    struct Case {
        const char* label;
        std::string bytes;
    };
    // The same text as UTF-16 with a declaration but no byte order mark, used for the last two
    // cases.
    const std::u16string_view declared = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u30BD\\</a>";
    // Every document holds the text ソ\ (the katakana's second byte is 0x5C).
    const Case cases[] = {
        {"cp932 without declaration", "<a>\x83\x5C\\</a>"},
        {"cp932 declared Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x83\x5C\\</a>"},
        {"cp932 declared EUC-JP is still cp932", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><a>\x83\x5C\\</a>"},
        {"8-bit bytes declared UTF-16 are cp932", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\x83\x5C\\</a>"},
        {"utf-8 bom", "\xEF\xBB\xBF<a>\xE3\x82\xBD\\</a>"},
        {"utf-8 declared", "<?xml version='1.0' encoding = 'utf-8' ?><a>\xE3\x82\xBD\\</a>"},
        {"utf-16le bom", Utf16(u"\uFEFF<a>\u30BD\\</a>", false)},
        {"utf-16be bom", Utf16(u"\uFEFF<a>\u30BD\\</a>", true)},
        {"utf-16le declared", Utf16(declared, false)},
        {"utf-16be declared", Utf16(declared, true)},
    };
    // Across these cases a declared Shift_JIS, EUC-JP or UTF-16 encoding over 8-bit bytes decodes
    // as code page 932. A UTF-8 byte order mark, a UTF-8 declaration (single quotes and spaces
    // around the equals sign included) or UTF-16 bytes in either order, with or without a mark,
    // switch the decoding.
    for (const Case& c : cases) {
        auto root = Parse(c.bytes);
        EXPECT_EQ(Text(root.Get()), u"\u30BD\\") << c.label;
    }
}

TEST(XmlTreeBuilder, BadCodePage932BytesBecomeReplacementCharacters) {
    // Each of the two bad bytes becomes one U+FFFD, and the letters around them are kept.
    auto root = Parse("<a>x\x85y\x83</a>");
    EXPECT_EQ(Text(root.Get()), u"x\uFFFDy\uFFFD");
}

// Ten levels of ten-fold entity expansion: 10^10 characters if expanded.
std::string BillionLaughs() {
    // Each entity from e1 to e10 holds ten references to the one below it, so expanding e10
    // multiplies the text at every level.
    std::string document = "<!DOCTYPE a [<!ENTITY e0 \"laugh\">";
    for (int level = 1; level <= 10; ++level) {
        document += "<!ENTITY e" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) document += "&e" + std::to_string(level - 1) + ";";
        document += "\">";
    }
    return document + "]><a>&e10;</a>";
}

TEST(XmlTreeBuilder, DocumentsThatAreNotWellFormedGiveNull) {
    const std::string deep = std::string(kMaxXmlDepth + 1, 'x');
    std::string tooDeep;
    // The loop runs from 0 to kMaxXmlDepth inclusive, one level more than the limit.
    for (size_t i = 0; i <= kMaxXmlDepth; ++i) tooDeep += "<a>";
    for (size_t i = 0; i <= kMaxXmlDepth; ++i) tooDeep += "</a>";
    // Rejected in order: no input, no element, an unclosed element, a mismatched end tag, two
    // roots, a repeated attribute, an undefined entity, a bare less-than in text, an invalid byte
    // after a UTF-8 byte order mark, nesting past the limit, and runaway entity expansion.
    const std::string cases[] = {
        "",
        "plain text",
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "<a x='1' x='2'/>",
        "<a>&undefined;</a>",
        "<a>1 < 2</a>",
        "\xEF\xBB\xBF<a>\xFF</a>",
        tooDeep,
        BillionLaughs(),
    };
    for (const std::string& bytes : cases) {
        // Only the first 40 bytes are printed, since the last two cases are long.
        EXPECT_FALSE(Parse(bytes)) << bytes.substr(0, 40);
    }
    std::string deepest;
    // Exactly kMaxXmlDepth levels must parse, so the limit is inclusive.
    for (size_t i = 0; i < kMaxXmlDepth; ++i) deepest += "<a>";
    for (size_t i = 0; i < kMaxXmlDepth; ++i) deepest += "</a>";
    EXPECT_TRUE(Parse(deepest));
}

}  // namespace
}  // namespace vell
