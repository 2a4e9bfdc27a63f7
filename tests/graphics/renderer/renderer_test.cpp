/*
 * Tests the renderer against a recording system and device, which log each call they receive as a
 * line of text. Each test drives public renderer calls and then compares the logged lines, stored
 * states or reference counts with what is expected. The RendererTest fixture builds a 320 x 240
 * windowed renderer and empties both logs first. Later expectations can therefore list only the
 * calls that the step under test makes.
 */
#include <gtest/gtest.h>

#include "graphics/renderer/renderer.h"
#include "tests/graphics/renderer_fixture.h"
#include "vell/render_target.h"
#include "vell/texture.h"
#include "vell/vertex_stream.h"

namespace vell::testing {
namespace {

using Lines = std::vector<std::string>;

// Both ways of creating a renderer must fail on a null window before the system is touched, so the
// system log stays empty.
TEST(RendererCreation, NullWindowGivesNoRenderer) {
    EXPECT_EQ(CreateRenderer(nullptr, 320, 240, SCREEN_WINDOW), nullptr);
    auto system = Ref<RecordingSystem>::Adopt(new RecordingSystem());
    auto renderer = Ref<Renderer>::Adopt(new Renderer());
    EXPECT_FALSE(renderer->Initialize(system.Get(), nullptr, 320, 240, SCREEN_WINDOW));
    EXPECT_TRUE(system->log.empty());
}

// A fullscreen 640 x 480 start must give the device matching presentation parameters. It must also
// set exactly eight render states, in a fixed order, and the renderer's getters must report the
// values those states set.
TEST(RendererCreation, DeviceGetsPresentationParametersAndInitialStates) {
    auto system = Ref<RecordingSystem>::Adopt(new RecordingSystem());
    auto renderer = Ref<Renderer>::Adopt(new Renderer());
    int window = 0;
    ASSERT_TRUE(renderer->Initialize(system.Get(), &window, 640, 480, SCREEN_FULL));
    const PresentParameters& p = system->device->parameters;
    EXPECT_EQ(p.backBufferWidth, 640u);
    EXPECT_EQ(p.backBufferHeight, 480u);
    EXPECT_EQ(p.backBufferFormat, DeviceFormat::X8R8G8B8);
    EXPECT_EQ(p.backBufferCount, 1u);
    EXPECT_EQ(p.window, &window);
    EXPECT_FALSE(p.windowed);
    EXPECT_TRUE(p.autoDepthStencil);
    EXPECT_EQ(p.autoDepthStencilFormat, DeviceFormat::D16);
    EXPECT_TRUE(p.presentImmediately);
    // Before the device is created, the window rectangle is read.
    EXPECT_EQ(system->log, (Lines{"GetWindowRect", "CreateDevice hardware"}));
    EXPECT_EQ(system->device->log,
              (Lines{"SetRenderState ALPHA_TEST_ENABLE 1", "SetRenderState Z_ENABLE 1",
                     "SetRenderState Z_WRITE_ENABLE 1", "SetRenderState ALPHA_BLEND_ENABLE 0",
                     "SetRenderState BLEND_OP 0", "SetRenderState SRC_BLEND 1", "SetRenderState DEST_BLEND 0",
                     "SetRenderState CULL_MODE 0"}));
    EXPECT_TRUE(renderer->GetAlphaTest());
    EXPECT_TRUE(renderer->GetDepthTest());
    EXPECT_TRUE(renderer->GetDepthWrite());
    EXPECT_EQ(renderer->GetBlendMode(), BLEND_NONE);
    EXPECT_EQ(renderer->GetCullMode(), CULL_NONE);
    EXPECT_EQ(renderer->GetScreenType(), SCREEN_FULL);
    EXPECT_EQ(renderer->GetDevice(), system->device);
}

// The first Initialize succeeds with only the hardware attempt failing, because a software attempt
// follows. With both attempts failing, a second Initialize on the same object returns false and
// leaves the renderer invalid with no device.
TEST(RendererCreation, FallsBackToSoftwareVertexProcessingThenFails) {
    int window = 0;
    auto system = Ref<RecordingSystem>::Adopt(new RecordingSystem());
    system->failHardware = true;
    auto renderer = Ref<Renderer>::Adopt(new Renderer());
    EXPECT_TRUE(renderer->Initialize(system.Get(), &window, 320, 240, SCREEN_WINDOW));
    system->failSoftware = true;
    system->log.clear();
    EXPECT_FALSE(renderer->Initialize(system.Get(), &window, 320, 240, SCREEN_WINDOW));
    EXPECT_EQ(system->log, (Lines{"GetWindowRect", "CreateDevice hardware", "CreateDevice software"}));
    EXPECT_FALSE(renderer->IsValid());
    EXPECT_EQ(renderer->GetDevice(), nullptr);
}

// After Finalize, every call must be refused without reaching the device. Creation calls return
// null, and the other calls return false.
TEST_F(RendererTest, InvalidRendererRefusesEverything) {
    renderer_->Finalize();
    Log().clear();
    EXPECT_FALSE(renderer_->BeginScene());
    EXPECT_FALSE(renderer_->Clear(Color{}));
    EXPECT_FALSE(renderer_->SetBlendMode(BLEND_ALPHA));
    EXPECT_FALSE(renderer_->SetScreenType(SCREEN_FULL));
    EXPECT_FALSE(renderer_->DrawPrimitive(PRIMITIVE_TRIANGLE_LIST, 0, 1));
    EXPECT_EQ(renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8), nullptr);
    EXPECT_EQ(renderer_->CreateVertexStream(), nullptr);
    EXPECT_EQ(renderer_->CreateScreenshot(), nullptr);
    EXPECT_TRUE(Log().empty());
}

// Colour {10, 20, 30, 0} is logged as FF1E140A. The alpha is forced to FF, and the remaining bytes
// are 30, 20 and 10, with the first field in the lowest byte.
TEST_F(RendererTest, ClearForcesOpaqueAlpha) {
    EXPECT_TRUE(renderer_->Clear(Color{10, 20, 30, 0}));
    EXPECT_TRUE(renderer_->ClearDepth(0.5f));
    EXPECT_EQ(Log(), (Lines{"ClearTarget FF1E140A", "ClearDepth 0.5"}));
}

// Each blend mode must set four render states. The test compares only the value that each state
// call was given.
TEST_F(RendererTest, BlendModesSetFourStates) {
    struct Case {
        BlendMode mode;
        const char* states;
    } const cases[] = {
        {BLEND_NONE, "0 0 1 0"},
        {BLEND_ALPHA, "1 0 2 3"},
        {BLEND_ADD, "1 0 2 1"},
        {BLEND_SUBTRACT, "1 1 2 1"},
    };
    for (const Case& c : cases) {
        Log().clear();
        EXPECT_TRUE(renderer_->SetBlendMode(c.mode));
        std::string values;
        // Takes the last space-separated token of each log line and joins the tokens with single
        // spaces, giving strings such as "1 0 2 3".
        for (const std::string& line : Log()) values += (values.empty() ? "" : " ") + line.substr(line.rfind(' ') + 1);
        EXPECT_EQ(values, c.states) << c.mode;
        EXPECT_EQ(renderer_->GetBlendMode(), c.mode);
    }
    // A value past the last mode is refused, and the stored mode stays the one set last.
    EXPECT_FALSE(renderer_->SetBlendMode(static_cast<BlendMode>(4)));
    EXPECT_EQ(renderer_->GetBlendMode(), BLEND_SUBTRACT);
}

// The refused value 3 reaches the device not at all, so only the two accepted modes appear in the
// log.
TEST_F(RendererTest, CullModesMapAndRejectOtherValues) {
    EXPECT_TRUE(renderer_->SetCullMode(CULL_CLOCKWISE));
    EXPECT_TRUE(renderer_->SetCullMode(CULL_COUNTERCLOCKWISE));
    EXPECT_FALSE(renderer_->SetCullMode(static_cast<CullMode>(3)));
    EXPECT_EQ(renderer_->GetCullMode(), CULL_COUNTERCLOCKWISE);
    EXPECT_EQ(Log(), (Lines{"SetRenderState CULL_MODE 1", "SetRenderState CULL_MODE 2"}));
}

// When the device refuses a state, the setter returns false and the getter keeps the earlier
// value. A state the device does not refuse, such as Z_WRITE_ENABLE, is stored as usual.
TEST_F(RendererTest, StateRejectedByDeviceKeepsStoredValue) {
    device_->rejectedStates = {RenderState::Z_ENABLE, RenderState::CULL_MODE};
    EXPECT_FALSE(renderer_->SetDepthTest(false));
    EXPECT_TRUE(renderer_->GetDepthTest());
    EXPECT_FALSE(renderer_->SetCullMode(CULL_CLOCKWISE));
    EXPECT_EQ(renderer_->GetCullMode(), CULL_NONE);
    EXPECT_TRUE(renderer_->SetDepthWrite(false));
    EXPECT_FALSE(renderer_->GetDepthWrite());
}

// There are 8 texture stages, so stage 8 is refused. Render-target index 4 is refused too.
// Out-of-range getters return null or FILTER_POINT, and none of these calls reaches the device.
TEST_F(RendererTest, StagesAndIndicesOutOfRangeAreRefused) {
    Ref<ITexture> texture = Ref<ITexture>::Adopt(renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8));
    Log().clear();
    EXPECT_EQ(renderer_->GetTextureStageCount(), 8u);
    EXPECT_FALSE(renderer_->SetTextureFilter(8, FILTER_LINEAR));
    EXPECT_FALSE(renderer_->SetTextureFilter(0, static_cast<TextureFilter>(2)));
    EXPECT_FALSE(renderer_->SetTexture(8, texture.Get()));
    EXPECT_FALSE(renderer_->SetRenderTarget(4, nullptr));
    EXPECT_EQ(renderer_->GetTexture(8), nullptr);
    EXPECT_EQ(renderer_->GetRenderTarget(4), nullptr);
    EXPECT_EQ(renderer_->GetTextureFilter(8), FILTER_POINT);
    EXPECT_TRUE(Log().empty());
}

