/*
 * Tests the renderer's vertex buffers, vertex streams, index buffers, render targets and depth
 * buffers through the recording device. Buffers hold their data in memory and only create or
 * refill a device buffer on Commit. Streams build a vertex declaration from their buffers' element
 * lists. Render targets and depth buffers drop their device objects on OnLostDevice and rebuild
 * them on OnResetDevice. The expected log lines carry the names that the recording device gives
 * each object it creates.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/resources/index_buffer.h"
#include "graphics/resources/render_target.h"
#include "graphics/resources/vertex_buffer.h"
#include "graphics/resources/vertex_stream.h"
#include "tests/graphics/renderer_fixture.h"
#include "vell/render_target.h"
#include "vell/vertex_stream.h"

namespace vell::testing {
namespace {

using Lines = std::vector<std::string>;

// Element lists end with an empty element.
const VertexElement kTextured[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {20, ELEMENT_TEXCOORD2, 0}, {}};
const VertexElement kColored[] = {{0, ELEMENT_POSITION4, 0}, {16, ELEMENT_COLOR, 0}, {}};

// The stride is the end of the element that ends furthest into the vertex. For kTextured that is
// 20 plus the texture coordinates, giving 28. An element listed first at offset 12 still sets the
// stride to 24. An element of unknown type adds nothing, and an empty list gives 0.
TEST(VertexBufferLayout, StrideEndsAtTheLastElement) {
    EXPECT_EQ(VertexBuffer::ComputeStride(kTextured), 28u);
    EXPECT_EQ(VertexBuffer::ComputeStride(kColored), 20u);
    const VertexElement unordered[] = {{12, ELEMENT_NORMAL, 0}, {0, ELEMENT_POSITION3, 0}, {}};
    EXPECT_EQ(VertexBuffer::ComputeStride(unordered), 24u);
    const VertexElement unknownLast[] = {{0, ELEMENT_POSITION3, 0}, {12, 9, 0}, {}};
    EXPECT_EQ(VertexBuffer::ComputeStride(unknownLast), 12u);
    const VertexElement none[] = {{}};
    EXPECT_EQ(VertexBuffer::ComputeStride(none), 0u);
}

// Null or empty element lists are refused. With no vertices appended, Commit succeeds but creates
// nothing.
TEST_F(RendererTest, VertexBufferGrowsByTheShortfallAndCommitsOnDemand) {
    EXPECT_EQ(renderer_->CreateVertexBuffer(nullptr, 60), nullptr);
    const VertexElement none[] = {{}};
    EXPECT_EQ(renderer_->CreateVertexBuffer(none, 60), nullptr);
    auto buffer = Ref<IVertexBuffer>::Adopt(renderer_->CreateVertexBuffer(kTextured, 60));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetStride(), 28u);
    EXPECT_EQ(buffer->GetElementCount(), 3u);
    EXPECT_EQ(buffer->GetElement(2)->offset, 20);
    EXPECT_TRUE(buffer->Commit());  // empty: nothing made
    EXPECT_EQ(buffer->GetDeviceBuffer(), nullptr);

    std::vector<uint8_t> vertices(61 * 28);
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(buffer->Append(vertices.data(), 60, 1));
    ASSERT_TRUE(buffer->Commit());
    // 60 vertices of 28 bytes make a first device buffer of 1680 bytes.
    EXPECT_EQ(device_->Calls("CreateVertexBuffer").at(0).rfind("CreateVertexBuffer 1680 ", 0), 0u);
    ASSERT_TRUE(buffer->Append(vertices.data() + 60 * 28, 1, 1));
    // Appending past the committed size drops the device buffer. The next Commit makes a buffer of
    // 61 × 28 = 1708 bytes, exactly the new need.
    EXPECT_EQ(buffer->GetDeviceBuffer(), nullptr);  // too small now
    ASSERT_TRUE(buffer->Commit());
    EXPECT_EQ(device_->Calls("CreateVertexBuffer").at(1).rfind("CreateVertexBuffer 1708 ", 0), 0u);
    EXPECT_EQ(buffer->GetCount(), 61u);
    EXPECT_EQ(std::memcmp(buffer->GetVertex(0), vertices.data(), vertices.size()), 0);
    auto* device = dynamic_cast<RecordingDevice::VertexBuffer*>(buffer->GetDeviceBuffer());
    EXPECT_EQ(std::memcmp(device->memory.data(), vertices.data(), vertices.size()), 0);
    // Clear empties the vertex count, and appending from null fails.
    EXPECT_TRUE(buffer->Clear());
    EXPECT_EQ(buffer->GetCount(), 0u);
    EXPECT_FALSE(buffer->Append(nullptr, 1, 1));
}

// The stream has 16 slots, so slot 16 is refused. Binding a buffer builds a declaration with one
// entry per element plus an entry that closes the list, which gives 4 entries for three elements.
TEST_F(RendererTest, StreamKeepsItsDeclarationUntilABufferChanges) {
    auto stream = Ref<IVertexStream>::Adopt(renderer_->CreateVertexStream());
    auto a = Ref<IVertexBuffer>::Adopt(renderer_->CreateVertexBuffer(kTextured, 4));
    auto b = Ref<IVertexBuffer>::Adopt(renderer_->CreateVertexBuffer(kColored, 4));
    EXPECT_EQ(stream->GetStreamCount(), 16u);
    EXPECT_EQ(stream->GetDeclaration(), nullptr);
    EXPECT_FALSE(stream->SetVertexBuffer(16, a.Get()));
    EXPECT_EQ(stream->GetVertexBuffer(16), nullptr);
    ASSERT_TRUE(stream->SetVertexBuffer(0, a.Get()));
    DeviceVertexDeclaration* first = stream->GetDeclaration();
    ASSERT_NE(first, nullptr);
    const std::vector<DeviceVertexElement>& d = device_->lastDeclaration;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ((std::vector<int>{d[0].stream, d[0].offset, d[0].type, d[0].usage}), (std::vector<int>{0, 0, 3, 0}));
    EXPECT_EQ((std::vector<int>{d[1].offset, d[1].type, d[1].usage}), (std::vector<int>{16, 4, 10}));
    EXPECT_EQ((std::vector<int>{d[2].offset, d[2].type, d[2].usage}), (std::vector<int>{20, 1, 5}));
    EXPECT_EQ((std::vector<int>{d[3].stream, d[3].type}), (std::vector<int>{0xFF, 17}));
    // Binding the same buffer again keeps the declaration. A buffer with another layout destroys
    // the old declaration and builds a 3-entry one.
    ASSERT_TRUE(stream->SetVertexBuffer(0, a.Get()));
    EXPECT_EQ(stream->GetDeclaration(), first);
    EXPECT_TRUE(device_->Calls("~declaration").empty());
    ASSERT_TRUE(stream->SetVertexBuffer(0, b.Get()));
    EXPECT_EQ(device_->Calls("~declaration").size(), 1u);
    EXPECT_NE(stream->GetDeclaration(), nullptr);
    EXPECT_EQ(device_->lastDeclaration.size(), 3u);
}

// Index types 0 and 3 are refused. A 32-bit buffer sized for 2 indices still takes 3, and Commit
// creates a device buffer of 3 × 4 = 12 bytes.
TEST_F(RendererTest, IndexBufferTypesSetTheIndexSize) {
    EXPECT_EQ(renderer_->CreateIndexBuffer(static_cast<IndexType>(3), 6), nullptr);
    EXPECT_EQ(renderer_->CreateIndexBuffer(static_cast<IndexType>(0), 6), nullptr);
    auto buffer = Ref<IIndexBuffer>::Adopt(renderer_->CreateIndexBuffer(INDEXTYPE_32, 2));
    ASSERT_TRUE(buffer);
    const uint32_t indices[] = {7, 8, 9};
    ASSERT_TRUE(buffer->Append(indices, 3, 1));
    EXPECT_EQ(*static_cast<uint32_t*>(buffer->GetIndex(2)), 9u);
    ASSERT_TRUE(buffer->Commit());
    EXPECT_EQ(device_->Calls("CreateIndexBuffer"), (Lines{"CreateIndexBuffer 12 2 INDEX32 MANAGED indexbuffer3"}));
    EXPECT_TRUE(renderer_->SetIndexBuffer(buffer.Get()));
    EXPECT_EQ(device_->Calls("SetIndices"), (Lines{"SetIndices indexbuffer3"}));
    EXPECT_EQ(IndexBuffer::IndexSize(INDEXTYPE_16), 2u);
    EXPECT_EQ(IndexBuffer::ToDeviceFormat(INDEXTYPE_16), DeviceFormat::INDEX16);
}

// Pixel format 0 is refused. The requested size 300 x 200 is kept, while the texture is rounded up
// to the powers of two 512 x 256.
TEST_F(RendererTest, RenderTargetRoundsUpAndRebuildsAfterLoss) {
    EXPECT_EQ(renderer_->CreateRenderTarget(8u, 8u, static_cast<PixelFormat>(0)), nullptr);
    auto target = Ref<IRenderTarget>::Adopt(renderer_->CreateRenderTarget(300u, 200u, PIXELFORMAT_X8R8G8B8));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->GetSize().width, 300);
    EXPECT_EQ(target->GetSize().height, 200);
    EXPECT_EQ(target->GetTextureSize().width, 512);
    EXPECT_EQ(target->GetTextureSize().height, 256);
    EXPECT_EQ(device_->Calls("CreateTexture").back(), "CreateTexture 512 256 0 1 X8R8G8B8 DEFAULT texture3");

    // While the device is lost, the texture and surface are gone and Lock fails. A second loss is
    // harmless, and a reset recreates a texture of the same size.
    renderer_->OnLostDevice();
    EXPECT_EQ(target->GetDeviceTexture(), nullptr);
    EXPECT_EQ(target->GetSurface(), nullptr);
    EXPECT_EQ(target->Lock(), nullptr);
    renderer_->OnLostDevice();
    renderer_->OnResetDevice();
    EXPECT_NE(target->GetSurface(), nullptr);
    EXPECT_EQ(device_->Calls("CreateTexture").back(), "CreateTexture 512 256 0 1 X8R8G8B8 DEFAULT texture5");
}

// Lock learns the texture size, creates a 32 x 32 system-memory surface and copies the target into
// it. The pitch is therefore 32 × 4 even though the target is 30 wide. While the target is locked,
// a second Lock returns null. Unlock copies the data back and destroys the temporary surface.
TEST_F(RendererTest, RenderTargetLockCopiesThroughSystemMemory) {
    auto target = Ref<IRenderTarget>::Adopt(renderer_->CreateRenderTarget(30u, 20u, PIXELFORMAT_A8R8G8B8));
    Log().clear();
    ImageLock* lock = target->Lock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(target->Lock(), nullptr);
    EXPECT_TRUE(target->IsLocked());
    EXPECT_EQ(lock->width, 30);
    EXPECT_EQ(lock->height, 20);
    EXPECT_EQ(lock->pitch, 32 * 4);
    EXPECT_EQ(lock->format, PIXELFORMAT_A8R8G8B8);
    target->Unlock();
    EXPECT_FALSE(target->IsLocked());
    EXPECT_EQ(Log(), (Lines{"GetLevelDesc texture3 0", "CreateOffscreenPlainSurface 32 32 A8R8G8B8 SYSTEM_MEMORY plain5",
                            "GetRenderTargetData surface4 plain5", "LockSurface plain5", "UnlockSurface plain5",
                            "UpdateSurface plain5 surface4", "~plain5"}));
}

// Depth format 3 is refused. Both a loss and a reset leave the size and format unchanged, and the
// second surface is created with the same arguments.
TEST_F(RendererTest, DepthBufferFormatsAndLoss) {
    EXPECT_EQ(renderer_->CreateDepthBuffer(8u, 8u, static_cast<DepthFormat>(3)), nullptr);
    auto depth = Ref<IDepthBuffer>::Adopt(renderer_->CreateDepthBuffer(Size2D<int32_t>{300, 200}, DEPTHFORMAT_D16));
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->GetFormat(), DEPTHFORMAT_D16);
    EXPECT_EQ(depth->GetSize().width, 300);
    renderer_->OnLostDevice();
    EXPECT_EQ(depth->GetSurface(), nullptr);
    renderer_->OnResetDevice();
    EXPECT_NE(depth->GetSurface(), nullptr);
    EXPECT_EQ(device_->Calls("CreateDepthStencilSurface"),
              (Lines{"CreateDepthStencilSurface 300 200 D16 depth3", "CreateDepthStencilSurface 300 200 D16 depth4"}));
}

}  // namespace
}  // namespace vell::testing
