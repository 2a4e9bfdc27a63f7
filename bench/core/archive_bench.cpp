// Archive access with 10,000 entries: loading the directory, looking up
// every entry, reading every entry. Prints one figure per line.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vell/archive.h"
#include "vell/file.h"
#include "bench_support.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace {

using bench::BestSeconds;
using bench::Widen;
using vell::Ref;

// kEntries is also the modulus in EntryPaths and the count each load must report. kEntryBytes is
// the size of every entry, so a full read pass must yield 10,000 * 1,024 = 10,240,000 bytes.
constexpr uint32_t kEntries = 10000;
constexpr uint32_t kEntryBytes = 1024;

// Entry paths as a game's data would name them, in an order unlike the
// archive's.
std::vector<std::u16string> EntryPaths() {
    std::vector<std::u16string> paths;
    char path[64];
    for (uint32_t i = 0; i < kEntries; ++i) {
        // 7919 shares no factor with 10000, so i -> i * 7919 mod 10000 visits every n from 0 to
        // 9999 exactly once. That gives unique paths in scrambled order; for example, i = 1 gives
        // n = 7919, "data/group62/item07919.png".
        const uint32_t n = (i * 7919) % kEntries;
        std::snprintf(path, sizeof path, "data/group%02u/item%05u.png", n % 97, n);
        paths.push_back(Widen(path));
    }
    return paths;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/vell-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::u16string archivePath = Widen(dir + "/bench.arc");
    const std::vector<std::u16string> paths = EntryPaths();
    {
        // Every entry is added from one memory stream over 1 KiB of 'x'. The block scope releases
        // the archive, the stream and the saver once the file is saved.
        std::vector<char> content(kEntryBytes, 'x');
        auto archive = Ref<vell::IArchiveFile>::Adopt(vell::CreateArchiveFile());
        auto stream = Ref<vell::IRandomAccessInputStream>::Adopt(
            vell::CreateMemoryInputStream(content.data(), kEntryBytes));
        for (const std::u16string& path : paths) archive->AddFile(path.c_str(), stream.Get());
        auto saver = Ref<vell::IArchiveFileSaver>::Adopt(vell::CreateArchiveFileSaver());
        if (!saver->Save(archivePath.c_str(), archive.Get())) return 1;
    }
    auto loader = Ref<vell::IArchiveFileLoader>::Adopt(vell::CreateArchiveFileLoader());

    const double load = BestSeconds([&] {
        // Each timed pass adopts a fresh archive, and Ref releases it when the lambda ends, so the
        // figure includes the release. A null result or a wrong count aborts the run.
        auto archive = Ref<vell::IArchiveFile>::Adopt(loader->Load(archivePath.c_str()));
        if (!archive || archive->GetCount() != kEntries) std::abort();
    });

    // This archive is loaded outside any timing and is shared by the lookup and read passes below.
    auto archive = Ref<vell::IArchiveFile>::Adopt(loader->Load(archivePath.c_str()));
    auto manager = Ref<vell::IFileManager>::Adopt(vell::CreateArchiveFileManager(archive.Get()));
    const double lookup = BestSeconds([&] {
        for (const std::u16string& path : paths) {
            vell::IFile* file = manager->GetFile(path.c_str());
            if (!file) std::abort();
            file->Release();
        }
    });

    std::vector<char> piece(kEntryBytes);
    uint64_t total = 0;
    const double read = BestSeconds([&] {
        // total is reset at the start of each BestSeconds run, so afterwards it holds one pass's
        // bytes rather than the sum of all five.
        total = 0;
        for (uint32_t i = 0; i < archive->GetCount(); ++i) {
            auto stream = Ref<vell::IInputStream>::Adopt(archive->GetFile(i)->OpenInputStream());
            while (const uint32_t n = stream->Read(piece.data(), kEntryBytes)) total += n;
        }
    });
    // A mismatch means some entry did not yield exactly 1,024 bytes; the program exits with 1
    // before printing anything.
    if (total != uint64_t{kEntries} * kEntryBytes) return 1;

    std::printf("archive load, %u entries (directory only): %.2f ms\n", kEntries, load * 1e3);
    std::printf("archive lookup of every entry through the file manager: %.2f ms (%.0f ns each)\n", lookup * 1e3,
                lookup * 1e9 / kEntries);
    // MB/s uses 1e6 bytes; for example, 10,240,000 bytes in 5 ms prints 2048 MB/s.
    std::printf("archive read of every entry (%u x %u bytes): %.2f ms (%.0f MB/s)\n", kEntries, kEntryBytes,
                read * 1e3, total / read / 1e6);
    std::filesystem::remove_all(dir);
    return 0;
}
