/*
 * Checks who sees a change to a MeshRenderer's material. SetMaterial gives a renderer its own
 * value, SetSharedMaterial makes it follow a shared object, and material() hands out a writable
 * material after detaching from any shared one. The tests write through one holder and read
 * through the others, so a change that spreads too far or not far enough shows up. Reads go
 * through sharedMaterial(), because material() would end the sharing under test.
 */
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

class MaterialTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

}  // namespace

TEST_F(MaterialTest, TintingOneRendererLeavesAnotherWithTheSameStartingMaterial) {
    // Two seekers' cones made from one template material.
    Material cone;
    cone.color = Color(1, 1, 1, 0.5f);
    cone.unlit = true;
    auto* a = CreatePrimitive(PrimitiveType::Plane, "ConeA")->GetComponent<MeshRenderer>();
    auto* b = CreatePrimitive(PrimitiveType::Plane, "ConeB")->GetComponent<MeshRenderer>();
    a->SetMaterial(cone);
    b->SetMaterial(cone);

    a->material().color = Color(1, 0, 0, 0.5f);
    EXPECT_EQ(a->sharedMaterial().color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(b->sharedMaterial().color, Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(b->sharedMaterial().unlit);
    // The template material itself is a value and stays as it was.
    EXPECT_EQ(cone.color, Color(1, 1, 1, 0.5f));
}

TEST_F(MaterialTest, ASharedMaterialChangesEverySharerUntilOneAsksForItsOwn) {
    auto shared = std::make_shared<Material>();
    shared->color = Color::Hex(0x3366FF);
    auto* a = CreatePrimitive(PrimitiveType::Box, "A")->GetComponent<MeshRenderer>();
    auto* b = CreatePrimitive(PrimitiveType::Box, "B")->GetComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    EXPECT_TRUE(a->sharesMaterial());

    shared->color = Color::Hex(0xFF0000);
    EXPECT_EQ(a->sharedMaterial().color, Color::Hex(0xFF0000));
    EXPECT_EQ(b->sharedMaterial().color, Color::Hex(0xFF0000));

    // material() detaches a copy: the tint stays on `a`, the shared one and `b` keep theirs.
    a->material().color = Color::Hex(0x00FF00);
    EXPECT_FALSE(a->sharesMaterial());
    EXPECT_EQ(shared->color, Color::Hex(0xFF0000));
    EXPECT_EQ(b->sharedMaterial().color, Color::Hex(0xFF0000));
    // A second change after the split shows that `a` holds a real copy, while `b` still follows
    // the shared object.
    shared->color = Color::Hex(0x0000FF);
    EXPECT_EQ(a->sharedMaterial().color, Color::Hex(0x00FF00));
    EXPECT_EQ(b->sharedMaterial().color, Color::Hex(0x0000FF));

    // Null is accepted and puts the renderer back on a white material of its own instead of
    // leaving it without one.
    b->SetSharedMaterial(nullptr);
    EXPECT_FALSE(b->sharesMaterial());
    EXPECT_EQ(b->sharedMaterial().color, Color::White());
}

TEST_F(MaterialTest, TransparencyFollowsAlphaOrTheFlag) {
    Material m;
    EXPECT_FALSE(m.IsTransparent());
    // There is no tolerance: an alpha just under 1 already counts as transparent.
    m.color.a = 0.99f;
    EXPECT_TRUE(m.IsTransparent());
    // Alpha goes back to opaque so that the flag alone decides the next result.
    m.color.a = 1.0f;
    m.transparent = true;
    EXPECT_TRUE(m.IsTransparent());
}
