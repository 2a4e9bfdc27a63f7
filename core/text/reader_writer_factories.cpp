/*
 * Builds readers and writers over a file or over caller memory by wrapping a new byte stream in an
 * input stream reader or an output stream writer. When no codec is given, the file forms fall back
 * to Shift-JIS. The memory forms pass the codec through unchanged, null included. The reader or
 * writer takes its own reference to each stream and codec handed to it.
 */
#include "vell/ref.h"
#include "vell/stream.h"
#include "vell/text.h"

namespace vell {
namespace {

// A null codec in the file forms means Shift-JIS; the memory forms leave it
// unset.
Ref<ICharsetDecoder> DecoderOrShiftJis(ICharsetDecoder* decoder) {
    // If the Shift-JIS table is unavailable, the create call yields null, and the reader is then
    // made with no decoder.
    return decoder ? Ref<ICharsetDecoder>::Share(decoder)
                   : Ref<ICharsetDecoder>::Adopt(CreateShiftJisCharsetDecoder());
}

Ref<ICharsetEncoder> EncoderOrShiftJis(ICharsetEncoder* encoder) {
    return encoder ? Ref<ICharsetEncoder>::Share(encoder)
                   : Ref<ICharsetEncoder>::Adopt(CreateShiftJisCharsetEncoder());
}

}  // namespace

IReader* CreateFileReader(const char16_t* path, ICharsetDecoder* decoder) {
    auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateFileInputStream(path));
    // When the file stream cannot be created, null is returned before any codec is made.
    if (!stream) return nullptr;
    return CreateInputStreamReader(stream.Get(), DecoderOrShiftJis(decoder).Get());
}

IWriter* CreateFileWriter(const char16_t* path, ICharsetEncoder* encoder) {
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateFileOutputStream(path));
    if (!stream) return nullptr;
    return CreateOutputStreamWriter(stream.Get(), EncoderOrShiftJis(encoder).Get());
}

IReader* CreateMemoryReader(const void* data, uint32_t size, ICharsetDecoder* decoder) {
    auto stream = Ref<IRandomAccessInputStream>::Adopt(CreateMemoryInputStream(data, size));
    if (!stream) return nullptr;
    // decoder may be null here, which gives a reader that stays not open until SetDecoder is
    // called.
    return CreateInputStreamReader(stream.Get(), decoder);
}

IWriter* CreateMemoryWriter(void* data, uint32_t capacity, ICharsetEncoder* encoder) {
    auto stream = Ref<IRandomAccessOutputStream>::Adopt(CreateMemoryOutputStream(data, capacity));
    if (!stream) return nullptr;
    // A null encoder gives a writer that stays not open until SetEncoder is called.
    return CreateOutputStreamWriter(stream.Get(), encoder);
}

}  // namespace vell