// One filter choice is written as three sampler states: the magnification and minification filters
// both take it, and the mip filter is always NONE.
TEST_F(RendererTest, TextureFilterSetsMagMinAndNoMip) {
    EXPECT_TRUE(renderer_->SetTextureFilter(3, FILTER_LINEAR));
    EXPECT_EQ(renderer_->GetTextureFilter(3), FILTER_LINEAR);
    EXPECT_EQ(Log(), (Lines{"SetSamplerState 3 MAG_FILTER LINEAR", "SetSamplerState 3 MIN_FILTER LINEAR",
                            "SetSamplerState 3 MIP_FILTER NONE"}));
}

TEST_F(RendererTest, TextureBindingHoldsAReference) {
    ITexture* texture = renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8);
    // The device-side name is captured so that the log line for the bind can be matched.
    const std::string name = RecordingDevice::NameOf(texture->GetDeviceTexture());
    EXPECT_TRUE(renderer_->SetTexture(2, texture));
    EXPECT_EQ(renderer_->GetTexture(2), texture);
    EXPECT_EQ(texture->AddRef(), 4);  // caller, registry, binding, this one
    texture->Release();
    EXPECT_TRUE(renderer_->SetTexture(2, nullptr));
    EXPECT_EQ(renderer_->GetTexture(2), nullptr);
    EXPECT_EQ(device_->Calls("SetTexture"), (Lines{"SetTexture 2 " + name, "SetTexture 2 null"}));
    // Drops the caller's own reference, which the test still held after unbinding.
    texture->Release();
}

