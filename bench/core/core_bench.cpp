// Whole-file loading against a plain read() loop, and text decoding
// throughput. Prints one figure per line.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "vell/ref.h"
#include "vell/stream.h"
#include "vell/text.h"

namespace {

using bench::BestSeconds;
using bench::Widen;
using vell::Ref;
using Clock = std::chrono::steady_clock;

// 64 << 20 is 67,108,864 bytes. kTextBytes, 16 MiB, is halved where it is used into 8,388,608
// two-byte UTF-16 units.
constexpr size_t kFileBytes = 64u << 20;
constexpr size_t kTextBytes = 16u << 20;

void WriteFile(const std::string& path, const void* data, size_t size) {
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before anything reads it back.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), size);
}

// A plain read() loop into one block of the file's size.
size_t PlainRead(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    struct stat info;
    fstat(fd, &info);
    std::unique_ptr<char[]> block(new char[info.st_size]);
    size_t total = 0;
    // read may deliver fewer bytes than asked, so each pass continues at block + total. The loop
    // ends when read returns 0 at end of file, or a negative value, and total counts only the
    // bytes actually delivered.
    for (ssize_t n; (n = read(fd, block.get() + total, info.st_size - total)) > 0;) total += n;
    close(fd);
    return total;
}

size_t EngineRead(const std::u16string& path) {
    auto stream = Ref<vell::IRandomAccessInputStream>::Adopt(vell::CreateFileInputStream(path.c_str()));
    auto buffer = Ref<vell::IBuffer>::Adopt(vell::CreateBufferFromStream(stream.Get()));
    // A null buffer counts as zero bytes, which the caller's size check reports as a failure.
    return buffer ? buffer->GetSize() : 0;
}

// Japanese prose-like text: kana, kanji, ASCII and CR LF line ends.
std::u16string SampleText(size_t units) {
    const std::u16string line =
        u"\x65E5\x672C\x8A9E\x306E\x6587\x7AE0\x3068 ASCII text, \x30AB\x30BF\x30AB\x30CA"
        u"\x3082\x6DF7\x305C\x305F\x884C\x3067\x3059\x3002 0123456789\r\n";
    std::u16string text;
    // Reserving one extra line covers the last whole line appended before resize cuts the text
    // back to exactly units.
    text.reserve(units + line.size());
    while (text.size() < units) text += line;
    text.resize(units);
    return text;
}

void BenchFileLoading(const std::string& dir) {
    const std::string path = dir + "/big.bin";
    std::vector<char> bytes(kFileBytes);
    // i * 31 plus i >> 12 gives bytes whose pattern shifts every 4 KiB, rather than one repeated
    // value.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 12));
    WriteFile(path, bytes.data(), bytes.size());
    const std::u16string path16 = Widen(path);
    // Each reader runs once and is checked before timing, so neither timed run is the first read
    // of the freshly written file.
    if (EngineRead(path16) != kFileBytes || PlainRead(path) != kFileBytes) {
        std::printf("file loading: FAILED to read %zu bytes\n", kFileBytes);
        return;
    }
    const double plain = BestSeconds([&] { PlainRead(path); });
    const double engine = BestSeconds([&] { EngineRead(path16); });
    const double mib = kFileBytes / double(1 << 20);
    std::printf("CreateBufferFromStream, 64 MiB file: %.1f ms (%.0f MiB/s)\n", engine * 1e3, mib / engine);
    std::printf("plain read() loop, 64 MiB file:      %.1f ms (%.0f MiB/s)\n", plain * 1e3, mib / plain);
    // Above 1 means CreateBufferFromStream is slower; for example, 40 ms against 20 ms prints
    // 2.00x.
    std::printf("ratio CreateBufferFromStream / read(): %.2fx\n", engine / plain);
}

