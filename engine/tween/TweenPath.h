#pragma once
// The curve of a path tween and the length table that makes it run at constant speed: the position at a
// fraction of the path's total length, whatever the lengths of its segments. Buffers are kept between
// builds, so a pooled tween that follows paths again allocates nothing once it has seen one as long.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/runtime/Math.h"

namespace engine {

enum class PathType : std::uint8_t {
    Linear,      // straight segments between the points
    CatmullRom,  // a uniform Catmull-Rom spline through the points
};

class TweenPath {
  public:
    // Samples per point of a Catmull-Rom length table unless told otherwise.
    static constexpr int kDefaultResolution = 10;

    // Takes the points (at least one) and builds the length table. Catmull-Rom paths are sampled
    // resolution x points times (resolution at least 1); straight paths are measured exactly.
    void Build(std::span<const Vec3> points, PathType type, int resolution = kDefaultResolution);

    // The point at `fraction` (clamped to [0, 1]) of the total length.
    Vec3 PointAtLength(float fraction) const;
    // The point at curve parameter u in [0, 1] (each segment an equal share of u, not of length).
    Vec3 PointAtParameter(float u) const;

    // Total length in world units (Catmull-Rom: of the sampled polyline).
    float Length() const { return total_; }
    const std::vector<Vec3>& Points() const { return points_; }

  private:
    Vec3 SegmentPoint(std::size_t segment, float t) const;

    PathType type_ = PathType::Linear;
    std::vector<Vec3> points_;
    // Linear: one entry per point, the length up to it. Catmull-Rom: one per sample.
    std::vector<float> lengths_;
    int samples_ = 0;
    float total_ = 0;
    Vec3 startControl_{0};  // the hidden points before the first and after the last point
    Vec3 endControl_{0};
};

}  // namespace engine
