/*
 * Reads a script through the mixed file manager, checks its first two bytes for a byte-order mark
 * and decodes it as UTF-16 into a buffer.
 */
#include "host/script/script_reader.h"

#include <cstdint>

#include "vell/file.h"
#include "vell/text.h"

namespace brelt {

using vell::Ref;

Ref<vell::IBuffer> ReadScriptText(vell::IMixedFileManager* files, const char16_t* name) {
    if (!files || !name) return {};
    auto file = Ref<vell::IFile>::Adopt(files->GetFile(name));
    if (!file) return {};
    auto stream = Ref<vell::IInputStream>::Adopt(file->OpenInputStream());
    if (!stream) return {};
    uint8_t mark[2] = {};
    if (stream->Read(mark, 2) < 2) return {};
    if (mark[0] == 0xFE && mark[1] == 0xFF) return {};
    auto decoder = Ref<vell::ICharsetDecoder>::Adopt(vell::CreateUnicodeCharsetDecoder());
    if (!decoder) return {};
    Ref<vell::IReader> reader;
    // With the FF FE mark, reading continues on the same stream past the two bytes already
    // consumed, so the mark never reaches the text.
    if (mark[0] == 0xFF && mark[1] == 0xFE) {
        reader = Ref<vell::IReader>::Adopt(vell::CreateInputStreamReader(stream.Get(), decoder.Get()));
    } else {
        // No mark: the two bytes already read are the first character.
        reader = Ref<vell::IReader>::Adopt(file->OpenReader(decoder.Get()));
    }
    if (!reader) return {};
    return Ref<vell::IBuffer>::Adopt(vell::CreateBufferFromReader(reader.Get()));
}

}  // namespace brelt
