/*
 * Binds the Sprite script class: a texture, taken from an image file or a texture list, drawn as a
 * sub-rectangle (area) offset by a base point, at the depth and colour held in DrawSettings. The
 * constructor loads only when a renderer exists. On success it sets the area to the whole texture
 * and the settings to their defaults. Each draw method reads its arguments, then asks Drawer for
 * the layer's shared sprite drawer with this texture selected, and draws at once so no other
 * texture can come between. Every method raises an instance error when not called on a Sprite.
 */
#include "host/host.h"
#include "host/script/constants.h"
#include "host/script_api/draw_settings.h"
#include "host/script_api/script_classes.h"
#include "vell/texture.h"

namespace brelt {

namespace {

// Without a texture every field stays zero and drawing does nothing.
struct SpriteObject {
    // Null when there was no renderer or the load failed; IsLoaded reports exactly this.
    vell::Ref<vell::ITexture> texture;
    // Subtracted from the Draw and DrawRotate position; base (16, 16) drawn at (100, 100) starts
    // the area at (84, 84).
    vell::Point2D<int32_t> base;
    // Source rectangle handed to the drawer unchanged; starts as the full texture.
    vell::Rect2D<int32_t> area;
    // Replaced by the default DrawSettings only once a texture loads; an unloaded sprite keeps
    // these.
    DrawSettings settings{0, 0};
};

int g_spriteTag;

constexpr const SQChar* kWrongCount = u"Sprite.constructor():引数の数が正しくありません。";
constexpr const SQChar* kFirstNotString = u"Sprite.constructor():第一引数が文字列ではありません。";
constexpr const SQChar* kSecondNotInteger = u"Sprite.constructor():第二引数が整数ではありません。";

// An image file through the host's file managers; null when missing or
// undecodable.
vell::ITexture* LoadImageTexture(const GraphicsContext& graphics, const SQChar* path) {
    const Host* host = CurrentHost();
    // Without a host or its file manager no file can be opened, so the image counts as missing.
    if (!host || !host->config.fileManager) return nullptr;
    auto file = vell::Ref<vell::IFile>::Adopt(host->config.fileManager->GetFile(path));
    // Construct adopts the returned pointer.
    return file ? graphics.GetTextureLoader()->CreateTexture(file.Get()) : nullptr;
}

// Texture `id` of the texture list at `path`; the list stays cached by the
// loader.
vell::ITexture* LoadListedTexture(const GraphicsContext& graphics, const SQChar* path, SQInteger id) {
    // The manager reference is dropped on return; the texture pointer from GetTexture goes to
    // Construct, which adopts it.
    auto manager = vell::Ref<vell::ITextureManager>::Adopt(graphics.GetTextureManagerLoader()->Load(path));
    return manager ? manager->GetTexture(id) : nullptr;
}

SQInteger Construct(HSQUIRRELVM v) {
    // Slot 1 is the instance: Sprite(path) gives 1, and Sprite(listPath, id) gives 2.
    const SQInteger count = sq_gettop(v) - 1;
    if (count != 1 && count != 2) return sq_throwerror(v, kWrongCount);
    const SQChar* path = nullptr;
    if (!GetStringArgument(v, 2, path)) return sq_throwerror(v, kFirstNotString);
    SQInteger id = 0;
    // The id is read only in the two-argument form.
    if (count == 2 && !GetIntegerArgument(v, 3, id)) return sq_throwerror(v, kSecondNotInteger);

    auto* object = new SpriteObject;
    const GraphicsContext* graphics = CurrentGraphics();
    // Without a renderer no loader is asked, leaving a sprite that reports not loaded.
    if (graphics && graphics->GetRenderer()) {
        object->texture = vell::Ref<vell::ITexture>::Adopt(count == 1 ? LoadImageTexture(*graphics, path)
                                                                      : LoadListedTexture(*graphics, path, id));
    }
    if (object->texture) {
        const vell::Size2D<int32_t> size = object->texture->GetSize();
        object->area = {0, 0, size.width, size.height};
        object->settings = DrawSettings{};
    }
    // Attached even when loading failed, so the script object exists and IsLoaded returns 0.
    AttachNative(v, object);
    return 0;
}

SpriteObject* ThisSprite(HSQUIRRELVM v) { return GetNative<SpriteObject>(v, &g_spriteTag); }

// The layer's sprite drawer with this sprite's texture selected; null when
// nothing is to be drawn.
vell::ISprite2D* Drawer(const SpriteObject& object) {
    const DrawLayer* layer = object.texture ? object.settings.Layer() : nullptr;
    // Null when there is no texture, when the settings give no layer, or when the layer's drawer
    // does not accept the texture.
    if (!layer || !layer->sprite->SetTexture(object.texture.Get())) return nullptr;
    return layer->sprite.Get();
}

// The drawing position of the base point; wraps as 32-bit arithmetic does.
vell::Point2D<int32_t> Origin(const SpriteObject& object, SQInteger x, SQInteger y) {
    // The subtraction is done in uint32_t so a result past 32 bits wraps rather than overflowing;
    // x = 10 with base.x = 20 gives 4294967286, read back as -10.
    return {static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(object.base.x)),
            static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(object.base.y))};
}

