/*
 * Writes a CSV document through a writer: records in order, each cell read back as a string,
 * fields joined by commas, and each record ended by a line feed. Quotes in a field are doubled,
 * and a field is wrapped in quotes when it holds a comma, quote or line feed, so the loader reads
 * it back the same. Save on a writer returns true whenever both arguments are non-null.
 */
#include <string>

#include "core/document/file_forms.h"
#include "core/object/ref_counted.h"
#include "vell/csv.h"
#include "vell/ref.h"
#include "vell/text.h"

namespace vell {
namespace {

class CsvSaver final : public RefCounted<ICsvSaver> {
public:
    bool Save(IFile* file, ICsvDocument* document) override {
        if (!file || !document) return false;
        auto writer = Ref<IWriter>::Adopt(file->OpenWriter(nullptr));
        return writer && Save(writer.Get(), document);
    }

    bool Save(const char16_t* path, ICsvDocument* document) override {
        return SaveToPath(path, document, [this](IFile* f, ICsvDocument* d) { return Save(f, d); });
    }

    bool Save(IWriter* writer, ICsvDocument* document) override {
        if (!writer || !document) return false;
        WriteDocument(writer, document);
        return true;
    }

    // Checked after escaping, so an escaped quote also asks for quotes; a
    // carriage return alone does not.
    static bool NeedsQuotes(const std::u16string& text) {
        return text.find_first_of(u"\n\",") != std::u16string::npos;
    }

    static std::u16string Escape(const char16_t* text) {
        std::u16string escaped;
        for (const char16_t* c = text; *c; ++c) {
            escaped.push_back(*c);
            if (*c == u'"') escaped.push_back(u'"');
        }
        return escaped;
    }

    static void WriteField(IWriter* writer, const char16_t* text) {
        // For example, a"b escapes to a""b, which holds a quote and so is written as "a""b".
        const std::u16string escaped = Escape(text);
        const bool quoted = NeedsQuotes(escaped);
        if (quoted) writer->WriteChar(u'"');
        writer->WriteString(escaped.c_str());
        if (quoted) writer->WriteChar(u'"');
    }

    static void WriteSeparator(IWriter* writer) { writer->WriteChar(u','); }

    // The writer turns the line feed into CR LF.
    static void WriteLineEnd(IWriter* writer) { writer->WriteChar(u'\n'); }

    static void WriteDocument(IWriter* writer, ICsvDocument* document) {
        for (uint32_t r = 0; r < document->GetCount(); ++r) {
            ICsvRecord* record = document->GetRecord(r);
            for (uint32_t c = 0; c < record->GetCount(); ++c) {
                if (c > 0) WriteSeparator(writer);
                // A cell of any type is written in its string form; the empty default covers only
                // an index out of range.
                WriteField(writer, record->GetString(c, u""));
            }
            // A record with no cells becomes an empty line, which the loader reads back as one
            // empty field.
            WriteLineEnd(writer);
        }
    }
};

}  // namespace

ICsvSaver* CreateCsvSaver() { return new CsvSaver(); }

}  // namespace vell
