/*
 * Tests the buffer and the factories that build one empty, from memory, from a stream or from a
 * reader. Resizing keeps content up to the smaller size, offsets at or past the size give a null
 * pointer, and the locked and resizable flags block access and resizing. A counting stream shows
 * how many Read calls CreateBufferFromStream makes.
 */
#include "core/stream/buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vell/ref.h"
#include "vell/stream.h"
#include "vell/text.h"

namespace vell {
namespace {

std::string Bytes(IBuffer* buffer) {
    // An empty buffer returns a null pointer, so the size is checked before building the string.
    if (buffer->GetSize() == 0) return {};
    return std::string(static_cast<const char*>(buffer->GetPointer(0)), buffer->GetSize());
}

// Gives deterministic bytes that vary with position, so a misplaced or dropped chunk shows up in
// the comparison.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(Buffer, EmptyBuffersGiveNoPointer) {
    for (IBuffer* raw : {CreateBuffer(), CreateBuffer(0)}) {
        auto buffer = Ref<IBuffer>::Adopt(raw);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->GetSize(), 0u);
        EXPECT_EQ(buffer->GetPointer(0), nullptr);
    }
}

TEST(Buffer, ResizeKeepsContentUpToTheSmallerSize) {
    auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromMemory("abcdef", 6));
    // Grow adds to the size (6 + 4 = 10) and Shrink takes away from it (10 - 7 = 3).
    EXPECT_TRUE(buffer->Grow(4));
    EXPECT_EQ(buffer->GetSize(), 10u);
    EXPECT_EQ(std::memcmp(buffer->GetPointer(0), "abcdef", 6), 0);
    EXPECT_TRUE(buffer->Shrink(7));
    EXPECT_EQ(Bytes(buffer.Get()), "abc");
    // Offset 3 equals the size, so no pointer is given.
    EXPECT_EQ(buffer->GetPointer(3), nullptr);
    EXPECT_TRUE(buffer->Resize(0));
    EXPECT_EQ(buffer->GetPointer(0), nullptr);
}

TEST(Buffer, ShrinkingBelowZeroEmptiesAndFails) {
    auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromMemory("abc", 3));
    // Shrinking by more than the size empties the buffer and still reports failure.
    EXPECT_FALSE(buffer->Shrink(4));
    EXPECT_EQ(buffer->GetSize(), 0u);
}

TEST(Buffer, GrowingPastFourGigabytesFailsAndKeepsTheBuffer) {
    auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromMemory("abc", 3));
    // 3 + (UINT32_MAX - 1) does not fit in 32 bits, so the grow is refused and the content is
    // kept.
    EXPECT_FALSE(buffer->Grow(UINT32_MAX - 1));
    EXPECT_EQ(Bytes(buffer.Get()), "abc");
}

TEST(Buffer, LockedRefusesAccessAndFixedSizeRefusesResizing) {
    auto buffer = Ref<Buffer>::Adopt(new Buffer());
    ASSERT_TRUE(buffer->Resize(8));
    buffer->SetLocked(true);
    EXPECT_TRUE(buffer->IsLocked());
    // A locked buffer hides its pointer until it is unlocked.
    EXPECT_EQ(buffer->GetPointer(0), nullptr);
    buffer->SetLocked(false);
    EXPECT_NE(buffer->GetPointer(0), nullptr);

    buffer->SetResizable(false);
    EXPECT_FALSE(buffer->IsResizable());
    EXPECT_FALSE(buffer->Grow(1));
    // Shrinking by 100 would otherwise empty the buffer, but a fixed-size buffer refuses it and
    // keeps 8 bytes.
    EXPECT_FALSE(buffer->Shrink(100));
    EXPECT_EQ(buffer->GetSize(), 8u);
    // Free still empties a buffer that is not resizable.
    buffer->Free();
    EXPECT_EQ(buffer->GetSize(), 0u);
}

