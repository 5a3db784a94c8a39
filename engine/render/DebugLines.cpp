/*
 * Collects the segments recorded during a frame and turns them into one mesh of camera-facing
 * strips when asked. The static calls find the service and pass the work on, Add stores segments,
 * and BuildMesh rebuilds all strips from them. OnFrameEnd empties the list, so BuildMesh has to
 * run before it.
 */
#include "engine/render/DebugLines.h"

#include "engine/runtime/Engine.h"

namespace engine {

DebugLines::DebugLines() {
    // Four corners and six indices a line; clearing keeps this memory for the next frame.
    segments_.reserve(kMaxLines);
    vertices_.reserve(4 * kMaxLines);
    colors_.reserve(4 * kMaxLines);
    triangles_.reserve(6 * kMaxLines);
    material_.unlit = true;
    material_.transparent = true;
    material_.doubleSided = true;
    material_.rim = 0;
}

void DebugLines::Line(const Vec3& from, const Vec3& to, const Color& color) {
    // Off: never create the service just to throw the line away.
    if (DebugLines* lines = Engine::FindService<DebugLines>()) {
        lines->Add(from, to, color);
    }
}

void DebugLines::SetEnabled(bool enabled) {
    // Turning off a service that does not exist changes nothing, so it is not created for that.
    if (!enabled && Engine::FindService<DebugLines>() == nullptr) {
        return;
    }
    DebugLines& lines = Engine::GetService<DebugLines>();
    lines.enabled_ = enabled;
    if (!enabled) {
        lines.segments_.clear();
    }
}

bool DebugLines::Enabled() {
    const DebugLines* lines = Engine::FindService<DebugLines>();
    return lines != nullptr && lines->enabled_;
}

void DebugLines::Add(const Vec3& from, const Vec3& to, const Color& color) {
    if (!enabled_ || segments_.size() >= static_cast<std::size_t>(kMaxLines)) {
        return;
    }
    segments_.push_back({from, to, color});
}

const Mesh& DebugLines::BuildMesh(const Vec3& eye) {
    vertices_.clear();
    colors_.clear();
    triangles_.clear();
    for (const Segment& s : segments_) {
        const Vec3 along = s.to - s.from;
        const Vec3 mid = (s.from + s.to) * 0.5f;
        // Across the line and across the view, so the strip shows its width from wherever it is seen.
        Vec3 side = glm::cross(along, eye - mid);
        const float length = glm::length(side);
        // The product vanishes for an empty line or an eye in line with it. World up is tried
        // next, then the right axis for a vertical line, so normalize never gets a zero vector.
        if (length < 1e-8f) {
            side = glm::cross(along, axis::Up);
            if (glm::length(side) < 1e-8f) {
                side = axis::Right;
            }
        }
        side = glm::normalize(side) * (kWidth * 0.5f);
        // Indices count from this strip's first corner: the second line has base 4 and gets 4, 5,
        // 6, 4, 6, 7.
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back(s.from - side);
        vertices_.push_back(s.from + side);
        vertices_.push_back(s.to + side);
        vertices_.push_back(s.to - side);
        for (int i = 0; i < 4; ++i) {
            colors_.push_back(s.color);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) {
            triangles_.push_back(base + i);
        }
    }
    mesh_.Clear();
    mesh_.SetVertices(vertices_);
    mesh_.SetTriangles(triangles_);
    mesh_.SetColors(colors_);
    return mesh_;
}

}  // namespace engine
