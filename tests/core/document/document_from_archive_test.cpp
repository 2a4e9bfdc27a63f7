/*
 * Checks that the XML and CSV loaders read Shift_JIS entries of an in-memory archive reached
 * through slot 3 of a mixed file manager, looked up with '/' though stored with '\'. The content
 * strings are static because the memory streams read them in place for the archive's whole life.
 */
#include <gtest/gtest.h>

#include <string>

#include "vell/archive.h"
#include "vell/csv.h"
#include "vell/mixed_file_manager.h"
#include "vell/ref.h"
#include "vell/stream.h"
#include "vell/xml.h"

namespace vell {
namespace {

// Description files and tables are found through the mixed file manager in an
// archive entry, as a game that ships one archive reads them.
TEST(DocumentFromArchive, XmlAndCsvLoadFromEntriesFoundThroughTheMixedManager) {
    static const std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><list><t>\x83\x5C</t></list>";
    static const std::string csv = "\x96\xBC,1\r\n\x83\x5C,2\r\n";
    auto archive = Ref<IArchiveFile>::Adopt(CreateArchiveFile());
    for (const auto& [path, content] : {std::pair{u"data\\list.xml", &xml}, std::pair{u"data\\table.csv", &csv}}) {
        auto stream =
            Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(content->data(), content->size()));
        ASSERT_TRUE(archive->AddFile(path, stream.Get()));
    }
    auto mixed = Ref<IMixedFileManager>::Adopt(CreateMixedFileManager());
    // The temporary Ref is released at the end of the statement; the slot keeps its own reference,
    // so the manager lives on.
    mixed->SetFileManager(3, Ref<IFileManager>::Adopt(CreateArchiveFileManager(archive.Get())).Get());

    auto xmlFile = Ref<IFile>::Adopt(mixed->GetFile(u"data/list.xml"));
    ASSERT_TRUE(xmlFile);
    auto root = Ref<IXmlNode>::Adopt(Ref<IXmlLoader>::Adopt(CreateXmlLoader())->Load(xmlFile.Get()));
    ASSERT_TRUE(root);
    // The element text comes back as one character decoded from the two Shift_JIS bytes.
    EXPECT_EQ(std::u16string(root->GetChild(u"t")->GetString()), u"ソ");

    auto csvFile = Ref<IFile>::Adopt(mixed->GetFile(u"data/table.csv"));
    ASSERT_TRUE(csvFile);
    auto table = Ref<ICsvDocument>::Adopt(Ref<ICsvLoader>::Adopt(CreateCsvLoader())->Load(csvFile.Get()));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetCount(), 2u);
    EXPECT_EQ(std::u16string(table->GetString(0, 0, u"")), u"名");
    EXPECT_EQ(std::u16string(table->GetString(1, 0, u"")), u"ソ");
    // The second column of row 1 reads as the integer 2.
    EXPECT_EQ(table->GetInt(1, 1, 0), 2);
}

}  // namespace
}  // namespace vell
