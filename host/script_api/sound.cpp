/*
 * Binds the Sound script class to the sound layer. The constructor accepts a path alone or a list
 * path with an id. Only when the sound context has a device does it load either one file through
 * the context's file manager or entry id of a sound list. Every method first checks that it is
 * called on a Sound instance. It then forwards to the held sound through the Command, Query or Set
 * template, each of which skips the call when no sound is held.
 */
#include "host/host.h"
#include "host/script/native_class.h"
#include "host/script_api/script_classes.h"
#include "vell/ref.h"
#include "vell/sound.h"

namespace brelt {

namespace {

// Without a sound every command does nothing and every query gives 0.
struct SoundObject {
    // Null when there was no context or device, or when a load step returned null.
    vell::Ref<vell::ISound> sound;
};

int g_soundTag;

// An empty reference when the file manager cannot open the path; the file reference is held only
// for the decode.
vell::Ref<vell::ISound> LoadFromFile(SoundContext& context, const SQChar* path) {
    auto file = vell::Ref<vell::IFile>::Adopt(context.GetFileManager()->GetFile(path));
    if (!file) return {};
    return vell::Ref<vell::ISound>::Adopt(context.GetLoader()->Load(file.Get()));
}

// The list is loaded through the context's list loader and entry id is taken from it; empty when
// the list cannot be loaded.
vell::Ref<vell::ISound> LoadFromList(SoundContext& context, const SQChar* listPath, SQInteger id) {
    auto manager = vell::Ref<vell::ISoundManager>::Adopt(context.GetManagerLoader()->Load(listPath));
    if (!manager) return {};
    return vell::Ref<vell::ISound>::Adopt(manager->GetSound(id));
}

SQInteger Construct(HSQUIRRELVM v) {
    // Slot 1 is the instance, so Sound(path) gives 1 and Sound(listPath, id) gives 2.
    const SQInteger arguments = sq_gettop(v) - 1;
    if (arguments != 1 && arguments != 2) return sq_throwerror(v, u"Sound.constructor():引数の数が正しくありません。");
    const SQChar* path = nullptr;
    if (!GetStringArgument(v, 2, path)) return sq_throwerror(v, u"Sound.constructor():第一引数が文字列ではありません。");
    SQInteger id = 0;
    // The id is read only in the two-argument form; otherwise it stays 0 and is not used.
    if (arguments == 2 && !GetIntegerArgument(v, 3, id))
        return sq_throwerror(v, u"Sound.constructor():第二引数が整数ではありません。");
    auto* object = new SoundObject;
    SoundContext* context = CurrentSound();
    // Without a context or device no load is tried, and the sound stays null.
    if (context && context->GetDevice())
        object->sound = arguments == 1 ? LoadFromFile(*context, path) : LoadFromList(*context, path, id);
    // The object is attached even when loading failed, so the script gets a Sound whose IsLoaded
    // returns 0.
    AttachNative(v, object);
    return 0;
}

using Action = void (*)(vell::ISound&);

// Each command is a captureless lambda given as a template argument, so every script method gets
// its own instantiation.
template <Action kAction>
SQInteger Command(HSQUIRRELVM v) {
    SoundObject* object = GetNative<SoundObject>(v, &g_soundTag);
    if (!object) return InstanceError(v);
    if (object->sound) kAction(*object->sound);
    return 0;
}

template <class Result, Result (vell::ISound::*kQuery)()>
SQInteger Query(HSQUIRRELVM v) {
    SoundObject* object = GetNative<SoundObject>(v, &g_soundTag);
    if (!object) return InstanceError(v);
    // Results are cast to SQInteger, so a bool becomes 1 or 0; with no sound every query gives 0.
    sq_pushinteger(v, object->sound ? static_cast<SQInteger>((object->sound.Get()->*kQuery)()) : 0);
    return 1;
}

// Volume and pan go to the sound unchanged; it keeps only values it accepts.
template <bool (vell::ISound::*kSetter)(int32_t)>
SQInteger Set(HSQUIRRELVM v) {
    SoundObject* object = GetNative<SoundObject>(v, &g_soundTag);
    if (!object) return InstanceError(v);
    SQInteger value = 0;
    if (!GetIntegerArgument(v, 2, value)) return ArgumentError(v);
    // The setter's bool result is dropped, so a refused value raises no script error.
    if (object->sound) (object->sound.Get()->*kSetter)(value);
    return 0;
}

// Play leaves a playing sound alone, while Replay always calls Stop before Play.
constexpr NativeMethod kMethods[] = {
    {u"IsLoaded", Query<bool, &vell::ISound::IsLoaded>},
    // A sound already playing is not restarted.
    {u"Play", Command<[](vell::ISound& s) { if (!s.IsPlaying()) s.Play(); }>},
    {u"Replay", Command<[](vell::ISound& s) { s.Stop(); s.Play(); }>},
    {u"Loop", Command<[](vell::ISound& s) { s.Loop(); }>},
    {u"Stop", Command<[](vell::ISound& s) { s.Stop(); }>},
    {u"Pause", Command<[](vell::ISound& s) { s.Pause(); }>},
    {u"IsPlaying", Query<bool, &vell::ISound::IsPlaying>},
    {u"IsPaused", Query<bool, &vell::ISound::IsPaused>},
    {u"SetVolume", Set<&vell::ISound::SetVolume>},
    {u"SetPan", Set<&vell::ISound::SetPan>},
    {u"GetVolume", Query<int32_t, &vell::ISound::GetVolume>},
    {u"GetPan", Query<int32_t, &vell::ISound::GetPan>},
};

}  // namespace

void RegisterSoundClass(HSQUIRRELVM v) { RegisterNativeClass(v, u"Sound", &g_soundTag, Construct, kMethods); }

}  // namespace brelt
