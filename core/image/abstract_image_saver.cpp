/*
 * Turns every Save form into WriteImage on an output stream. The buffer forms lock the image, call
 * the matching lock form and unlock. The lock forms narrow a path to a file, then to an output
 * stream, then to WriteImage. The helpers give subclasses validation, exact-count writes and
 * padded bottom-up rows.
 */
#include "core/image/abstract_image_saver.h"

#include <cstddef>

#include "core/image/pixel_copy.h"
#include "vell/file.h"
#include "vell/ref.h"
#include "vell/stream.h"

namespace vell {
namespace {

// A buffer someone else has locked is not written (nor unlocked).
template <class Target>
bool SaveBuffer(IImageSaver* saver, IImageBuffer* image, Target target) {
    // A null image or target returns before Lock, so nothing is locked.
    const ImageLock* lock = image && target ? image->Lock() : nullptr;
    if (!lock) return false;
    // Target picks the lock overload through the virtual call. Unlock follows whether or not the
    // save succeeds.
    const bool saved = saver->Save(lock, target);
    image->Unlock();
    return saved;
}

}  // namespace

bool AbstractImageSaver::Save(IImageBuffer* image, IFile* file) {
    return SaveBuffer(this, image, file);
}

bool AbstractImageSaver::Save(IImageBuffer* image, const char16_t* path) {
    return SaveBuffer(this, image, path);
}

bool AbstractImageSaver::Save(IImageBuffer* image, IOutputStream* stream) {
    return SaveBuffer(this, image, stream);
}

bool AbstractImageSaver::Save(const ImageLock* image, const char16_t* path) {
    if (!image || !path) return false;
    auto file = Ref<IFile>::Adopt(CreateFileFromPath(path));
    // A missing path still makes a file object, and its output stream creates the file.
    return file && Save(image, file.Get());
}

bool AbstractImageSaver::Save(const ImageLock* image, IFile* file) {
    if (!image || !file) return false;
    // A directory or a read-only file yields no stream, so the save fails.
    auto stream = Ref<IOutputStream>::Adopt(file->OpenOutputStream());
    return stream && Save(image, stream.Get());
}

bool AbstractImageSaver::Save(const ImageLock* image, IOutputStream* stream) {
    return image && stream && WriteImage(image, stream);
}

bool AbstractImageSaver::IsWritable(const ImageLock& image) {
    // A zero byte count marks a format these helpers cannot write.
    return image.bits && image.width > 0 && image.height > 0 && BytesPerPixel(image.format) != 0;
}

bool AbstractImageSaver::WriteBytes(IOutputStream* stream, const void* bytes, uint32_t count) {
    // A short write counts as a failure.
    return stream->Write(bytes, count) == count;
}

bool AbstractImageSaver::WriteRowsBottomUp(const ImageLock& image, IOutputStream* stream,
                                           uint32_t rowAlignment) {
    // For width 3 at 3 bytes per pixel, rowBytes is 9 and alignment 4 gives padding (4 - 1) % 4 =
    // 3. At rowBytes 12, the outer % turns 4 into 0. rowAlignment must be nonzero.
    const uint32_t rowBytes = uint32_t(image.width) * uint32_t(BytesPerPixel(image.format));
    const uint32_t padding = (rowAlignment - rowBytes % rowAlignment) % rowAlignment;
    for (int32_t y = image.height - 1; y >= 0; --y) {
        // Only rowBytes are taken from each pitch-sized row; padding is written as zeros, not
        // copied from the buffer.
        const auto* row = static_cast<const uint8_t*>(image.bits) + ptrdiff_t(y) * image.pitch;
        if (!WriteBytes(stream, row, rowBytes)) return false;
        for (uint32_t i = 0; i < padding; ++i)
            if (stream->WriteByte(0) != 1) return false;
    }
    return true;
}

}  // namespace vell