SQInteger IsLoaded(HSQUIRRELVM v) {
    SpriteObject* object = ThisSprite(v);
    if (!object) return InstanceError(v);
    sq_pushinteger(v, object->texture ? 1 : 0);
    return 1;
}

SQInteger SetBase(HSQUIRRELVM v) {
    SpriteObject* object = ThisSprite(v);
    if (!object) return InstanceError(v);
    std::array<SQInteger, 2> a{};
    if (!GetIntegerArguments(v, a)) return ArgumentError(v);
    // Used from the next Draw or DrawRotate on; the stretching forms ignore it.
    object->base = {a[0], a[1]};
    return 0;
}

SQInteger SetArea(HSQUIRRELVM v) {
    SpriteObject* object = ThisSprite(v);
    if (!object) return InstanceError(v);
    std::array<SQInteger, 4> a{};
    if (!GetIntegerArguments(v, a)) return ArgumentError(v);
    // Not clamped to the texture; the drawer gets the rectangle as given.
    object->area = {a[0], a[1], a[2], a[3]};
    return 0;
}

template <int32_t vell::Size2D<int32_t>::*kDimension>
SQInteger GetDimension(HSQUIRRELVM v) {
    SpriteObject* object = ThisSprite(v);
    if (!object) return InstanceError(v);
    // The full texture size, not the area; 0 when nothing is loaded.
    sq_pushinteger(v, object->texture ? object->texture->GetSize().*kDimension : 0);
    return 1;
}

SQInteger Draw(HSQUIRRELVM v) {
    SpriteObject* object = ThisSprite(v);
    if (!object) return InstanceError(v);
    std::array<SQInteger, 2> a{};
    // Arguments are checked before Drawer is asked, so bad arguments raise an error even for an
    // unloaded sprite.
    if (!GetIntegerArguments(v, a)) return ArgumentError(v);
    if (vell::ISprite2D* drawer = Drawer(*object))
        drawer->Draw(Origin(*object, a[0], a[1]), object->area, object->settings.DeviceColor());
    return 0;
}

SQInteger DrawRotate(HSQUIRRELVM v) {
    SpriteObject* object = ThisSprite(v);
    if (!object) return InstanceError(v);
    std::array<SQInteger, 2> a{};
    SQFloat angle = 0;
    // The angle sits in slot 4, after the instance and the two coordinates.
    if (!GetIntegerArguments(v, a) || !GetFloatArgument(v, 4, angle)) return ArgumentError(v);
    if (vell::ISprite2D* drawer = Drawer(*object))
        drawer->DrawRotate(Origin(*object, a[0], a[1]), object->area, angle, object->settings.DeviceColor());
    return 0;
}

// The stretching forms place the area by its corners: the base does not apply.
SQInteger DrawStretch(HSQUIRRELVM v) {
    SpriteObject* object = ThisSprite(v);
    if (!object) return InstanceError(v);
    std::array<SQInteger, 4> a{};
    if (!GetIntegerArguments(v, a)) return ArgumentError(v);
    if (vell::ISprite2D* drawer = Drawer(*object))
        drawer->DrawStretch({a[0], a[1], a[2], a[3]}, object->area, object->settings.DeviceColor());
    return 0;
}

SQInteger DrawStretchRotate(HSQUIRRELVM v) {
    SpriteObject* object = ThisSprite(v);
    if (!object) return InstanceError(v);
    std::array<SQInteger, 4> a{};
    SQFloat angle = 0;
    // The angle sits in slot 6, after the instance and the four rectangle values.
    if (!GetIntegerArguments(v, a) || !GetFloatArgument(v, 6, angle)) return ArgumentError(v);
    if (vell::ISprite2D* drawer = Drawer(*object))
        drawer->DrawStretchRotate({a[0], a[1], a[2], a[3]}, object->area, angle, object->settings.DeviceColor());
    return 0;
}

// SetZ, GetZ and SetColor are shared templates bound to the Sprite tag and act on the object's
// settings.
constexpr NativeMethod kMethods[] = {
    {u"IsLoaded", IsLoaded},
    {u"SetBase", SetBase},
    {u"SetZ", SetZMethod<SpriteObject, &g_spriteTag>},
    {u"GetZ", GetZMethod<SpriteObject, &g_spriteTag>},
    {u"SetArea", SetArea},
    {u"SetColor", SetColorMethod<SpriteObject, &g_spriteTag>},
    {u"GetWidth", GetDimension<&vell::Size2D<int32_t>::width>},
    {u"GetHeight", GetDimension<&vell::Size2D<int32_t>::height>},
    {u"Draw", Draw},
    {u"DrawRotate", DrawRotate},
    {u"DrawStretch", DrawStretch},
    {u"DrawStretchRotate", DrawStretchRotate},
};

// Depths 0, 2 and 4 name the rear, centre and front layers.
constexpr ScriptConstant kDepths[] = {
    {u"SPRITE_Z_REAR", 0},
    {u"SPRITE_Z_CENTER", 2},
    {u"SPRITE_Z_FRONT", 4},
};

}  // namespace

void RegisterSpriteClass(HSQUIRRELVM v) {
    RegisterNativeClass(v, u"Sprite", &g_spriteTag, Construct, kMethods);
    // The depth constants go into the VM after the class is registered.
    RegisterConstants(v, kDepths);
}

}  // namespace brelt
