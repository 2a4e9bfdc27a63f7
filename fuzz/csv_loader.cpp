// The CSV loader on a Shift-JIS file, every cell read back as each type.
#include "fuzz/fuzz_input.h"
#include "vell/csv.h"

using namespace vell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzz bytes are served as table.csv through a one-file manager, so the loader goes
    // through the file path.
    auto files = fuzz::OneFile(u"table.csv", data, size);
    auto file = Ref<IFile>::Adopt(files->GetFile(u"table.csv"));
    auto loader = Ref<ICsvLoader>::Adopt(CreateCsvLoader());
    auto document = Ref<ICsvDocument>::Adopt(loader->Load(file.Get()));
    if (!document) return 0;
    volatile size_t sum = 0;
    for (uint32_t r = 0; r < document->GetCount(); ++r) {
        ICsvRecord* record = document->GetRecord(r);
        // c runs up to GetCount inclusive, one past the last cell, so each getter also meets a
        // column outside the record and must return its default.
        for (uint32_t c = 0; record && c <= record->GetCount(); ++c) {
            sum = sum + static_cast<size_t>(document->GetInt(r, c, 0)) +
                  static_cast<size_t>(document->GetFloat(r, c, 0.0) != 0.0) +
                  fuzz::Length(document->GetString(r, c, u""));
        }
    }
    return 0;
}
