/*
 * Represents an archive entry as a read-only IFile that takes its bytes from either a shared
 * content stream or a source file. Each Open first calls Close, so the object holds one kind or
 * the other and can be reopened. The size and input streams come from content_ when it is set,
 * otherwise from source_, and are 0 or null when neither is set. Readers use the caller's decoder,
 * or a new Shift JIS decoder when none is given.
 */
#include "core/archive/archive_content_file.h"

namespace vell {

bool ArchiveContentFile::Open(const char16_t* path, IRandomAccessInputStream* content) {
    // Closing first means a failed Open leaves the entry closed rather than still holding the
    // previous path and data.
    Close();
    if (!path || !content) return false;
    SetPath(path);
    content_ = Ref<IRandomAccessInputStream>::Share(content);
    return true;
}

bool ArchiveContentFile::Open(const char16_t* path, IFile* source) {
    Close();
    if (!path || !source || !source->Exists() || !source->IsFile()) return false;
    // Fail now, not at saving time, if the source cannot be read.
    if (!Ref<IRandomAccessInputStream>::Adopt(source->OpenRandomAccessInputStream())) return false;
    SetPath(path);
    source_ = Ref<IFile>::Share(source);
    return true;
}

void ArchiveContentFile::Close() {
    content_.Reset();
    source_.Reset();
    path_.clear();
    parts_ = {};
}

void ArchiveContentFile::SetPath(const char16_t* path) {
    // parts_ is split from the converted path, so GetName, GetExtension and GetDirectory agree
    // with GetPath.
    path_ = ToEnginePath(path);
    parts_ = SplitPath(path_);
}

uint32_t ArchiveContentFile::GetSize() {
    if (content_) return content_->GetSize();
    return source_ ? source_->GetSize() : 0;
}

IRandomAccessInputStream* ArchiveContentFile::OpenRandomAccessInputStream() {
    // Content entries hand out a new stream, created over content_ with offset argument 0, on
    // every call. Source entries reopen the source file each time.
    if (content_) return CreateDividedInputStream(content_.Get(), 0);
    return source_ ? source_->OpenRandomAccessInputStream() : nullptr;
}

IReader* ArchiveContentFile::OpenReader(ICharsetDecoder* decoder) {
    auto stream = Ref<IInputStream>::Adopt(OpenInputStream());
    if (!stream) return nullptr;
    // Share adds a reference to the caller's decoder, while Adopt takes ownership of the newly
    // created one, so both are released correctly when codec goes out of scope.
    auto codec = decoder ? Ref<ICharsetDecoder>::Share(decoder)
                         : Ref<ICharsetDecoder>::Adopt(CreateShiftJisCharsetDecoder());
    return CreateInputStreamReader(stream.Get(), codec.Get());
}

}  // namespace vell
