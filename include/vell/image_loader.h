#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/image.h"

namespace vell {

class IFile;
class IInputStream;
class IOutputStream;

// Decodes a picture into a new image buffer (owned by the caller), or null.
// The file, path and stream forms read everything and decode from memory.
class IImageLoader {
public:
    virtual ~IImageLoader() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual IImageBuffer* Load(IFile* file) = 0;
    virtual IImageBuffer* Load(const char16_t* path) = 0;
    virtual IImageBuffer* Load(const void* data, uint32_t size) = 0;
    virtual IImageBuffer* Load(IInputStream* stream) = 0;
};

// Asks up to 32 loaders in index order; the first result wins.
class IMixedImageLoader : public IImageLoader {
public:
    virtual void ClearLoaders() = 0;
    // False for an index above 31; a null loader empties the slot.
    virtual bool SetLoader(uint32_t index, IImageLoader* loader) = 0;
    // Borrowed; null for an empty slot or an index above 31.
    virtual IImageLoader* GetLoader(uint32_t index) = 0;
};

// Writes pixels as an image file. Every form ends in WriteImage on a stream.
class IImageSaver {
public:
    virtual ~IImageSaver() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool Save(IImageBuffer* image, IFile* file) = 0;
    virtual bool Save(IImageBuffer* image, const char16_t* path) = 0;
    virtual bool Save(const ImageLock* image, IFile* file) = 0;
    virtual bool Save(const ImageLock* image, const char16_t* path) = 0;
    virtual bool Save(IImageBuffer* image, IOutputStream* stream) = 0;
    virtual bool Save(const ImageLock* image, IOutputStream* stream) = 0;
    virtual bool WriteImage(const ImageLock* image, IOutputStream* stream) = 0;
};

// The preset loader: picture formats (BMP, JPEG, GIF) first, then PNG, then TGA.
VELL_API IImageLoader* CreateImageLoader();
VELL_API IMixedImageLoader* CreateMixedImageLoader();
// Uncompressed bottom-up BMP, and uncompressed TGA with the version-2 footer.
VELL_API IImageSaver* CreateBitmapImageSaver();
VELL_API IImageSaver* CreateTargaImageSaver();

}  // namespace vell
