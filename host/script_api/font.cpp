/*
 * Registers the script class Font. Each instance keeps its stored text, a colour and depth, and a
 * font description that starts at face 0, size 25 and is changed by SetBold, SetItalic and
 * SetSize. Each draw method looks up the layer for the depth at call time and draws through that
 * layer's font. The text drawn is either the stored text or a string given as argument, straight
 * or rotated by an angle. The FONT_Z_* depth constants are registered beside the class.
 */
#include <string>

#include "host/script/constants.h"
#include "host/script_api/draw_settings.h"
#include "host/script_api/script_classes.h"
#include "vell/font.h"

namespace brelt {

namespace {

struct FontObject {
    std::u16string text;
    DrawSettings settings;
    vell::FontDesc desc{.face = 0, .size = 25};
};

int g_fontTag;
// The drawer's count for "up to the terminating 0".
constexpr uint32_t kWholeText = 0xFFFFFFFFu;

SQInteger Construct(HSQUIRRELVM v) {
    AttachNative(v, new FontObject);
    return 0;
}

FontObject* ThisFont(HSQUIRRELVM v) { return GetNative<FontObject>(v, &g_fontTag); }

// Gathers one draw call's arguments; text starts at the stored text and is swapped for the given
// string when there is one.
struct TextRequest {
    const SQChar* text = nullptr;
    std::array<SQInteger, 2> position{};
    SQFloat angle = 0;
};

void DrawText(const FontObject& object, const TextRequest& request, bool rotated) {
    const DrawLayer* layer = object.settings.Layer();
    // With no layer the draw is skipped and the method still returns success.
    if (!layer) return;
    const vell::Point2D<int32_t> position{request.position[0], request.position[1]};
    if (rotated)
        layer->font->DrawRotateString(request.text, position, request.angle, object.desc,
                                      object.settings.DeviceColor(), kWholeText);
    else
        layer->font->DrawString(request.text, position, object.desc, object.settings.DeviceColor(), kWholeText);
}

// Draw and DrawRotate use the stored text; DrawString and DrawRotateString
// take theirs as the first argument and leave the stored one alone.
template <bool kGivenText, bool kRotated>
SQInteger DrawMethod(HSQUIRRELVM v) {
    FontObject* object = ThisFont(v);
    if (!object) return InstanceError(v);
    // The stored text's pointer is used before this method returns and before anything can change
    // the string.
    TextRequest request{.text = object->text.c_str()};
    SQInteger next = 2;
    // For the given-text forms the string is at slot 2 and next becomes 3.
    if (kGivenText && !GetStringArgument(v, next++, request.text)) return ArgumentError(v);
    // The position is read from next onward and the angle from next + 2: slot 4 for DrawRotate,
    // slot 5 for DrawRotateString.
    if (!GetIntegerArguments(v, request.position, next) || (kRotated && !GetFloatArgument(v, next + 2, request.angle)))
        return ArgumentError(v);
    DrawText(*object, request, kRotated);
    return 0;
}

// Bold and italic are on only for a flag of exactly 1.
template <uint8_t vell::FontDesc::*kStyle>
SQInteger SetStyle(HSQUIRRELVM v) {
    FontObject* object = ThisFont(v);
    if (!object) return InstanceError(v);
    SQInteger flag = 0;
    if (!GetIntegerArgument(v, 2, flag)) return ArgumentError(v);
    // A flag of 2 or -1 clears the style, just as 0 does.
    object->desc.*kStyle = flag == 1 ? 1 : 0;
    return 0;
}

SQInteger SetSize(HSQUIRRELVM v) {
    FontObject* object = ThisFont(v);
    if (!object) return InstanceError(v);
    SQInteger size = 0;
    if (!GetIntegerArgument(v, 2, size)) return ArgumentError(v);
    object->desc.size = size;
    return 0;
}

// kAppend picks AppendText (true) or SetText (false); either way the string keeps its own copy of
// the argument's characters.
template <bool kAppend>
SQInteger SetText(HSQUIRRELVM v) {
    FontObject* object = ThisFont(v);
    if (!object) return InstanceError(v);
    const SQChar* text = nullptr;
    if (!GetStringArgument(v, 2, text)) return ArgumentError(v);
    if (kAppend) object->text += text;
    else object->text = text;
    return 0;
}

constexpr NativeMethod kMethods[] = {
    {u"SetColor", SetColorMethod<FontObject, &g_fontTag>},
    {u"SetBold", SetStyle<&vell::FontDesc::bold>},
    {u"SetItalic", SetStyle<&vell::FontDesc::italic>},
    {u"SetSize", SetSize},
    {u"SetZ", SetZMethod<FontObject, &g_fontTag>},
    {u"GetZ", GetZMethod<FontObject, &g_fontTag>},
    {u"SetText", SetText<false>},
    {u"AppendText", SetText<true>},
    {u"Draw", DrawMethod<false, false>},
    {u"DrawRotate", DrawMethod<false, true>},
    {u"DrawString", DrawMethod<true, false>},
    {u"DrawRotateString", DrawMethod<true, true>},
};

// Names three of the depths 0 to 4 that Layer accepts; 1 and 3 also draw but have no name.
constexpr ScriptConstant kDepths[] = {
    {u"FONT_Z_REAR", 0},
    {u"FONT_Z_CENTER", 2},
    {u"FONT_Z_FRONT", 4},
};

}  // namespace

void RegisterFontClass(HSQUIRRELVM v) {
    RegisterNativeClass(v, u"Font", &g_fontTag, Construct, kMethods);
    RegisterConstants(v, kDepths);
}

}  // namespace brelt
