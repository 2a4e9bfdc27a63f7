#pragma once

#include <cstdint>

#include "vell/api.h"
#include "vell/font.h"
#include "vell/types.h"

namespace vell {

class IRenderer;
class ITexture;

// Turns text into textures through a glyph generator; glyphs are white and
// take their colour from the vertices they are drawn with.
class IFontFactory {
public:
    virtual ~IFontFactory() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    // New references, or null.
    virtual ITexture* CreateTexture(const char16_t* text, const FontDesc& font) = 0;
    virtual ITexture* CreateTexture(char16_t character, const FontDesc& font) = 0;
    // False for null.
    virtual bool SetFontGenerator(IFontGenerator* generator) = 0;
    // Borrowed.
    virtual IFontGenerator* GetFontGenerator() = 0;
};

// Draws text glyph by glyph, from a cache of glyph textures, along a
// baseline that may be rotated. A line feed starts the next line below the
// position given, a tab advances four spaces. count limits the characters
// drawn; 0xFFFFFFFF draws up to the terminating 0.
class IFont2D {
public:
    virtual ~IFont2D() = default;
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;

    virtual bool DrawString(const char16_t* text, const Point2D<int32_t>& position, const FontDesc& font,
                            const Color& color, uint32_t count) = 0;
    // With the drawer's own font and colour.
    virtual bool DrawString(const char16_t* text, const Point2D<int32_t>& position, uint32_t count) = 0;
    virtual bool DrawRotateString(const char16_t* text, const Point2D<int32_t>& position, float angle,
                                  const FontDesc& font, const Color& color, uint32_t count) = 0;
    virtual bool DrawRotateString(const char16_t* text, const Point2D<int32_t>& position, float angle,
                                  uint32_t count) = 0;
    virtual void SetColor(const Color& color) = 0;
    virtual void SetFont(const FontDesc& font) = 0;
    virtual Color GetColor() = 0;
    virtual FontDesc GetFont() = 0;
    // Borrowed.
    virtual IRenderer* GetRenderer() = 0;
    virtual bool Clear() = 0;
    virtual bool Commit() = 0;
    virtual bool Render() = 0;
};

// A null generator is replaced by a new default one.
VELL_API IFontFactory* CreateFontFactory(IRenderer* renderer, IFontGenerator* generator);
VELL_API IFont2D* CreateFont2D(IRenderer* renderer);

}  // namespace vell
