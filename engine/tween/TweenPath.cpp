#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace engine {

void TweenPath::Build(std::span<const Vec3> points, PathType type, int resolution) {
    type_ = type;
    points_.assign(points.begin(), points.end());
    lengths_.clear();
    total_ = 0;
    samples_ = 0;
    if (points_.empty()) {
        points_.push_back(Vec3{0});
    }
    const std::size_t n = points_.size();
    if (n == 1) {
        lengths_.push_back(0);
        return;
    }
    if (type_ == PathType::Linear) {
        lengths_.push_back(0);
        for (std::size_t i = 1; i < n; ++i) {
            total_ += glm::length(points_[i] - points_[i - 1]);
            lengths_.push_back(total_);
        }
        return;
    }
    // The hidden end points: before the first, the second point; after the last, the last point mirrored
    // through the one before it (so the curve leaves the last point heading straight on).
    startControl_ = points_[1];
    endControl_ = points_[n - 1] + (points_[n - 1] - points_[n - 2]);
    samples_ = std::max(1, resolution) * static_cast<int>(n);
    lengths_.reserve(static_cast<std::size_t>(samples_) + 1);
    lengths_.push_back(0);
    Vec3 previous = PointAtParameter(0);
    for (int j = 1; j <= samples_; ++j) {
        const Vec3 p = PointAtParameter(static_cast<float>(j) / static_cast<float>(samples_));
        total_ += glm::length(p - previous);
        lengths_.push_back(total_);
        previous = p;
    }
}

Vec3 TweenPath::SegmentPoint(std::size_t segment, float t) const {
    const std::size_t n = points_.size();
    const Vec3& p1 = points_[segment];
    const Vec3& p2 = points_[segment + 1];
    if (type_ == PathType::Linear) {
        return p1 + (p2 - p1) * t;
    }
    const Vec3& p0 = segment == 0 ? startControl_ : points_[segment - 1];
    const Vec3& p3 = segment + 2 < n ? points_[segment + 2] : endControl_;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 TweenPath::PointAtParameter(float u) const {
    const std::size_t segments = points_.size() - 1;
    if (segments == 0) {
        return points_[0];
    }
    u = std::clamp(u, 0.0f, 1.0f);
    if (u >= 1) {
        return points_.back();
    }
    const float scaled = u * static_cast<float>(segments);
    const std::size_t seg = std::min(static_cast<std::size_t>(scaled), segments - 1);
    return SegmentPoint(seg, scaled - static_cast<float>(seg));
}

Vec3 TweenPath::PointAtLength(float fraction) const {
    const std::size_t n = points_.size();
    if (n == 1) {
        return points_[0];
    }
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction >= 1) {
        return points_.back();
    }
    if (total_ <= 0) {
        return points_[0];
    }
    const float target = fraction * total_;
    // First entry past the target; the one before it is at or below it.
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), target);
    const std::size_t hi = std::min(static_cast<std::size_t>(it - lengths_.begin()), lengths_.size() - 1);
    const std::size_t lo = hi == 0 ? 0 : hi - 1;
    const float span = lengths_[hi] - lengths_[lo];
    const float within = span > 0 ? (target - lengths_[lo]) / span : 0.0f;
    if (type_ == PathType::Linear) {
        return SegmentPoint(lo, within);
    }
    // Within one sample the curve's speed still varies (a lot where it leaves a point slowly), so rather
    // than spreading the parameter evenly over the sample, find where the distance from the sample's start
    // is the length still wanted. The chord of a sample is what the table measured, so this lands exactly on
    // the sample's end when the whole of it is wanted.
    const float inv = 1.0f / static_cast<float>(samples_);
    float a = static_cast<float>(lo) * inv;
    float b = static_cast<float>(lo + 1) * inv;
    const Vec3 base = PointAtParameter(a);
    const float wanted = within * span;
    for (int i = 0; i < 12; ++i) {
        const float m = 0.5f * (a + b);
        if (glm::length(PointAtParameter(m) - base) < wanted) {
            a = m;
        } else {
            b = m;
        }
    }
    return PointAtParameter(0.5f * (a + b));
}

}  // namespace engine