// Binding target 0 first reads the device's current target so that it can be saved. The viewport
// is set to the requested 300 x 200, not to the rounded texture size. Unbinding then puts the
// saved back buffer back.
TEST_F(RendererTest, RenderTargetAtZeroSavesAndRestoresTheBackBuffer) {
    IRenderTarget* target = renderer_->CreateRenderTarget(300u, 200u, PIXELFORMAT_A8R8G8B8);
    ASSERT_NE(target, nullptr);
    const std::string surface = RecordingDevice::NameOf(target->GetSurface());
    Log().clear();
    EXPECT_TRUE(renderer_->SetRenderTarget(0, target));
    EXPECT_EQ(renderer_->GetRenderTarget(0), target);
    EXPECT_TRUE(renderer_->SetRenderTarget(0, nullptr));
    EXPECT_EQ(Log(), (Lines{"GetRenderTarget 0", "SetViewport 0 0 300 200 0 1", "SetRenderTarget 0 " + surface,
                            "SetRenderTarget 0 backbuffer1"}));
    // The saved back buffer reference is gone again: only the device holds it.
    EXPECT_EQ(device_->backBuffer->AddRef(), 3);
    device_->backBuffer->Release();
    Log().clear();
    // With nothing saved any more, a second unbind of slot 0 does nothing. Slot 1 has no saved
    // surface, so its null is passed straight to the device.
    EXPECT_TRUE(renderer_->SetRenderTarget(0, nullptr));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(renderer_->SetRenderTarget(1, nullptr));
    EXPECT_EQ(Log(), (Lines{"SetRenderTarget 1 null"}));
    target->Release();
}

