/*
 * Checks the rules a Mesh keeps between its arrays and the geometry of the built-in shapes.
 * Vertices go in first, because triangles are checked against the vertex count and normals,
 * colours and UVs count only while their length matches it. Refused input shows up as a log line
 * and as an unchanged or emptied array, so those tests hold a LogCapture while they feed it. The
 * shape tests read the shared meshes from PrimitiveMesh and their coarser twins from
 * CoarsePrimitive, and work out winding, size and outline again from the raw arrays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/Log.h"

using namespace engine;

namespace {

// Compares each component with an absolute tolerance of 1e-5, which suits coordinates of about
// unit size. The checks are non-fatal, so a table loop carries on and reports its other cases too;
// the label tells which one failed.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

}  // namespace

TEST(MeshTest, RecalculateNormalsFollowsTheWindingOfKnownTriangles) {
    // Seen from above (+y) with +x to the right and +z up the screen, (0,0,0) → (0,0,1) → (1,0,0) runs
    // clockwise: the face looks up.
    const std::vector<Vec3> flat = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    // Length of each component of a unit vector at 45 degrees. In the ridge case the right slope's
    // edges (0,0,1) and (1,-1,0) have the cross product (1,1,0), which normalises to (s, s, 0).
    const float s = 1.0f / std::sqrt(2.0f);
    struct Case {
        const char* name;
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        std::vector<Vec3> expected;
    };
    // The expected normals follow cross(second - first, third - first). For the flat triangle that
    // is (0,0,1) x (1,0,0) = (0,1,0); swapping the last two indices flips the sign. In the final
    // case the corners lie on one line, so the cross product is zero and has no direction to
    // normalise: the expected result is the fallback (0,1,0), not NaN.
    const Case cases[] = {
        {"clockwise from above faces up", flat, {0, 1, 2}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
        {"the other winding faces down", flat, {0, 2, 1}, {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}}},
        {"a wall facing the camera (-z)",
         {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
         {0, 1, 2},
         {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}},
        // A roof folded along the z axis: one slope faces up-left, the other up-right; the ridge vertices
        // share both and get the normalised average (straight up).
        {"shared ridge averages both faces",
         {{0, 1, 0}, {0, 1, 1}, {-1, 0, 0}, {1, 0, 0}},
         {0, 1, 3, 0, 2, 1},
         {{0, 1, 0}, {0, 1, 0}, {-s, s, 0}, {s, s, 0}}},
        {"an unused vertex and a zero-area triangle give up",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 5, 5}},
         {0, 1, 2},
         {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}},
    };
    for (const Case& c : cases) {
        Mesh m(c.name);
        m.SetVertices(c.vertices);
        m.SetTriangles(c.triangles);
        m.RecalculateNormals();
        // Fatal on purpose: the loop below indexes the normals by the expected count and would
        // read past the end if there were fewer.
        ASSERT_EQ(m.normals().size(), c.expected.size()) << c.name;
        ASSERT_TRUE(m.hasNormals()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            ExpectNear(m.normals()[i], c.expected[i], c.name);
        }
    }
}

TEST(MeshTest, BadTrianglesAreRefusedAndLeaveNoTriangles) {
    struct Case {
        const char* name;
        std::vector<int> triangles;
    };
    // Each list breaks a single rule for a mesh of three vertices. Index 3 is the first one past
    // the end, and the last list has only valid indices but four of them.
    const Case cases[] = {
        {"index past the vertices", {0, 1, 3}},
        {"negative index", {0, -1, 2}},
        {"not a multiple of three", {0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Mesh m("fan");
        m.SetVertices(std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
        // A good triangle goes in first, so the count of 0 below shows that a refused list also
        // clears the triangles held before it, instead of leaving them in place.
        m.SetTriangles(std::vector<int>{0, 1, 2});
        m.SetTriangles(c.triangles);
        EXPECT_EQ(m.indexCount(), 0) << c.name;
        EXPECT_TRUE(log.Contains("Mesh 'fan'")) << c.name;
    }
}

// The vertex count can shrink while the old triangles are still held, so SetVertices has to check
// them again. The first two triangles here use only indices 0 to 3 and would still fit four
// vertices, but the last two reach 7; the whole list goes, not just the triangles that no longer
// fit.
TEST(MeshTest, ShrinkingTheVerticesDropsTrianglesThatWouldReadPastThem) {
    LogCapture log;
    Mesh m("cone");
    m.SetVertices(std::vector<Vec3>(8, Vec3(0)));
    m.SetTriangles(std::vector<int>{0, 3, 1, 2, 3, 0, 2, 5, 3, 4, 7, 6});
    m.SetVertices(std::vector<Vec3>(4, Vec3(0)));
    EXPECT_EQ(m.indexCount(), 0);
    EXPECT_TRUE(log.Contains("triangles dropped"));

    // Indices that still fit survive a change of positions.
    m.SetTriangles(std::vector<int>{0, 1, 2});
    // Three vertices are just enough for a highest index of 2, so the triangle stays although the
    // count went from four to three.
    m.SetVertices(std::vector<Vec3>(3, Vec3(1)));
    EXPECT_EQ(m.indexCount(), 3);
}

TEST(MeshTest, MismatchedOptionalArraysAreIgnored) {
    LogCapture log;
    Mesh m("m");
    m.SetVertices(std::vector<Vec3>(3, Vec3(0)));
    // For three vertices these arrays are too short, too long and too short again. Each refusal
    // logs once, which gives the count of 3 below.
    m.SetNormals(std::vector<Vec3>(2, Vec3(0, 1, 0)));
    m.SetColors(std::vector<Color>(4));
    m.SetUVs(std::vector<Vec2>(1));
    EXPECT_FALSE(m.hasNormals());
    EXPECT_FALSE(m.hasColors());
    EXPECT_FALSE(m.hasUVs());
    EXPECT_EQ(log.Count("ignored"), 3);
    // Normals that matched once stop counting when the vertex count changes.
    m.SetNormals(std::vector<Vec3>(3, Vec3(0, 1, 0)));
    EXPECT_TRUE(m.hasNormals());
    // The three stored normals no longer match five vertices, so hasNormals has to compare lengths
    // rather than remember that an earlier call succeeded.
    m.SetVertices(std::vector<Vec3>(5, Vec3(0)));
    EXPECT_FALSE(m.hasNormals());
}

TEST(MeshTest, RefillingWithTheSameSizeReusesTheArraysAndMarksAChange) {
    // The vision cone's every-frame pattern: empty, assign vertices, triangles, normals, recompute.
    Mesh m("cone");
    std::vector<Vec3> v(8, Vec3(0));
    std::vector<int> t = {0, 3, 1, 2, 3, 0};
    for (int i = 0; i < 8; ++i) {
        // Lays the vertices out on a grid two wide and four deep: i = 5 lands at (1, 0, 2).
        v[static_cast<std::size_t>(i)] = Vec3(static_cast<float>(i % 2), 0, static_cast<float>(i / 2));
    }
    m.SetVertices(v);
    m.SetTriangles(t);
    m.RecalculateNormals();
    // The addresses are taken after the first fill, when the arrays have their full size. If a
    // later fill of the same size reallocated, the comparisons at the end would be likely to see a
    // different address.
    const Vec3* vData = m.vertices().data();
    const int* tData = m.triangles().data();
    const Vec3* nData = m.normals().data();
    const auto before = m.version();

    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.indexCount(), 0);
    // One moved vertex lets the last check prove that the new values arrived in the reused array,
    // not merely that the address stayed the same.
    v[1].x = 3.0f;
    m.SetVertices(v);
    m.SetTriangles(t);
    const std::vector<Vec3> up(8, Vec3(0, 1, 0));
    m.SetNormals(up);
    m.RecalculateNormals();
    EXPECT_EQ(m.vertices().data(), vData);
    EXPECT_EQ(m.triangles().data(), tData);
    EXPECT_EQ(m.normals().data(), nData);
    // Only a difference is asked for, not a step of one, because several calls in a refill may
    // each raise the version.
    EXPECT_NE(m.version(), before);
    EXPECT_FLOAT_EQ(m.vertices()[1].x, 3.0f);
}

TEST(MeshTest, ArraysHandedOverAreTakenWithoutACopyAndCheckedLikeCopies) {
    // Geometry built once (the map's meshes) gives its arrays away, so it is held once.
    std::vector<Vec3> v = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    std::vector<int> t = {0, 1, 2, 2, 1, 3};
    std::vector<Vec3> n(4, Vec3(0, 1, 0));
    std::vector<Color> c(4, Color::Hex(0x336699));
    // Read before the moves, since the local vectors give up their storage there. Moving a vector
    // hands over its heap block, so equal addresses afterwards mean that the mesh took the block
    // itself.
    const Vec3* vData = v.data();
    const int* tData = t.data();
    const Vec3* nData = n.data();
    const Color* cData = c.data();
    Mesh m("map");
    m.SetVertices(std::move(v));
    m.SetTriangles(std::move(t));
    m.SetNormals(std::move(n));
    m.SetColors(std::move(c));
    EXPECT_EQ(m.vertices().data(), vData);
    EXPECT_EQ(m.triangles().data(), tData);
    EXPECT_EQ(m.normals().data(), nData);
    EXPECT_EQ(m.colors().data(), cData);
    EXPECT_TRUE(m.hasNormals() && m.hasColors());
    ExpectNear(m.bounds().center, {0.5f, 0, 0.5f}, "centre");

    // Faults are refused as for copied arrays.
    engine::LogCapture log;
    m.SetTriangles(std::vector<int>{0, 1, 4});
    EXPECT_EQ(m.indexCount(), 0);
    m.SetTriangles(std::vector<int>{0, 1});
    EXPECT_EQ(m.indexCount(), 0);
    // Valid for four vertices, so it logs nothing. It gives the final shrink something to drop,
    // because index 3 does not fit three vertices.
    m.SetTriangles(std::vector<int>{0, 1, 3});
    m.SetNormals(std::vector<Vec3>(3, Vec3(0, 1, 0)));
    m.SetColors(std::vector<Color>(5));
    // Unlike a bad triangle list, a refused normal or colour array leaves the one already held
    // untouched.
    EXPECT_EQ(m.normals().data(), nData);
    EXPECT_EQ(m.colors().data(), cData);
    m.SetVertices(std::vector<Vec3>(3, Vec3(0)));
    EXPECT_EQ(m.indexCount(), 0) << "triangles past the new vertices are dropped";
    // One line for each of the five faults: the index 4, the incomplete triangle, the short
    // normals, the long colours and the shrink that dropped triangles.
    EXPECT_EQ(log.Lines().size(), 5u);
}

TEST(MeshTest, BoundsHoldEveryVertex) {
    Mesh m;
    // Extents are half sizes. On y the values run from -2 to 4, so the centre is 1 and the extent
    // 3.
    m.SetVertices(std::vector<Vec3>{{-1, 0, 2}, {3, 4, 2}, {1, -2, 6}});
    ExpectNear(m.bounds().center, {1, 1, 4}, "centre");
    ExpectNear(m.bounds().extents, {2, 3, 2}, "extents");
    for (const Vec3& p : m.vertices()) {
        EXPECT_LE(glm::length(p - m.bounds().center), m.boundingRadius() + 1e-5f);
    }
    m.Clear();
    EXPECT_EQ(m.boundingRadius(), 0.0f);
}

TEST(PrimitivesTest, ShapesHaveTheirSizesAndOutwardWinding) {
    struct Case {
        PrimitiveType type;
        const char* name;
        // Half the size on each axis: the capsule's 1.0 on y makes it two units tall.
        Vec3 extents;
        // Also the expected convexAroundOrigin. The plane has no inside, so the check against the
        // centre is skipped for it.
        bool closed;
    };
    const Case cases[] = {
        {PrimitiveType::Box, "Box", {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Plane, "Plane", {0.5f, 0.0f, 0.5f}, false},
        {PrimitiveType::Sphere, "Sphere", {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Capsule, "Capsule", {0.5f, 1.0f, 0.5f}, true},
        {PrimitiveType::Cylinder, "Cylinder", {0.5f, 1.0f, 0.5f}, true},
        {PrimitiveType::Cone, "Cone", {0.5f, 0.5f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        const Mesh& m = *PrimitiveMesh(c.type);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.name, c.name);
        ExpectNear(m.bounds().center, {0, 0, 0}, "centred");
        ExpectNear(m.bounds().extents, c.extents, "size");
        ASSERT_TRUE(m.hasNormals());
        ASSERT_GT(m.indexCount(), 0);
        EXPECT_EQ(m.convexAroundOrigin, c.closed);
        for (const Vec3& n : m.normals()) {
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        }
        // Every triangle is front-facing from outside: its face normal agrees with its vertex normals,
        // and on a closed shape those point away from the centre.
        const auto& v = m.vertices();
        const auto& t = m.triangles();
        int wrong = 0, inward = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const auto a = static_cast<std::size_t>(t[i]), b = static_cast<std::size_t>(t[i + 1]),
                       d = static_cast<std::size_t>(t[i + 2]);
            const Vec3 face = glm::cross(v[b] - v[a], v[d] - v[a]);
            const Vec3 nsum = m.normals()[a] + m.normals()[b] + m.normals()[d];
            // A zero-area triangle gives a dot product of 0 and counts as wrong too, so degenerate
            // triangles do not slip through.
            wrong += glm::dot(face, nsum) <= 0.0f ? 1 : 0;
            if (c.closed) {
                // The sum of the corners is three times the triangle's centroid. The shapes are
                // centred on the origin, so on a closed one this vector points outwards and has to
                // agree with the face normal.
                inward += glm::dot(face, v[a] + v[b] + v[d]) <= 0.0f ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(inward, 0);
    }
    EXPECT_EQ(PrimitiveMesh(PrimitiveType::Sphere).get(), PrimitiveMesh(PrimitiveType::Sphere).get())
        << "built-in shapes are shared";
}

TEST(PrimitivesTest, RoundShapesAreSmooth) {
    // A smooth sphere's normal is its position's direction at every vertex (no facets).
    const Mesh& s = *PrimitiveMesh(PrimitiveType::Sphere);
    for (std::size_t i = 0; i < s.vertices().size(); ++i) {
        EXPECT_NEAR(glm::dot(s.normals()[i], glm::normalize(s.vertices()[i])), 1.0f, 1e-4f);
    }
    // The capsule's straight part has level normals; its ends are half spheres around y = ±0.5.
    const Mesh& c = *PrimitiveMesh(PrimitiveType::Capsule);
    for (std::size_t i = 0; i < c.vertices().size(); ++i) {
        const Vec3 p = c.vertices()[i];
        // The capsule reaches y = ±1 with a radius of 0.5, which puts the centres of its half
        // spheres at ±0.5.
        const Vec3 centre{0, p.y > 0 ? 0.5f : -0.5f, 0};
        // Compares only vertices beyond the seam; the small margin keeps rounding at y = ±0.5 from
        // pulling seam vertices in.
        if (std::abs(p.y) > 0.5f + 1e-4f) {
            EXPECT_NEAR(glm::dot(c.normals()[i], glm::normalize(p - centre)), 1.0f, 1e-4f);
        }
    }
}

// The coarse twins: the same shape and size with fewer triangles, their outline within the bound the header
// gives.
namespace {

// The shortest distance of any triangle edge's midpoint from the sphere's centre, as a share of its radius:
// the outline runs along edges, and a midpoint is where an edge lies deepest inside the true surface.
float DeepestEdge(const Mesh& sphere) {
    const auto& v = sphere.vertices();
    const auto& t = sphere.triangles();
    float deepest = 1.0f;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            // The remainder wraps the last corner back to the first, giving the edges 0-1, 1-2 and
            // 2-0.
            const Vec3 a = v[static_cast<std::size_t>(t[i + e])], b = v[static_cast<std::size_t>(t[i + (e + 1) % 3])];
            // Dividing by the sphere's radius of 0.5 turns the distance into a share. An edge
            // spanning an angle has its midpoint at the cosine of half that angle: 60 degrees
            // gives about 0.866.
            deepest = std::min(deepest, glm::length((a + b) * 0.5f) / 0.5f);
        }
    }
    return deepest;
}

}  // namespace

// Levels run from 1, the finest twin, to 3, the coarsest, and each must have strictly fewer
// indices than the one before. Level 0 and shapes without a twin give null, so a caller has to be
// ready for that.
TEST(PrimitivesTest, CoarseTwinsKeepTheShapeWithFewerTriangles) {
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                               PrimitiveType::Cone}) {
        const Mesh& fine = *PrimitiveMesh(type);
        const Mesh* coarse = CoarsePrimitive(fine, 1);
        const Mesh* coarser = CoarsePrimitive(fine, 2);
        const Mesh* coarsest = CoarsePrimitive(fine, 3);
        ASSERT_NE(coarse, nullptr) << fine.name;
        ASSERT_NE(coarser, nullptr) << fine.name;
        ASSERT_NE(coarsest, nullptr) << fine.name;
        EXPECT_EQ(CoarsePrimitive(fine), coarse) << "level 1 by default";
        EXPECT_EQ(CoarsePrimitive(fine, 9), coarsest) << "no level past the coarsest";
        EXPECT_EQ(CoarsePrimitive(fine, 0), nullptr);
        EXPECT_LT(coarse->indexCount(), fine.indexCount()) << fine.name;
        EXPECT_LT(coarser->indexCount(), coarse->indexCount()) << fine.name;
        EXPECT_LT(coarsest->indexCount(), coarser->indexCount()) << fine.name;
        for (const Mesh* twin : {coarse, coarser, coarsest}) {
            EXPECT_TRUE(twin->hasNormals() && twin->convexAroundOrigin) << fine.name;
            for (int axis = 0; axis < 3; ++axis) {
                // As large as the shape (six facets around reach its width one way, 87 % of it the other).
                const float ratio = twin->bounds().extents[axis] / fine.bounds().extents[axis];
                EXPECT_LE(ratio, 1.0f + 1e-5f) << fine.name;
                // Only the coarsest twin may be narrower. A hexagon measured across its flats is
                // cos 30° = 0.866 of its width across the corners, hence the limit of 0.86.
                EXPECT_GE(ratio, twin == coarsest ? 0.86f : 1.0f - 1e-5f) << fine.name << ", axis " << axis;
            }
        }
    }
    EXPECT_EQ(CoarsePrimitive(*PrimitiveMesh(PrimitiveType::Box), 1), nullptr) << "a box has nothing to spare";
    EXPECT_EQ(CoarsePrimitive(*PrimitiveMesh(PrimitiveType::Plane), 2)->indexCount(), 6) << "one square";
}

TEST(PrimitivesTest, ACoarseSpheresOutlineStaysWithinItsBound) {
    const Mesh& fine = *PrimitiveMesh(PrimitiveType::Sphere);
    // Each limit bounds the angle one edge may span: 0.99 allows about 16 degrees, 0.96 about 33,
    // 0.89 about 54 and 0.82 about 70. The last two checks also require the outline to get worse
    // from level to level, so the twins cannot be swapped unnoticed.
    EXPECT_GT(DeepestEdge(fine), 0.99f);
    EXPECT_GT(DeepestEdge(*CoarsePrimitive(fine, 1)), 0.96f);
    EXPECT_GT(DeepestEdge(*CoarsePrimitive(fine, 2)), 0.89f);
    EXPECT_GT(DeepestEdge(*CoarsePrimitive(fine, 3)), 0.82f);
    EXPECT_LT(DeepestEdge(*CoarsePrimitive(fine, 3)), DeepestEdge(*CoarsePrimitive(fine, 2)));
    EXPECT_LT(DeepestEdge(*CoarsePrimitive(fine, 2)), DeepestEdge(*CoarsePrimitive(fine, 1)));
}
