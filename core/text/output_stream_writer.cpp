/*
 * Writes UTF-16 characters to a byte stream through a charset encoder. Every write path goes
 * through WriteChar, which encodes into a small stack buffer, writes the bytes and turns each LF
 * into CR LF. Write and WriteString stop at the first character that fails to encode. The
 * WriteLine forms then still add one line end. Ownership works as in the reader: the writer holds
 * counted references to the stream and the encoder, and Close releases only the stream.
 */
#include "core/object/ref_counted.h"
#include "vell/text.h"

namespace vell {
namespace {

// Room for one encoded character.
constexpr uint32_t kCharArea = 5;

class OutputStreamWriter : public RefCounted<IOutputStreamWriter> {
public:
    ~OutputStreamWriter() override {
        Close();
        // The encoder is released here and not in Close.
        if (encoder_) encoder_->Release();
    }

    bool Initialize(IOutputStream* stream, ICharsetEncoder* encoder) {
        return (!stream || SetStream(stream)) && (!encoder || SetEncoder(encoder));
    }

    void Close() override {
        if (stream_) stream_->Release();
        stream_ = nullptr;
    }
    bool IsClosed() override { return stream_ && stream_->IsClosed(); }
    bool IsOpen() override { return stream_ && encoder_ && stream_->IsOpen(); }
    // Returns false when no stream is held.
    bool Flush() override { return stream_ && stream_->Flush(); }

    uint32_t Write(const char16_t* chars, uint32_t count) override {
        if (!chars || count == 0) return 0;
        // written counts characters, not bytes, so a LF sent out as CR LF still adds one.
        uint32_t written = 0;
        while (written < count && WriteChar(chars[written]) == 1) ++written;
        return written;
    }

    uint32_t WriteString(const char16_t* text) override {
        if (!text) return 0;
        // Stops at the 0 terminator or at the first character WriteChar rejects; the returned
        // count shows where it stopped.
        uint32_t written = 0;
        while (text[written] != 0 && WriteChar(text[written]) == 1) ++written;
        return written;
    }

    // A line feed goes out as CR LF; both are encoded before either is written.
    uint32_t WriteChar(char16_t c) override {
        // A writer missing its stream or encoder, or with a stream that is not open, returns 0,
        // which Write treats like an encoding failure and stops.
        if (!IsOpen()) return 0;
        uint8_t first[kCharArea];
        uint8_t second[kCharArea];
        if (c == u'\n') {
            // Both halves are encoded before anything is written, so a failure on either writes
            // nothing and a line end is never cut to a bare CR.
            const CharsetResult cr = encoder_->EncodeChar(first, kCharArea, u'\r');
            const CharsetResult lf = encoder_->EncodeChar(second, kCharArea, u'\n');
            if (cr.status != CHARSET_STATUS_OK || lf.status != CHARSET_STATUS_OK) return 0;
            stream_->Write(first, cr.byteCount);
            stream_->Write(second, lf.byteCount);
            return 1;
        }
        const CharsetResult result = encoder_->EncodeChar(first, kCharArea, c);
        if (result.status != CHARSET_STATUS_OK) return 0;
        stream_->Write(first, result.byteCount);
        return 1;
    }

    uint32_t WriteLine(const char16_t* chars, uint32_t count) override {
        // Returns characters written plus 1 for the line end. The line end is tried even when the
        // text stops early, so "ab" with an unencodable 'b' gives 1 + 1 = 2.
        return Write(chars, count) + WriteChar(u'\n');
    }
    uint32_t WriteLine(const char16_t* text) override {
        return WriteString(text) + WriteChar(u'\n');
    }

    bool SetStream(IOutputStream* stream) override {
        // The old stream is released before the argument is checked, so SetStream(nullptr) leaves
        // no stream and returns false.
        Close();
        if (!stream) return false;
        stream->AddRef();
        stream_ = stream;
        return true;
    }
    bool SetEncoder(ICharsetEncoder* encoder) override {
        // Same order as SetStream.
        if (encoder_) encoder_->Release();
        encoder_ = nullptr;
        if (!encoder) return false;
        encoder->AddRef();
        encoder_ = encoder;
        return true;
    }
    IOutputStream* GetStream() override { return stream_; }
    ICharsetEncoder* GetEncoder() override { return encoder_; }

private:
    IOutputStream* stream_ = nullptr;
    ICharsetEncoder* encoder_ = nullptr;
};

}  // namespace

// A null stream or encoder is allowed and left unset.
IOutputStreamWriter* CreateOutputStreamWriter(IOutputStream* stream, ICharsetEncoder* encoder) {
    return CreateInitialized<OutputStreamWriter, IOutputStreamWriter>(stream, encoder);
}

}  // namespace vell
