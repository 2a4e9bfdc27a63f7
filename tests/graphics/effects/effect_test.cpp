/*
 * Exercises effects on the renderer fixture's device, which has no programmable stages: creating
 * an effect registers it with the renderer, no load can succeed, and every other operation then
 * refuses. The loader is checked for null results on a missing renderer, null sources, a path that
 * does not exist and bytes that cannot load.
 */
#include <gtest/gtest.h>

#include "vell/render_target.h"
#include "vell/texture.h"
// The renderer's header needs the two above.
#include "graphics/effects/effect.h"
#include "tests/graphics/renderer_fixture.h"
#include "vell/effect.h"

namespace vell::testing {
namespace {

using EffectTest = RendererTest;

TEST_F(EffectTest, RendererRegistersItsEffectsForTheLostAndResetPasses) {
    auto effect = Ref<IEffect>::Adopt(renderer_->CreateEffect());
    ASSERT_TRUE(effect);
    EXPECT_EQ(renderer_->GetRegistry(Renderer::REGISTRY_EFFECTS).GetCount(), 1u);
    EXPECT_EQ(effect->AddRef(), 3);  // ours, the registry's and this one
    effect->Release();
    renderer_->OnLostDevice();
    renderer_->OnResetDevice();
    // After the lost and reset passes, dropping ours leaves the registry holding the only
    // reference.
    effect.Reset();
    auto second = Ref<IEffect>::Adopt(renderer_->CreateEffect());
    EXPECT_EQ(renderer_->GetRegistry(Renderer::REGISTRY_EFFECTS).GetCount(), 1u);  // the first was purged
}

TEST_F(EffectTest, EveryOperationFailsBeforeASuccessfulLoad) {
    auto effect = Ref<IEffect>::Adopt(renderer_->CreateEffect());
    ASSERT_TRUE(effect);
    const char text[] = "technique t\n";
    // This device has no programmable stages, so even a well-formed file fails.
    EXPECT_FALSE(effect->Load(text, sizeof text - 1));
    // A failed load still leaves a non-empty message saying why.
    EXPECT_FALSE(static_cast<Effect*>(effect.Get())->GetMessages().empty());
    // A null buffer fails even with a nonzero size.
    EXPECT_FALSE(effect->Load(nullptr, 4));
    EXPECT_FALSE(effect->IsLoaded());
    float v[4] = {};
    Matrix4 m;
    Color color;
    EXPECT_FALSE(effect->SetTechnique("t"));
    EXPECT_FALSE(effect->SetValue("p", v, 4));
    EXPECT_FALSE(effect->SetColor("p", color));
    EXPECT_FALSE(effect->SetVector("p", v));
    EXPECT_FALSE(effect->SetMatrix("p", m));
    EXPECT_FALSE(effect->SetTexture("p", nullptr));
    EXPECT_FALSE(effect->GetValue("p", v, 4));
    EXPECT_FALSE(effect->GetColor("p", &color));
    EXPECT_FALSE(effect->GetVector("p", v));
    EXPECT_FALSE(effect->GetVector3("p", v));
    EXPECT_FALSE(effect->GetVector2("p", v));
    EXPECT_FALSE(effect->GetMatrix("p", &m));
    // Begin returns the pass count, so 0 means nothing to draw; End and the pass calls then fail
    // as well.
    EXPECT_EQ(effect->Begin(), 0u);
    EXPECT_FALSE(effect->End());
    EXPECT_FALSE(effect->BeginPass(0));
    EXPECT_FALSE(effect->EndPass());
}

TEST_F(EffectTest, LoaderNeedsARendererAndGivesNullForWhatCannotLoad) {
    EXPECT_EQ(CreateEffectLoader(nullptr), nullptr);
    auto loader = Ref<IEffectLoader>::Adopt(CreateEffectLoader(renderer_.Get()));
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->Load(static_cast<IFile*>(nullptr)), nullptr);
    EXPECT_EQ(loader->Load(static_cast<IInputStream*>(nullptr)), nullptr);
    EXPECT_EQ(loader->Load(u"no such effect.fx"), nullptr);
    // One byte that is not an effect gives null, not an unloaded effect.
    EXPECT_EQ(loader->Load("x", 1), nullptr);
}

}  // namespace
}  // namespace vell::testing
