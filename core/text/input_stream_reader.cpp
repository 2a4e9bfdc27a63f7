/*
 * Turns a byte stream into UTF-16 characters through a charset decoder. ReadOneChar feeds bytes to
 * the decoder until it reports a whole character, and ReadChar drops carriage returns from what
 * comes out. Skip, Read, ReadLine and ReadUntil are all loops over ReadChar. The reader holds its
 * own counted reference to the stream and to the decoder. Close releases only the stream, while
 * the decoder stays until it is replaced or the reader is destroyed, and nothing can be read until
 * both are set and the stream reports open.
 */
#include "core/object/ref_counted.h"
#include "vell/text.h"

namespace vell {
namespace {

// The longest byte sequence tried for one character before giving up.
constexpr uint32_t kMaxCharBytes = 4;

class InputStreamReader : public RefCounted<IInputStreamReader> {
public:
    ~InputStreamReader() override {
        Close();
        // Close has already released the stream, and the decoder outlives Close, so it is released
        // only here or in SetDecoder.
        if (decoder_) decoder_->Release();
    }

    bool Initialize(IInputStream* stream, ICharsetDecoder* decoder) {
        // Null arguments are skipped, which leaves that part unset for a later SetStream or
        // SetDecoder.
        return (!stream || SetStream(stream)) && (!decoder || SetDecoder(decoder));
    }

    void Close() override {
        if (stream_) stream_->Release();
        stream_ = nullptr;
    }
    // With no stream held, IsClosed and IsOpen are both false.
    bool IsClosed() override { return stream_ && stream_->IsClosed(); }
    bool IsOpen() override { return stream_ && decoder_ && stream_->IsOpen(); }

    // Counts characters after CR removal, so a dropped CR uses up none of count, and the loop
    // stops early at the end of input.
    uint32_t Skip(uint32_t count) override {
        if (!IsOpen()) return 0;
        uint32_t skipped = 0;
        while (skipped < count && ReadChar() != -1) ++skipped;
        return skipped;
    }

    uint32_t Read(char16_t* buffer, uint32_t count) override {
        if (!buffer || count == 0) return 0;
        uint32_t stored = 0;
        // The last slot is kept for the terminator: count 5 stores at most 4 characters, and count
        // 1 stores none and only writes the 0.
        for (int c; stored < count - 1 && (c = ReadChar()) != -1;)
            buffer[stored++] = static_cast<char16_t>(c);
        buffer[stored] = 0;
        return stored;
    }

    // Carriage returns are dropped, so CR LF and lone CR line ends both
    // disappear into LF or nothing.
    int ReadChar() override {
        if (!IsOpen()) return -1;
        // ReadOneChar returns -1 both at the end of input and on undecodable bytes, so callers see
        // either case as the end.
        for (;;) {
            const int c = ReadOneChar();
            if (c != u'\r') return c;
        }
    }

    // ReadChar drops CR, so a CR LF line end stops at the LF just as a bare LF does.
    uint32_t ReadLine(char16_t* buffer, uint32_t count) override {
        return ReadUntil(buffer, count, u'\n');
    }

    uint32_t ReadUntil(char16_t* buffer, uint32_t count, char16_t terminator) override {
        if (!buffer || count == 0) return 0;
        uint32_t taken = 0;
        uint32_t stored = 0;
        // taken counts characters consumed, the terminator included, and stored counts only those
        // copied. With count 4 and input "ab\n", taken is 3, the buffer holds "ab", and 3 is
        // returned.
        while (taken < count - 1) {
            const int c = ReadChar();
            if (c == -1) break;
            ++taken;
            if (c == terminator) break;
            buffer[stored++] = static_cast<char16_t>(c);
        }
        buffer[stored] = 0;
        return taken;
    }

    bool SetStream(IInputStream* stream) override {
        // The old stream is released first, so a null argument still leaves the reader with no
        // stream and returns false.
        Close();
        if (!stream) return false;
        stream->AddRef();
        stream_ = stream;
        return true;
    }
    bool SetDecoder(ICharsetDecoder* decoder) override {
        // Same order as SetStream: a null decoder clears the old one and returns false.
        if (decoder_) decoder_->Release();
        decoder_ = nullptr;
        if (!decoder) return false;
        decoder->AddRef();
        decoder_ = decoder;
        return true;
    }
    // No reference is added for the caller.
    IInputStream* GetStream() override { return stream_; }
    ICharsetDecoder* GetDecoder() override { return decoder_; }

private:
    // Feeds bytes to the decoder one at a time until they make a character;
    // -1 at the end or after kMaxCharBytes undecodable bytes (which stay
    // consumed).
    int ReadOneChar() {
        // Sized by kMaxCharBytes, which the loop bound keeps size within.
        uint8_t bytes[kMaxCharBytes];
        for (uint32_t size = 0; size < kMaxCharBytes;) {
            const int byte = stream_->ReadByte();
            if (byte == -1) return -1;
            bytes[size++] = static_cast<uint8_t>(byte);
            char16_t c;
            // Each try passes the whole prefix read so far, so a multi-byte character is retried
            // with one more byte until the decoder reports OK.
            if (decoder_->DecodeChar(&c, bytes, size).status == CHARSET_STATUS_OK) return c;
        }
        return -1;
    }

    // Both are owned references, null until set, and Close nulls only stream_.
    IInputStream* stream_ = nullptr;
    ICharsetDecoder* decoder_ = nullptr;
};

}  // namespace

// Either argument may be null and is then left unset.
IInputStreamReader* CreateInputStreamReader(IInputStream* stream, ICharsetDecoder* decoder) {
    return CreateInitialized<InputStreamReader, IInputStreamReader>(stream, decoder);
}

}  // namespace vell
