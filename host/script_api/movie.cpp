#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "host/host.h"
#include "host/script/constants.h"
#include "host/script/native_class.h"
#include "host/script_api/script_classes.h"
#include "vell/movie.h"
#include "vell/ref.h"
#include "vell/texture.h"

namespace brelt {

namespace {

struct MovieObject;

// Movies with a texture, in the order made; the frame hook updates only
// these. The list lives while any movie object does.
std::unique_ptr<std::vector<MovieObject*>> g_registry;
size_t g_liveMovies = 0;

// A movie drawn like a sprite: base, area, colour and depth as Sprite has them.
struct MovieObject {
    MovieObject() {
        if (g_liveMovies++ == 0) g_registry = std::make_unique<std::vector<MovieObject*>>();
    }
    ~MovieObject() {
        std::erase(*g_registry, this);
        if (--g_liveMovies == 0) g_registry.reset();
        texture.Reset();
        movie.Reset();
    }
    MovieObject(const MovieObject&) = delete;
    MovieObject& operator=(const MovieObject&) = delete;

    vell::Ref<vell::IMovie> movie;
    vell::Ref<vell::ITexture> texture;
    bool loop = false;
    vell::Point2D<int32_t> base{};
    vell::Rect2D<int32_t> area{};
    vell::Color color{255, 255, 255, 255};
    int32_t z = 0;
};

int g_movieTag;

constexpr ScriptConstant kConstants[] = {
    {u"MOVIE_Z_REAR", 0},
    {u"MOVIE_Z_CENTER", 2},
    {u"MOVIE_Z_FRONT", 4},
};

vell::IRenderer* Renderer() {
    GraphicsContext* graphics = CurrentGraphics();
    return graphics ? graphics->GetRenderer() : nullptr;
}

// Loads the movie and, when there is a renderer, makes the texture its
// pictures are copied into; a movie with a texture joins the registry.
void Load(MovieObject& object, const SQChar* path) {
    auto loader = vell::Ref<vell::IMovieLoader>::Adopt(vell::CreateMovieLoader());
    if (!loader) return;
    // The path goes to the movie layer as given, past the host's file managers.
    object.movie = vell::Ref<vell::IMovie>::Adopt(loader->Load(path));
    if (!object.movie) return;
    const vell::Size2D<int32_t> size = object.movie->GetSize();
    if (vell::IRenderer* renderer = Renderer())
        object.texture = vell::Ref<vell::ITexture>::Adopt(renderer->CreateTexture(size, vell::PIXELFORMAT_A8R8G8B8));
    if (!object.texture) return;
    const vell::Size2D<int32_t> image = object.texture->GetSize();
    object.area = {0, 0, image.width, image.height};
    g_registry->push_back(&object);
}

SQInteger Construct(HSQUIRRELVM v) {
    if (sq_gettop(v) != 2) return sq_throwerror(v, u"Movie.constructor():引数の数が正しくありません。");
    const SQChar* path = nullptr;
    if (!GetStringArgument(v, 2, path)) return sq_throwerror(v, u"Movie.constructor():第一引数が文字列ではありません。");
    auto* object = new MovieObject;
    Load(*object, path);
    AttachNative(v, object);
    return 0;
}

void CopyPicture(MovieObject& object) {
    vell::ImageLock* lock = object.texture->Lock();
    if (!lock) return;
    object.movie->CopyTo(lock);
    object.texture->Unlock();
}

// At the start of every frame, before the script's step: looping movies that
// reached their end start again, and playing ones put their newest picture
// into their texture. Paused and stopped movies keep the last one.
void UpdateMovies() {
    if (!g_registry) return;
    for (MovieObject* object : *g_registry) {
        vell::IMovie& movie = *object->movie;
        // Only a running movie restarts: one paused at its end stays paused,
        // and one of unknown length (0) would otherwise restart every frame.
        const double duration = movie.GetDuration();
        if (object->loop && movie.IsPlaying() && duration > 0.0 && duration <= movie.GetPosition()) {
            movie.Stop();
            movie.Play();
        }
        if (movie.IsPlaying()) CopyPicture(*object);
    }
}

MovieObject* ThisMovie(HSQUIRRELVM v) { return GetNative<MovieObject>(v, &g_movieTag); }

using Action = void (*)(MovieObject&);

template <Action kAction>
SQInteger Command(HSQUIRRELVM v) {
    MovieObject* object = ThisMovie(v);
    if (!object) return InstanceError(v);
    if (object->movie) kAction(*object);
    return 0;
}

template <bool (vell::IMovie::*kQuery)()>
SQInteger Flag(HSQUIRRELVM v) {
    MovieObject* object = ThisMovie(v);
    if (!object) return InstanceError(v);
    sq_pushinteger(v, object->movie && (object->movie.Get()->*kQuery)() ? 1 : 0);
    return 1;
}

void Start(MovieObject& object, bool loop) {
    object.loop = loop;
    if (!object.movie->IsPlaying()) object.movie->Play();
}

SQInteger SetVolume(HSQUIRRELVM v) {
    MovieObject* object = ThisMovie(v);
    if (!object) return InstanceError(v);
    SQInteger volume = 0;
    if (!GetIntegerArgument(v, 2, volume)) return ArgumentError(v);
    if (object->movie) object->movie->SetVolume(volume);
    return 0;
}

// Integer settings and queries that hold with or without a movie.
using IntegerSetter = void (*)(MovieObject&, const SQInteger*);

template <size_t kCount, IntegerSetter kSet>
SQInteger SetIntegers(HSQUIRRELVM v) {
    MovieObject* object = ThisMovie(v);
    if (!object) return InstanceError(v);
    std::array<SQInteger, kCount> values{};
    if (!GetIntegerArguments(v, values)) return ArgumentError(v);
    kSet(*object, values.data());
    return 0;
}

using IntegerGetter = SQInteger (*)(MovieObject&);

template <IntegerGetter kGet>
SQInteger GetInteger(HSQUIRRELVM v) {
    MovieObject* object = ThisMovie(v);
    if (!object) return InstanceError(v);
    sq_pushinteger(v, kGet(*object));
    return 1;
}

vell::Size2D<int32_t> ImageSize(MovieObject& object) {
    return object.texture ? object.texture->GetSize() : vell::Size2D<int32_t>{};
}

uint8_t Low8(SQInteger value) { return static_cast<uint8_t>(value & 0xFF); }

// The sprite drawer of the movie's layer with the movie's texture set, or
// null when nothing is to be drawn: the movie is neither playing nor paused,
// there is no renderer or texture, or the depth is outside 0..4.
vell::ISprite2D* Drawer(MovieObject& object) {
    if (!object.texture || !(object.movie->IsPlaying() || object.movie->IsPaused())) return nullptr;
    GraphicsContext* graphics = CurrentGraphics();
    const DrawLayer* layer = graphics && graphics->GetRenderer() ? graphics->GetLayer(object.z) : nullptr;
    if (!layer) return nullptr;
    layer->sprite->SetTexture(object.texture.Get());
    return layer->sprite.Get();
}

// The four drawing forms: an integer position (2) or destination rectangle
// (4), then an optional float angle.
template <size_t kCount, bool kRotate>
SQInteger Draw(HSQUIRRELVM v) {
    MovieObject* object = ThisMovie(v);
    if (!object) return InstanceError(v);
    std::array<SQInteger, kCount> place{};
    SQFloat angle = 0;
    if (!GetIntegerArguments(v, place)) return ArgumentError(v);
    if (kRotate && !GetFloatArgument(v, 2 + kCount, angle)) return ArgumentError(v);
    vell::ISprite2D* drawer = Drawer(*object);
    if (!drawer) return 0;
    if constexpr (kCount == 2) {
        const vell::Point2D<int32_t> at{place[0] - object->base.x, place[1] - object->base.y};
        if (kRotate) drawer->DrawRotate(at, object->area, angle, object->color);
        else drawer->Draw(at, object->area, object->color);
    } else {
        const vell::Rect2D<int32_t> dest{place[0], place[1], place[2], place[3]};
        if (kRotate) drawer->DrawStretchRotate(dest, object->area, angle, object->color);
        else drawer->DrawStretch(dest, object->area, object->color);
    }
    return 0;
}

constexpr NativeMethod kMethods[] = {
    {u"IsLoaded", Flag<&vell::IMovie::IsLoaded>},
    {u"Play", Command<[](MovieObject& o) { Start(o, false); }>},
    {u"Loop", Command<[](MovieObject& o) { Start(o, true); }>},
    {u"Stop", Command<[](MovieObject& o) { o.movie->Stop(); }>},
    {u"Pause", Command<[](MovieObject& o) { o.movie->Pause(); }>},
    {u"IsPlaying", Flag<&vell::IMovie::IsPlaying>},
    {u"IsPaused", Flag<&vell::IMovie::IsPaused>},
    {u"SetVolume", SetVolume},
    {u"GetVolume", GetInteger<[](MovieObject& o) -> SQInteger { return o.movie ? o.movie->GetVolume() : 0; }>},
    {u"SetBase", SetIntegers<2, [](MovieObject& o, const SQInteger* a) { o.base = {a[0], a[1]}; }>},
    {u"SetZ", SetIntegers<1, [](MovieObject& o, const SQInteger* a) { o.z = a[0]; }>},
    {u"GetZ", GetInteger<[](MovieObject& o) -> SQInteger { return o.z; }>},
    {u"SetArea", SetIntegers<4, [](MovieObject& o, const SQInteger* a) { o.area = {a[0], a[1], a[2], a[3]}; }>},
    {u"SetColor", SetIntegers<4, [](MovieObject& o, const SQInteger* a) {
         o.color = {Low8(a[3]), Low8(a[2]), Low8(a[1]), Low8(a[0])};
     }>},
    {u"GetWidth", GetInteger<[](MovieObject& o) -> SQInteger { return ImageSize(o).width; }>},
    {u"GetHeight", GetInteger<[](MovieObject& o) -> SQInteger { return ImageSize(o).height; }>},
    {u"Draw", Draw<2, false>},
    {u"DrawRotate", Draw<2, true>},
    {u"DrawStretch", Draw<4, false>},
    {u"DrawStretchRotate", Draw<4, true>},
};

}  // namespace

void RegisterMovieClass(HSQUIRRELVM v) {
    RegisterNativeClass(v, u"Movie", &g_movieTag, Construct, kMethods);
    RegisterConstants(v, kConstants);
    Host* host = CurrentHost();
    if (host && std::ranges::find(host->frameBeginHooks, &UpdateMovies) == host->frameBeginHooks.end())
        host->frameBeginHooks.push_back(&UpdateMovies);
}

}  // namespace brelt