TEST(Buffer, FromMemoryCopiesTheBytesAndRejectsNullOrEmpty) {
    char data[] = "xyz";
    auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromMemory(data, 3));
    // Changing the source after creation leaves the buffer unchanged, which shows the bytes were
    // copied.
    data[0] = 'q';
    EXPECT_EQ(Bytes(buffer.Get()), "xyz");
    EXPECT_EQ(CreateBufferFromMemory(nullptr, 3), nullptr);
    EXPECT_EQ(CreateBufferFromMemory(data, 0), nullptr);
}

// Counts the reads a loader makes.
class CountingStream : public IInputStream {
public:
    explicit CountingStream(std::string bytes) : bytes_(std::move(bytes)) {}
    // Reference counting does nothing, so the stream can live on the stack; ReadByte and Skip
    // yield nothing, so every byte has to come through Read.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    void Close() override {}
    bool IsClosed() override { return false; }
    bool IsOpen() override { return true; }
    uint32_t Skip(uint32_t) override { return 0; }
    uint32_t Read(void* buffer, uint32_t count) override {
        ++reads;
        // Clamped to the remaining bytes; at the end it returns 0.
        const size_t n = std::min<size_t>(count, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<uint32_t>(n);
    }
    int ReadByte() override { return -1; }
    int reads = 0;

private:
    std::string bytes_;
    size_t position_ = 0;
};

TEST(BufferFromStream, HoldsEverythingTheStreamYields) {
    struct Case { size_t size; int reads; };
    // The counts fit reads of 2048 bytes that stop after the first short read: 5000 takes 2048,
    // 2048 and 904, 70000 takes 34 full reads and one short, and an exact 2048 needs a second read
    // that returns 0.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2047, 1}, Case{2048, 2}, Case{2049, 2},
                         Case{5000, 3}, Case{70000, 35}}) {
        CountingStream stream(Pattern(c.size));
        auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromStream(&stream));
        ASSERT_TRUE(buffer) << c.size;
        EXPECT_EQ(buffer->GetSize(), c.size);
        EXPECT_EQ(Bytes(buffer.Get()), Pattern(c.size)) << c.size;
        EXPECT_EQ(stream.reads, c.reads) << c.size;
    }
    EXPECT_EQ(CreateBufferFromStream(nullptr), nullptr);
}

TEST(BufferFromStream, StartsAtTheCurrentPosition) {
    const std::string data = "0123456789";
    auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(data.data(), 10));
    // After seeking to 6, only the bytes from there on end up in the buffer.
    stream->Seek(6);
    auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromStream(stream.Get()));
    EXPECT_EQ(Bytes(buffer.Get()), "6789");
}

TEST(BufferFromReader, HoldsTheCharactersTwoBytesEach) {
    std::u16string text;
    for (int i = 0; i < 600; ++i) text += static_cast<char16_t>(u'a' + i % 26);
    // One non-ASCII character sits among the letters; the buffer must still hold the raw two bytes
    // per character.
    text[300] = u'あ';
    auto reader = Ref<IReader>::Adopt(
        CreateMemoryReader(text.data(), static_cast<uint32_t>(text.size() * 2),
                           Ref<ICharsetDecoder>::Adopt(CreateUnicodeCharsetDecoder()).Get()));
    auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromReader(reader.Get()));
    ASSERT_TRUE(buffer);
    // 600 characters at two bytes each make 1200 bytes.
    ASSERT_EQ(buffer->GetSize(), text.size() * 2);
    EXPECT_EQ(std::memcmp(buffer->GetPointer(0), text.data(), text.size() * 2), 0);
}

TEST(BufferFromReader, EmptyReaderGivesEmptyBufferAndNullGivesNull) {
    const char byte = 0;
    auto decoder = Ref<ICharsetDecoder>::Adopt(CreateUnicodeCharsetDecoder());
    // A zero-length reader still gives a buffer, and it is empty rather than null.
    auto reader = Ref<IReader>::Adopt(CreateMemoryReader(&byte, 0, decoder.Get()));
    auto buffer = Ref<IBuffer>::Adopt(CreateBufferFromReader(reader.Get()));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetSize(), 0u);
    EXPECT_EQ(CreateBufferFromReader(nullptr), nullptr);
}

}  // namespace
}  // namespace vell
