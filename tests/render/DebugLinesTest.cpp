// Debug lines: off unless asked for, kept for one frame, drawn as camera-facing strips from arrays that
// never grow past their first size.
#include <gtest/gtest.h>

#include "engine/render/DebugLines.h"
#include "engine/runtime/Runtime.h"

using namespace engine;

namespace {

// Engine::Reset runs on both sides of each test so that a DebugLines service made by one test is
// not found by the next. The first test depends on finding none.
class DebugLinesTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(DebugLinesTest, OffLinesAreDroppedWithoutMakingTheService) {
    DebugLines::Line(Vec3(0), Vec3(1, 0, 0));
    // FindService only looks the service up, so null here shows that the dropped line did not
    // create it. The same check follows SetEnabled(false).
    EXPECT_EQ(Engine::FindService<DebugLines>(), nullptr);
    EXPECT_FALSE(DebugLines::Enabled());
    DebugLines::SetEnabled(false);
    EXPECT_EQ(Engine::FindService<DebugLines>(), nullptr);
}

TEST_F(DebugLinesTest, OnLinesAreKeptUntilTheFrameHasBeenDrawn) {
    DebugLines::SetEnabled(true);
    DebugLines::Line(Vec3(0), Vec3(1, 0, 0), Color::Red());
    DebugLines::Line(Vec3(0), Vec3(0, 0, 2));
    // This reference is held across Step and SetEnabled(false), so both must empty the segments
    // and leave the service itself alive.
    const DebugLines& lines = Engine::GetService<DebugLines>();
    ASSERT_EQ(lines.segments().size(), 2u);
    EXPECT_EQ(lines.segments()[0].color, Color::Red());
    Engine::Step(1.0f / 90.0f);
    EXPECT_TRUE(lines.segments().empty());
    DebugLines::Line(Vec3(0), Vec3(1, 0, 0));
    DebugLines::SetEnabled(false);
    EXPECT_TRUE(lines.segments().empty()) << "turning off drops what was recorded";
    DebugLines::Line(Vec3(0), Vec3(1, 0, 0));
    EXPECT_TRUE(lines.segments().empty());
}

TEST_F(DebugLinesTest, EachLineIsAStripFacingTheEyeAndTheCapHolds) {
    DebugLines::SetEnabled(true);
    DebugLines::Line(Vec3(0), Vec3(4, 0, 0), Color::White());
    DebugLines& lines = Engine::GetService<DebugLines>();
    // The eye is above the line's midpoint (2, 0, 0), so the view runs along y and the line along
    // x, which leaves z for the width.
    const Mesh& mesh = lines.BuildMesh(Vec3(2, 10, 0));
    ASSERT_EQ(mesh.vertexCount(), 4);
    ASSERT_EQ(mesh.indexCount(), 6);
    // Seen from straight above, the strip lies flat: its width runs along z.
    EXPECT_NEAR(mesh.vertices()[0].y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(mesh.vertices()[0], mesh.vertices()[1]), DebugLines::kWidth, 1e-5f);
    // One line is already recorded, so these kMaxLines + 10 calls include 11 that find the list
    // full.
    for (int i = 0; i < DebugLines::kMaxLines + 10; ++i) {
        DebugLines::Line(Vec3(0), Vec3(0, 1, 0));
    }
    EXPECT_EQ(static_cast<int>(lines.segments().size()), DebugLines::kMaxLines);
    // Four vertices for each kept line and no more: the second build replaces the first strip's
    // vertices.
    EXPECT_EQ(lines.BuildMesh(Vec3(5, 5, 5)).vertexCount(), 4 * DebugLines::kMaxLines);
}

}  // namespace
