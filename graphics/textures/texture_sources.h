#pragma once

#include "vell/file.h"
#include "vell/ref.h"
#include "vell/texture_loader.h"

namespace vell {

// What a texture list reads through: the files and the loader that turns them into textures.
struct TextureSources {
    Ref<IFileManager> fileManager;
    Ref<ITextureLoader> loader;

    bool Set(ITextureLoader* textureLoader, IFileManager* files) {
        Reset();
        if (!textureLoader || !files) return false;
        loader = Ref<ITextureLoader>::Share(textureLoader);
        fileManager = Ref<IFileManager>::Share(files);
        return true;
    }
    void Reset() {
        fileManager.Reset();
        loader.Reset();
    }
    bool IsValid() const { return fileManager && loader; }
};

}  // namespace vell