// The first binding saves the device's own depth surface, and unbinding restores it. The repeated
// null unbind logs nothing, so the log holds three lines.
TEST_F(RendererTest, DepthBufferBindingRestoresTheDevicesOwn) {
    IDepthBuffer* depth = renderer_->CreateDepthBuffer(64u, 64u, DEPTHFORMAT_D32);
    ASSERT_NE(depth, nullptr);
    const std::string surface = RecordingDevice::NameOf(depth->GetSurface());
    Log().clear();
    EXPECT_TRUE(renderer_->SetDepthBuffer(depth));
    EXPECT_EQ(renderer_->GetDepthBuffer(), depth);
    EXPECT_TRUE(renderer_->SetDepthBuffer(nullptr));
    EXPECT_TRUE(renderer_->SetDepthBuffer(nullptr));
    EXPECT_EQ(Log(), (Lines{"GetDepthStencilSurface", "SetDepthStencilSurface " + surface,
                            "SetDepthStencilSurface autodepth2"}));
    depth->Release();
}

// A released texture stays in the texture registry until the next texture is created, and that
// creation destroys it. Creating a depth buffer does not purge the texture registry. Finalize
// destroys the second texture, which gives two destructions in all.
TEST_F(RendererTest, ReleasedResourceDiesAtNextCreationOfItsKind) {
    renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8)->Release();
    IDepthBuffer* depth = renderer_->CreateDepthBuffer(8u, 8u, DEPTHFORMAT_D16);
    EXPECT_EQ(renderer_->GetRegistry(Renderer::REGISTRY_TEXTURES).GetCount(), 1u);
    EXPECT_TRUE(device_->Calls("~texture").empty());
    ITexture* second = renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(device_->Calls("~texture").size(), 1u);
    EXPECT_EQ(renderer_->GetRegistry(Renderer::REGISTRY_TEXTURES).GetCount(), 1u);
    second->Release();
    depth->Release();
    renderer_->Finalize();
    EXPECT_EQ(device_->Calls("~texture").size(), 2u);
}

// Four frames where Present reports a lost device three times: the cooperative level is queried
// three times and returns NOT_RESET on the third query, which leads to the single Reset. The
// render target's texture is rebuilt only once.
TEST_F(RendererTest, LostDeviceRunsLostPassEachFrameThenOneReset) {
    IRenderTarget* target = renderer_->CreateRenderTarget(16u, 16u, PIXELFORMAT_A8R8G8B8);
    Log().clear();
    device_->presentResults = {DeviceResult::LOST, DeviceResult::LOST, DeviceResult::LOST};
    device_->cooperativeLevels = {DeviceResult::LOST, DeviceResult::LOST, DeviceResult::NOT_RESET};
    for (int frame = 0; frame < 4; ++frame) EXPECT_FALSE(renderer_->Present());
    // Each lost pass drops the target's texture; only the reset makes a new one.
    EXPECT_EQ(device_->Calls("Reset").size(), 1u);
    EXPECT_EQ(device_->Calls("~texture").size(), 1u);
    EXPECT_EQ(device_->Calls("CreateTexture").size(), 1u);
    EXPECT_EQ(device_->Calls("TestCooperativeLevel").size(), 3u);
    EXPECT_EQ(device_->Calls("Present").size(), 4u);
    EXPECT_NE(target->GetDeviceTexture(), nullptr);
    target->Release();
}

// Switching to the type already in use, or to the refused value 2, touches neither the device nor
// the system.
TEST_F(RendererTest, ScreenTypeSwitchResetsAndRestoresTheWindow) {
    EXPECT_TRUE(renderer_->SetScreenType(SCREEN_WINDOW));
    EXPECT_FALSE(renderer_->SetScreenType(static_cast<ScreenType>(2)));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(system_->log.empty());

    EXPECT_TRUE(renderer_->SetScreenType(SCREEN_FULL));
    EXPECT_EQ(renderer_->GetScreenType(), SCREEN_FULL);
    // The window now reports 1024 x 768. Returning to windowed mode still restores the rectangle
    // that was read before going fullscreen.
    system_->windowRect = {0, 0, 1024, 768};
    EXPECT_TRUE(renderer_->SetScreenType(SCREEN_WINDOW));
    EXPECT_EQ(Log(), (Lines{"Reset 320 240 fullscreen", "Reset 320 240 windowed"}));
    EXPECT_EQ(system_->log, (Lines{"GetWindowRect", "SetWindowRect 10 20 330 260"}));
}

