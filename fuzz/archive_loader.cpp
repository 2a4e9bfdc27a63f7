// The archive loader, then every entry read back by index and by path.
#include "fuzz/fuzz_input.h"

using namespace vell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzz bytes become an in-memory archive image, with the length cut to 32 bits.
    auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(data, static_cast<uint32_t>(size)));
    auto loader = Ref<IArchiveFileLoader>::Adopt(CreateArchiveFileLoader());
    auto archive = Ref<IArchiveFile>::Adopt(loader->Load(stream.Get()));
    // Inputs the loader rejects end the run.
    if (!archive) return 0;
    auto files = Ref<IFileManager>::Adopt(CreateArchiveFileManager(archive.Get()));
    // volatile so the sums, and the reads behind them, are not optimised away.
    volatile uint32_t sum = 0;
    for (uint32_t i = 0; i < archive->GetCount(); ++i) {
        const char16_t* path = archive->GetPath(i);
        if (IFile* entry = archive->GetFile(i)) {
            sum = sum + entry->GetSize() + static_cast<uint32_t>(fuzz::Length(entry->GetName()));
            auto content = Ref<IInputStream>::Adopt(entry->OpenInputStream());
            if (content) sum = sum + fuzz::Drain(content.Get());
        }
        // Every listed path must be present and pass Contains; otherwise the trap makes the fuzzer
        // record a crash.
        if (!path || !archive->Contains(path)) __builtin_trap();
        auto byPath = Ref<IFile>::Adopt(files->GetFile(path));
        if (byPath) {
            auto content = Ref<IRandomAccessInputStream>::Adopt(byPath->OpenRandomAccessInputStream());
            // Seeking to the middle exercises random access, and the second half is drained only
            // when Seek succeeds.
            if (content && content->Seek(content->GetSize() / 2)) sum = sum + fuzz::Drain(content.Get());
        }
    }
    return 0;
}
