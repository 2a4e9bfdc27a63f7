#pragma once

#include "core/object/ref_counted.h"
#include "vell/image_loader.h"

namespace vell {

// Reduces every Save form to WriteImage on an output stream.
class AbstractImageSaver : public RefCounted<IImageSaver> {
public:
    bool Save(IImageBuffer* image, IFile* file) override;
    bool Save(IImageBuffer* image, const char16_t* path) override;
    bool Save(const ImageLock* image, IFile* file) override;
    bool Save(const ImageLock* image, const char16_t* path) override;
    bool Save(IImageBuffer* image, IOutputStream* stream) override;
    bool Save(const ImageLock* image, IOutputStream* stream) override;

protected:
    // Pixels that can be written: memory, a positive size and a known format.
    static bool IsWritable(const ImageLock& image);
    static bool WriteBytes(IOutputStream* stream, const void* bytes, uint32_t count);
    // Rows from the bottom one up, each followed by zero bytes up to a
    // multiple of rowAlignment, written one at a time.
    static bool WriteRowsBottomUp(const ImageLock& image, IOutputStream* stream,
                                  uint32_t rowAlignment);
};

}  // namespace vell