// A stream with no buffers has no declaration and is refused, and a null stream is refused as
// well.
TEST_F(RendererTest, VertexStreamBindingNeedsADeclaration) {
    IVertexStream* stream = renderer_->CreateVertexStream();
    EXPECT_FALSE(renderer_->SetVertexStream(stream));
    EXPECT_FALSE(renderer_->SetVertexStream(nullptr));
    const VertexElement elements[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {}};
    IVertexBuffer* buffer = renderer_->CreateVertexBuffer(elements, 4);
    stream->SetVertexBuffer(1, buffer);
    Log().clear();
    EXPECT_TRUE(renderer_->SetVertexStream(stream));
    // Binding logs the declaration's creation, its binding, and then one stream source for each of
    // the 16 stream slots.
    ASSERT_EQ(Log().size(), 2u + 16u);
    const std::string declaration = Log()[0].substr(Log()[0].rfind(' ') + 1);
    EXPECT_EQ(Log()[0], "CreateVertexDeclaration 2 " + declaration);
    EXPECT_EQ(Log()[1], "SetVertexDeclaration " + declaration);
    EXPECT_EQ(Log()[2], "SetStreamSource 0 null 0 0");
    EXPECT_EQ(Log()[3], "SetStreamSource 1 null 0 20");  // no device buffer before Commit
    // A null index buffer is refused.
    EXPECT_FALSE(renderer_->SetIndexBuffer(nullptr));
    buffer->Release();
    stream->Release();
}

TEST_F(RendererTest, DrawCallsPassCountsAndMapTypes) {
    EXPECT_TRUE(renderer_->DrawPrimitive(PRIMITIVE_TRIANGLE_STRIP, 4, 2));
    // An unknown primitive type is logged as INVALID, yet the call still returns true.
    EXPECT_TRUE(renderer_->DrawPrimitive(static_cast<PrimitiveType>(9), 0, 1));
    EXPECT_TRUE(renderer_->DrawIndexedPrimitive(PRIMITIVE_LINE_LIST, 10, 6, 3));
    // A strip is passed as 5 and a line list as 2. The counts given by the caller appear at the
    // end of each line unchanged.
    EXPECT_EQ(Log(), (Lines{"DrawPrimitive 5 4 2", "DrawPrimitive INVALID 0 1", "DrawIndexedPrimitive 2 0 0 10 6 3"}));
    EXPECT_EQ(Renderer::ToDevicePrimitiveType(PRIMITIVE_POINT_LIST), DevicePrimitive::POINT_LIST);
    EXPECT_EQ(Renderer::ToDevicePrimitiveType(PRIMITIVE_TRIANGLE_FAN), DevicePrimitive::TRIANGLE_FAN);
}

// A texture created before the renderer is destroyed must keep the device alive and stay usable
// for Lock and Unlock.
TEST_F(RendererTest, ResourceOutlivesRendererAndKeepsTheDevice) {
    ITexture* texture = renderer_->CreateTexture(4u, 4u, PIXELFORMAT_A8R8G8B8);
    renderer_.Reset();
    // The device stays until its last resource goes (the test holds one more).
    EXPECT_EQ(device_->AddRef(), 3);
    device_->Release();
    EXPECT_NE(texture->Lock(), nullptr);
    texture->Unlock();
    texture->Release();
}

// The screenshot must be 320 x 240 A8R8G8B8. The check reads the first byte of the bottom-right
// pixel: row 239 times the pitch, plus column 319 times 4 bytes.
TEST_F(RendererTest, ScreenshotIsAnA8R8G8B8CopyOfTheBackBuffer) {
    auto image = Ref<IImageBuffer>::Adopt(renderer_->CreateScreenshot());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetPixelFormat(), PIXELFORMAT_A8R8G8B8);
    EXPECT_EQ(image->GetSize().width, 320);
    EXPECT_EQ(image->GetSize().height, 240);
    ImageLock* lock = image->Lock();
    EXPECT_EQ(static_cast<uint8_t*>(lock->bits)[239 * lock->pitch + 319 * 4], 0x5A);
    image->Unlock();
}

}  // namespace
}  // namespace vell::testing
