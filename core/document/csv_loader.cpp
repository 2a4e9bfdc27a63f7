/*
 * Parses CSV from a file, a path, UTF-16 text or a reader into a CsvDocument, storing every field
 * as a string. CsvParser keeps one character of lookahead in current_: the constructor reads it,
 * and every step tests current_ before calling Next. Records end at a line feed and fields at a
 * comma. Quoted fields may hold both, and doubled quotes.
 */
#include <cstdint>
#include <string>

#include "core/document/file_forms.h"
#include "core/object/ref_counted.h"
#include "vell/csv.h"
#include "vell/ref.h"
#include "vell/text.h"

namespace vell {
namespace {

// Reads records until the input ends. Every input parses: there is no
// syntax error, only fields and records.
class CsvParser {
public:
    explicit CsvParser(IReader* reader) : reader_(reader) { Next(); }

    ICsvDocument* Parse() {
        ICsvDocument* document = CreateCsvDocument();
        // An empty input gives a document with no records. A final line feed adds no empty record:
        // "a,b\n" gives one record of two fields.
        while (current_ != 0) {
            auto record = Ref<ICsvRecord>::Adopt(CreateCsvRecord());
            ReadRecord(record.Get());
            document->Add(record.Get());
        }
        return document;
    }

private:
    // The reader's -1 (end or undecodable input) and a U+0000 both end the text.
    void Next() {
        const int c = reader_->ReadChar();
        current_ = c < 0 ? 0 : static_cast<char16_t>(c);
    }

    void ReadRecord(ICsvRecord* record) {
        for (;;) {
            field_.clear();
            // A quote opens a quoted field only as the field's first character; elsewhere it is
            // kept as text.
            if (current_ == u'"') ReadQuoted();
            else ReadPlain();
            record->AddString(field_.c_str());
            // "a,\n" gives "a" and an empty field, since the field after a comma is always read
            // and added, even when empty.
            if (current_ == u',') {
                Next();
            } else if (current_ == u'\n') {
                Next();
                return;
            } else if (current_ == 0) {
                return;
            }
            // Anything else, right after a closing quote, starts the next field.
        }
    }

    void ReadQuoted() {
        Next();
        while (current_ != 0) {
            if (current_ == u'"') {
                Next();
                // A doubled quote keeps one quote and goes on, so "x""y" reads as x"y, while a
                // single quote ends the field. Without a closing quote, the field runs to the end
                // of the input.
                if (current_ != u'"') return;
            }
            field_.push_back(current_);
            Next();
        }
    }

    void ReadPlain() {
        // A carriage return is not a separator, so a CR LF line leaves the CR at the end of its
        // last field.
        while (current_ != 0 && current_ != u',' && current_ != u'\n') {
            field_.push_back(current_);
            Next();
        }
    }

    IReader* reader_;
    char16_t current_ = 0;
    std::u16string field_;
};

class CsvLoader final : public RefCounted<ICsvLoader> {
public:
    ICsvDocument* Load(IFile* file) override {
        if (!file) return nullptr;
        auto reader = Ref<IReader>::Adopt(file->OpenReader(nullptr));
        return reader ? Load(reader.Get()) : nullptr;
    }

    ICsvDocument* Load(const char16_t* path) override {
        return LoadFromPath(path, [this](IFile* file) { return Load(file); });
    }

    ICsvDocument* LoadText(const char16_t* text) override {
        if (!text) return nullptr;
        const size_t length = std::char_traits<char16_t>::length(text);
        // Streams measure in 32 bits.
        if (length > UINT32_MAX / 2) return nullptr;
        auto decoder = Ref<ICharsetDecoder>::Adopt(CreateUnicodeCharsetDecoder());
        // Two bytes per UTF-16 unit, read back by the Unicode decoder.
        const uint32_t bytes = static_cast<uint32_t>(length * 2);
        auto reader = Ref<IReader>::Adopt(CreateMemoryReader(text, bytes, decoder.Get()));
        return reader ? Load(reader.Get()) : nullptr;
    }

    ICsvDocument* Load(IReader* reader) override { return reader ? CsvParser(reader).Parse() : nullptr; }
};

}  // namespace

ICsvLoader* CreateCsvLoader() { return new CsvLoader(); }

}  // namespace vell
