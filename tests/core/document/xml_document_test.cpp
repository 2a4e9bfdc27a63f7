/*
 * Tests the XML saver and loader end to end, and the node API they share. SaveToBytes runs the
 * saver into a fixed memory block and returns exactly the bytes written, so expectations compare
 * whole documents, Shift_JIS declaration included. The loader tests write a file with the saver
 * and read it back, and check that missing, empty, broken and null inputs each give null. The node
 * tests check reference counting on SetChild, and that child lists stay valid after the parent
 * changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/core/temp_dir.h"
#include "vell/ref.h"
#include "vell/stream.h"
#include "vell/xml.h"

namespace vell {
namespace {

std::string SaveToBytes(IXmlNode* root) {
    char block[1024];
    // The stream writes into block, and Tell() then gives the count of bytes written, which bounds
    // the returned string so unwritten bytes of the buffer are left out.
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block, sizeof block));
    auto saver = Ref<IXmlSaver>::Adopt(CreateXmlSaver());
    EXPECT_TRUE(saver->Save(stream.Get(), root));
    return std::string(block, stream->Tell());
}

TEST(XmlSaver, WritesTheDeclarationAndOneLineOfMarkup) {
    auto t = Ref<IXmlNode>::Adopt(CreateXmlNodeInt(u"t", 1));
    t->AddAttribute(Ref<IXmlAttribute>::Adopt(CreateXmlAttributeString(u"k", u"v")).Get());
    // An integer node's value is written as its text, attributes go in the start tag, and no line
    // break follows the declaration.
    EXPECT_EQ(SaveToBytes(t.Get()), R"(<?xml version="1.0" encoding="Shift_JIS"?><t k="v">1</t>)");
}

TEST(XmlSaver, WritesChildrenInsteadOfTextInShiftJisWithCrLf) {
    auto root = Ref<IXmlNode>::Adopt(CreateXmlNodeString(u"r", u"hidden"));
    auto name = Ref<IXmlNode>::Adopt(CreateXmlNodeString(u"名", u"a\nソ"));
    auto empty = Ref<IXmlNode>::Adopt(CreateXmlNode(u"e"));
    auto real = Ref<IXmlNode>::Adopt(CreateXmlNodeFloat(u"f", 0.5));
    real->AddAttribute(Ref<IXmlAttribute>::Adopt(CreateXmlAttributeInt(u"i", -3)).Get());
    real->AddAttribute(Ref<IXmlAttribute>::Adopt(CreateXmlAttributeFloat(u"x", 1e6)).Get());
    root->AddChild(name.Get());
    root->AddChild(empty.Get());
    root->AddChild(real.Get());
    // The root's own text "hidden" is dropped because it has children, the newline in the text is
    // written as CR LF, the empty node becomes a start and end tag rather than a self-closing one,
    // and 1e6 is written in exponent form as 1e+06.
    EXPECT_EQ(SaveToBytes(root.Get()),
              "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r><\x96\xBC>a\r\n\x83\x5C</\x96\xBC><e></e>"
              "<f i=\"-3\" x=\"1e+06\">0.5</f></r>");
}

TEST(XmlSaver, RefusesNullArguments) {
    auto saver = Ref<IXmlSaver>::Adopt(CreateXmlSaver());
    auto node = Ref<IXmlNode>::Adopt(CreateXmlNode(u"a"));
    char block[8];
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block, sizeof block));
    // Each cast selects a different Save overload (stream, path, file); every one of them, and a
    // null root, must return false.
    EXPECT_FALSE(saver->Save(static_cast<IOutputStream*>(nullptr), node.Get()));
    EXPECT_FALSE(saver->Save(stream.Get(), nullptr));
    EXPECT_FALSE(saver->Save(static_cast<const char16_t*>(nullptr), node.Get()));
    EXPECT_FALSE(saver->Save(static_cast<IFile*>(nullptr), node.Get()));
}

TEST(XmlLoader, ReadsBackWhatTheSaverWroteToAFile) {
    test::TempDir dir;
    auto root = Ref<IXmlNode>::Adopt(CreateXmlNode(u"config"));
    auto title = Ref<IXmlNode>::Adopt(CreateXmlNodeString(u"title", u"ゲーム"));
    title->AddAttribute(Ref<IXmlAttribute>::Adopt(CreateXmlAttributeInt(u"n", 7)).Get());
    root->AddChild(title.Get());
    const std::u16string path = dir.Path16("c.xml");
    // The path overload is used for both saving and loading, so the round trip goes through a file
    // on disk.
    ASSERT_TRUE(Ref<IXmlSaver>::Adopt(CreateXmlSaver())->Save(path.c_str(), root.Get()));

    auto loader = Ref<IXmlLoader>::Adopt(CreateXmlLoader());
    auto loaded = Ref<IXmlNode>::Adopt(loader->Load(path.c_str()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(std::u16string(loaded->GetName()), u"config");
    // The root has no text of its own, yet GetString returns its child's text, because element
    // text gathers all nested character data.
    EXPECT_EQ(std::u16string(loaded->GetString()), u"ゲーム");
    IXmlNode* child = loaded->GetChild(u"title");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(std::u16string(child->GetString()), u"ゲーム");
    EXPECT_EQ(child->GetAttribute(u"n")->GetInt(), 7);
}

TEST(XmlLoader, MissingEmptyAndBrokenInputGiveNull) {
    test::TempDir dir;
    dir.Write("empty.xml", "");
    dir.Write("broken.xml", "<a><b></a>");
    auto loader = Ref<IXmlLoader>::Adopt(CreateXmlLoader());
    for (const char* name : {"missing.xml", "empty.xml", "broken.xml"}) {
        // Streaming the name shows which of the three files failed.
        EXPECT_EQ(loader->Load(dir.Path16(name).c_str()), nullptr) << name;
    }
    EXPECT_EQ(loader->Load(static_cast<const char16_t*>(nullptr)), nullptr);
    EXPECT_EQ(loader->Load(static_cast<IFile*>(nullptr)), nullptr);
    EXPECT_EQ(loader->Load(static_cast<IInputStream*>(nullptr)), nullptr);
    // A null buffer with a nonzero length, and a valid buffer with length zero, both give null.
    EXPECT_EQ(loader->Load(nullptr, 4), nullptr);
    EXPECT_EQ(loader->Load("<a/>", 0), nullptr);
}

TEST(XmlNode, SetChildReplacesInPlaceAndReleasesTheOld) {
    auto parent = Ref<IXmlNode>::Adopt(CreateXmlNode(u"p"));
    // b is kept as a raw pointer and never adopted, so the test owns its creation reference and
    // can check the count with Release below.
    IXmlNode* b = CreateXmlNode(u"B");
    parent->AddChild(Ref<IXmlNode>::Adopt(CreateXmlNode(u"A")).Get());
    parent->AddChild(b);
    parent->AddChild(Ref<IXmlNode>::Adopt(CreateXmlNode(u"C")).Get());
    auto n = Ref<IXmlNode>::Adopt(CreateXmlNode(u"n"));
    // Index 1 is B's slot, and the name checks below show the replacement takes B's position.
    EXPECT_TRUE(parent->SetChild(1, n.Get()));
    EXPECT_EQ(b->Release(), 0);  // the parent let go of B
    ASSERT_EQ(parent->GetChildCount(), 3u);
    EXPECT_EQ(std::u16string(parent->GetChild(0u)->GetName()), u"A");
    EXPECT_EQ(std::u16string(parent->GetChild(1u)->GetName()), u"n");
    EXPECT_EQ(std::u16string(parent->GetChild(2u)->GetName()), u"C");
    // Index 3 equals the child count and is out of range, and a null replacement is refused.
    EXPECT_FALSE(parent->SetChild(3, n.Get()));
    EXPECT_FALSE(parent->SetChild(0, nullptr));
}

TEST(XmlNode, ChildListsAreSnapshots) {
    auto parent = Ref<IXmlNode>::Adopt(CreateXmlNode(u"p"));
    parent->AddChild(Ref<IXmlNode>::Adopt(CreateXmlNode(u"a")).Get());
    auto list = Ref<IXmlNodeList>::Adopt(parent->GetChildren());
    // The list was taken before clearing and still reports the removed child afterwards.
    parent->ClearChildren();
    EXPECT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(std::u16string(list->GetItem(0)->GetName()), u"a");
    // An index past the end gives null.
    EXPECT_EQ(list->GetItem(1), nullptr);
    // A null name selects no children, so this list is empty.
    auto none = Ref<IXmlNodeList>::Adopt(parent->GetChildren(nullptr));
    EXPECT_EQ(none->GetCount(), 0u);
}

}  // namespace
}  // namespace vell