void BenchUnicodeReader(const std::string& dir) {
    const std::string path = dir + "/text16.txt";
    const std::u16string text = SampleText(kTextBytes / 2);
    // The units are written as their raw in-memory bytes, so the file uses the host's byte order.
    WriteFile(path, text.data(), text.size() * 2);
    const std::u16string path16 = Widen(path);
    auto decoder = Ref<vell::ICharsetDecoder>::Adopt(vell::CreateUnicodeCharsetDecoder());
    size_t chars = 0;
    const double seconds = BestSeconds([&] {
        // A new reader per run starts at the file's beginning. The decoder is created once and
        // shared by all runs.
        auto reader = Ref<vell::IReader>::Adopt(vell::CreateFileReader(path16.c_str(), decoder.Get()));
        char16_t chunk[256];
        chars = 0;
        // chars is reset inside each run, so the printed count is that of a single pass.
        for (uint32_t n; (n = reader->Read(chunk, 256)) != 0;) chars += n;
    });
    std::printf("UTF-16 reader, 16 MiB file: %zu characters in %.1f ms = %.1f M characters/s\n",
                chars, seconds * 1e3, chars / seconds / 1e6);
}

void BenchShiftJisDecoding() {
    // This setup time covers creating both the decoder and the encoder, and is measured once, not
    // best of several.
    const auto start = Clock::now();
    auto decoder = Ref<vell::ICharsetDecoder>::Adopt(vell::CreateShiftJisCharsetDecoder());
    auto encoder = Ref<vell::ICharsetEncoder>::Adopt(vell::CreateShiftJisCharsetEncoder());
    const double setup = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("Shift-JIS tables built from iconv CP932 in %.1f ms\n", setup * 1e3);

    const std::u16string text = SampleText(kTextBytes / 2);
    // CountBytes sizes the encoded text, and one spare byte is added. The decode output buffer
    // below likewise has one spare unit.
    std::vector<char> bytes(encoder->CountBytes(text.data(), text.size()) + 1);
    const vell::CharsetResult encoded =
        encoder->Encode(bytes.data(), bytes.size(), text.data(), text.size());
    std::vector<char16_t> out(text.size() + 1);
    vell::CharsetResult decoded;
    const double seconds = BestSeconds([&] {
        // Only decoding is timed. encoded.byteCount bounds the input to what Encode actually
        // wrote.
        decoded = decoder->Decode(out.data(), out.size(), bytes.data(), encoded.byteCount);
    });
    // The round trip must reproduce the same number of units and identical unit values.
    if (decoded.charCount != text.size() || std::memcmp(out.data(), text.data(), text.size() * 2) != 0) {
        std::printf("Shift-JIS decode: FAILED round trip\n");
        return;
    }
    std::printf("Shift-JIS Decode, %.1f MiB: %.1f ms = %.0f MiB/s, %.1f M characters/s\n",
                encoded.byteCount / double(1 << 20), seconds * 1e3,
                encoded.byteCount / seconds / (1 << 20), decoded.charCount / seconds / 1e6);

    vell::IReader* raw = vell::CreateMemoryReader(bytes.data(), encoded.byteCount, decoder.Get());
    auto reader = Ref<vell::IReader>::Adopt(raw);
    size_t chars = 0;
    const auto readStart = Clock::now();
    char16_t chunk[256];
    // This reader pass is timed once, draining 256 units per Read until it returns 0. Its count is
    // printed without being compared with decoded.charCount.
    for (uint32_t n; (n = reader->Read(chunk, 256)) != 0;) chars += n;
    const double readSeconds = std::chrono::duration<double>(Clock::now() - readStart).count();
    std::printf("Shift-JIS memory reader: %zu characters (CR dropped) = %.1f M characters/s\n",
                chars, chars / readSeconds / 1e6);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/vell-bench-XXXXXX";
    // mkdtemp rewrites the trailing X's of pattern in place, so dir is taken from pattern only
    // after it succeeds.
    if (!mkdtemp(pattern)) return 1;
    const std::string dir = pattern;
    BenchFileLoading(dir);
    BenchUnicodeReader(dir);
    BenchShiftJisDecoding();
    std::filesystem::remove_all(dir);
    return 0;
}
