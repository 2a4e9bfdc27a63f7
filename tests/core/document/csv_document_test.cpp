/*
 * Tests the CSV loader, saver and document. Parse loads text and flattens it into a table of
 * strings through Cells, showing a null document as one "<null>" cell, so each case compares a
 * single table. Saver tests write through a Shift_JIS encoder into memory or a file and compare
 * exact bytes, then read the file back; the last test covers the document's record-editing calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/temp_dir.h"
#include "vell/csv.h"
#include "vell/ref.h"
#include "vell/text.h"

namespace vell {
namespace {

using Table = std::vector<std::vector<std::u16string>>;

Table Cells(ICsvDocument* document) {
    Table table;
    for (uint32_t r = 0; r < document->GetCount(); ++r) {
        table.emplace_back();
        // Columns are counted per record, so rows may differ in width.
        for (uint32_t c = 0; c < document->GetRecord(r)->GetCount(); ++c)
            table.back().push_back(document->GetString(r, c, u"?"));
    }
    return table;
}

Table Parse(const char16_t* text) {
    auto document = Ref<ICsvDocument>::Adopt(Ref<ICsvLoader>::Adopt(CreateCsvLoader())->LoadText(text));
    return document ? Cells(document.Get()) : Table{{u"<null>"}};
}

TEST(CsvLoader, SplitsRecordsAndFields) {
    // A final line break ends the last record without adding an empty one; a lone "\n" is one
    // record with one empty field, while empty text has no records. Inside quotes, commas, line
    // breaks and doubled quotes are content; text after a closing quote starts a new field ("ab"
    // then cd), a quote after other text is literal, and an unclosed quote takes the rest of the
    // text.
    const struct {
        const char16_t* text;
        Table cells;
    } cases[] = {
        {u"a,b\n1,2\n", {{u"a", u"b"}, {u"1", u"2"}}},
        {u"a,b\n1,2", {{u"a", u"b"}, {u"1", u"2"}}},
        {u"a,b\r\n1,2\r\n", {{u"a", u"b"}, {u"1", u"2"}}},
        {u"\"x,y\n\"\"z\"\"\",w", {{u"x,y\n\"z\"", u"w"}}},
        {u"\n", {{u""}}},
        {u"", {}},
        {u"\"ab\"cd,e", {{u"ab", u"cd", u"e"}}},
        {u" a \"b\" ,", {{u" a \"b\" ", u""}}},
        {u"\"open", {{u"open"}}},
    };
    // The failure label is the text's length, since char16_t text does not stream.
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.cells) << std::u16string(c.text).size();
}

TEST(CsvLoader, CellsReadAsNumbers) {
    auto document = Ref<ICsvDocument>::Adopt(Ref<ICsvLoader>::Adopt(CreateCsvLoader())->LoadText(u"a,b\n1,2.5\n"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetInt(1, 0, -1), 1);
    EXPECT_EQ(document->GetFloat(1, 1, -1), 2.5);
    // Non-numeric text reads as 0, not the default; defaults come back only for cells past the
    // end.
    EXPECT_EQ(document->GetInt(0, 0, -1), 0);
    EXPECT_EQ(document->GetInt(5, 0, -1), -1);
    EXPECT_EQ(std::u16string(document->GetString(0, 9, u"d")), u"d");
}

TEST(CsvLoader, NullInputsGiveNull) {
    auto loader = Ref<ICsvLoader>::Adopt(CreateCsvLoader());
    EXPECT_EQ(loader->LoadText(nullptr), nullptr);
    EXPECT_EQ(loader->Load(static_cast<IReader*>(nullptr)), nullptr);
    EXPECT_EQ(loader->Load(static_cast<IFile*>(nullptr)), nullptr);
    EXPECT_EQ(loader->Load(static_cast<const char16_t*>(nullptr)), nullptr);
    test::TempDir dir;
    EXPECT_EQ(loader->Load(dir.Path16("missing.csv").c_str()), nullptr);
}

std::string SaveToBytes(ICsvDocument* document) {
    char block[256];
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(block, sizeof block));
    auto encoder = Ref<ICharsetEncoder>::Adopt(CreateShiftJisCharsetEncoder());
    auto writer = Ref<IWriter>::Adopt(CreateOutputStreamWriter(stream.Get(), encoder.Get()));
    // 256 bytes is room for the small documents saved here; Tell then gives the encoded length.
    EXPECT_TRUE(Ref<ICsvSaver>::Adopt(CreateCsvSaver())->Save(writer.Get(), document));
    return std::string(block, stream->Tell());
}

TEST(CsvSaver, QuotesWhereNeededAndEndsLinesWithCrLf) {
    auto document = Ref<ICsvDocument>::Adopt(CreateCsvDocument());
    document->AddNew();
    document->AddString(u"a,b");
    document->AddString(u"x");
    document->AddNew();
    document->AddString(u"say \"hi\"");
    document->AddString(u"line\nbreak");
    document->AddString(u"cr\ronly");
    document->AddNew();
    document->AddNew();
    document->AddInt(-5);
    document->AddFloat(0.5);
    document->AddString(u"表");
    // Fields holding a comma, quote or line feed are quoted, with quotes doubled and a line feed
    // written as CR LF; a lone CR needs no quotes, and an empty record is a blank line.
    EXPECT_EQ(SaveToBytes(document.Get()),
              "\"a,b\",x\r\n"
              "\"say \"\"hi\"\"\",\"line\r\nbreak\",cr\ronly\r\n"
              "\r\n"
              "-5,0.5,\x95\x5C\r\n");
}

TEST(CsvSaver, ShiftJisFileReadsBackLikeTheText) {
    const char16_t* text = u"名前,値\n\"ソ,\"\"x\"\"\",12\n";
    auto loader = Ref<ICsvLoader>::Adopt(CreateCsvLoader());
    auto fromText = Ref<ICsvDocument>::Adopt(loader->LoadText(text));
    test::TempDir dir;
    const std::u16string path = dir.Path16("t.csv");
    ASSERT_TRUE(Ref<ICsvSaver>::Adopt(CreateCsvSaver())->Save(path.c_str(), fromText.Get()));
    // Line breaks in the loaded text come out as CR LF in the file.
    EXPECT_EQ(dir.Read("t.csv"), "\x96\xBC\x91\x4F,\x92\x6C\r\n\"\x83\x5C,\"\"x\"\"\",12\r\n");
    auto fromFile = Ref<ICsvDocument>::Adopt(loader->Load(path.c_str()));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(Cells(fromFile.Get()), Cells(fromText.Get()));
    EXPECT_EQ(fromFile->GetInt(1, 1, 0), 12);
}

TEST(CsvDocument, LastRecordFormsNeedARecord) {
    auto document = Ref<ICsvDocument>::Adopt(CreateCsvDocument());
    EXPECT_FALSE(document->AddInt(5));
    EXPECT_FALSE(document->AddString(u"x"));
    EXPECT_FALSE(document->SetInt(0, 0, 1));
    EXPECT_TRUE(document->AddNew());
    EXPECT_TRUE(document->AddInt(5));
    EXPECT_TRUE(document->SetFloat(0, 0, 2.75));
    // The stored 2.75 reads as the integer 2, truncated.
    EXPECT_EQ(document->GetInt(0, 0, 0), 2);
    // Column 1 does not exist yet, and Set only replaces existing cells.
    EXPECT_FALSE(document->SetString(0, 1, u"y"));
    auto record = Ref<ICsvRecord>::Adopt(CreateCsvRecord());
    record->AddString(nullptr);
    EXPECT_TRUE(document->SetRecord(0, record.Get()));
    // The null string was stored as empty.
    EXPECT_EQ(std::u16string(document->GetString(0, 0, u"d")), u"");
    // Record index 1 is past the count, and SetRecord only replaces.
    EXPECT_FALSE(document->SetRecord(1, record.Get()));
    document->RemoveCell(0, 0);
    // The document holds the record given to SetRecord, not a copy: removing the document's cell
    // empties that record.
    EXPECT_EQ(record->GetCount(), 0u);
}

}  // namespace
}  // namespace vell
