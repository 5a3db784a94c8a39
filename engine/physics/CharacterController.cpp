#include "engine/physics/CharacterController.h"

#include <array>
#include <cmath>

#include "engine/physics/PhysicsInternal.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace engine {

// ---- component --------------------------------------------------------------------------------------------

namespace {

bool FiniteVec(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
void Refuse(const Component& c, const char* what) {
    LogWarning(std::string("CharacterController ") + what + " on '" + c.gameObject().name() +
        "' refused: value out of range");
}

}  // namespace

CollisionFlags CharacterController::Move(const Vec3& motion) {
    if (!FiniteVec(motion)) {
        Refuse(*this, "motion");
        return CollisionFlags::None;
    }
    auto* world = Engine::FindService<PhysicsWorld>();
    if (world == nullptr || !inWorld()) {
        transform().Translate(motion);
        flags_ = CollisionFlags::None;
        grounded_ = false;
        return flags_;
    }
    return world->impl().Move(*this, motion);
}

void CharacterController::SetCenter(const Vec3& center) {
    if (!FiniteVec(center)) {
        Refuse(*this, "center");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Refuse(*this, "radius");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CharacterController::SetHeight(float height) {
    if (!std::isfinite(height) || height < 0.0f) {
        Refuse(*this, "height");
        return;
    }
    height_ = height;
    ShapeChanged();
}

void CharacterController::SetStepOffset(float offset) {
    if (!std::isfinite(offset) || offset < 0.0f) {
        Refuse(*this, "stepOffset");
        return;
    }
    stepOffset_ = offset;
}

void CharacterController::SetSlopeLimit(float degrees) {
    if (!std::isfinite(degrees) || degrees < 0.0f || degrees > 90.0f) {
        Refuse(*this, "slopeLimit");
        return;
    }
    slopeLimit_ = degrees;
}

void CharacterController::SetSkinWidth(float width) {
    if (!std::isfinite(width) || width <= 0.0f) {
        Refuse(*this, "skinWidth");
        return;
    }
    skinWidth_ = width;
    ShapeChanged();
}

void CharacterController::Describe(physics_detail::ShapeDesc& out, const Vec3& s) const {
    out = {};
    out.type = physics_detail::ShapeType::Capsule;
    out.upright = true;
    out.center = center_ * s;
    out.radius = radius_ * std::max(std::abs(s.x), std::abs(s.z));
    const float full = std::max(height_ * std::abs(s.y), 2.0f * out.radius);
    out.halfHeight = 0.5f * full - out.radius;
}

// ---- moving -----------------------------------------------------------------------------------------------

namespace physics_detail {
namespace {

// How far short of a contact a sweep stops, so the next sweep starts clear of it.
constexpr float kBackoff = 1e-4f;
// Extra lift when stepping, so a step exactly stepOffset high is cleared rather than grazed.
constexpr float kLiftTolerance = 0.01f;
// Contacts whose normal points up more than this hold the controller up.
constexpr float kFloorNormalY = 0.05f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;

Vec3 Horizontal(const Vec3& v) {
    return {v.x, 0.0f, v.z};
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const Proxy& s, const Vec3& dir) : self(s), direction(dir) {}
    bool needsCollision(btBroadphaseProxy* bp) const override {
        const Proxy* q = ProxyOf(bp);
        return q != nullptr && q != &self && !q->trigger && q->ownerKey != self.ownerKey;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A contact that does not oppose the motion cannot block it (grazing a surface it slides along).
        if (n.dot(ToBt(direction)) > -1e-5f) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        normal = FromBt(n);
        point = FromBt(r.m_hitPointLocal);
        hit = ProxyOf(r.m_hitCollisionObject);
        return r.m_hitFraction;
    }
    const Proxy& self;
    Vec3 direction;
    Vec3 normal{0.0f};
    Vec3 point{0.0f};
    Proxy* hit = nullptr;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    explicit OverlapCallback(const Proxy& s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* bp) const override {
        const Proxy* q = ProxyOf(bp);
        // Dynamic bodies are pushed out by the simulation; the controller only yields to what cannot move.
        return q != nullptr && q != &self && !q->trigger && q->ownerKey != self.ownerKey &&
               !q->isDynamicBody();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d < depth) {
            depth = d;
            const btVector3 n =
                w0->getCollisionObject() == self.probe.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
            normal = FromBt(n);
        }
        return 0;
    }
    const Proxy& self;
    float depth = 0.0f;
    Vec3 normal{0.0f};
};

}  // namespace

struct WorldImpl::MoveResult {
    struct Hit {
        Proxy* proxy;
        Vec3 point;
        Vec3 normal;
    };
    Vec3 pos{0.0f};
    CollisionFlags flags = CollisionFlags::None;
    bool landed = false;
    Vec3 groundNormal{0.0f, 1.0f, 0.0f};
    float groundHeight = 0.0f;  // world y of the ground landed on
    std::array<Hit, 8> hits{};
    int hitCount = 0;

    void AddHit(const SweepHit& s) {
        if (s.proxy == nullptr) {
            return;
        }
        for (int i = 0; i < hitCount; ++i) {
            if (hits[static_cast<std::size_t>(i)].proxy == s.proxy) {
                return;
            }
        }
        if (hitCount < static_cast<int>(hits.size())) {
            hits[static_cast<std::size_t>(hitCount++)] = {s.proxy, s.point, s.normal};
        }
    }
};

WorldImpl::SweepHit WorldImpl::Sweep(const Proxy& cc, const Vec3& from, const Vec3& motion) {
    SweepHit h;
    const float len = glm::length(motion);
    if (len < 1e-7f) {
        return h;
    }
    btTransform a;
    a.setIdentity();
    a.setOrigin(ToBt(from));
    btTransform b;
    b.setIdentity();
    b.setOrigin(ToBt(from + motion));
    SweepCallback cb(cc, motion / len);
    world_.convexSweepTest(cc.sweepShape.get(), a, b, cb, 0.0f);
    if (cb.hit == nullptr) {
        return h;
    }
    h.hit = true;
    h.fraction = std::max(0.0f, cb.m_closestHitFraction - kBackoff / len);
    h.normal = glm::normalize(cb.normal);
    h.point = cb.point;
    h.proxy = cb.hit;
    return h;
}

Vec3 WorldImpl::RecoverFromOverlap(Proxy& cc, Vec3 center) {
    for (int i = 0; i < kRecoverIterations; ++i) {
        btTransform t;
        t.setIdentity();
        t.setOrigin(ToBt(center));
        cc.probe->setWorldTransform(t);
        OverlapCallback cb(cc);
        world_.contactTest(cc.probe.get(), cb);
        if (cb.depth > -1e-3f) {
            break;
        }
        center += cb.normal * (-cb.depth + kBackoff);
    }
    return center;
}

bool WorldImpl::Walkable(const CharacterController& c, const Vec3& n) const {
    const float limit = std::cos(glm::radians(c.slopeLimit()));
    return n.y > kFloorNormalY && n.y >= limit - 1e-4f;
}

// The ground under a contact: its normal and height. The contact normal of a capsule resting on an edge tilts
// with the capsule, not with the ground, so look straight down just ahead of the contact instead.
Vec3 WorldImpl::SurfaceNormal(const SweepHit& h, const Vec3& moveDir, float* height) const {
    if (height != nullptr) {
        *height = h.point.y;
    }
    if (h.proxy == nullptr) {
        return h.normal;
    }
    const Vec3 ahead = Horizontal(moveDir);
    const float aheadLen = glm::length(ahead);
    const Vec3 offsets[2] = {aheadLen > 1e-6f ? ahead / aheadLen * 0.02f : Vec3(0.0f), Vec3(0.0f)};
    for (const Vec3& off : offsets) {
        float t = 0.0f;
        Vec3 n;
        const Vec3 from = h.point + off + Vec3(0.0f, 0.05f, 0.0f);
        if (RayProxy(*h.proxy, from, Vec3(0.0f, -1.0f, 0.0f), 0.2f, t, n) && n.y > 0.0f) {
            if (height != nullptr) {
                *height = from.y - t;
            }
            return n;
        }
    }
    return h.normal;
}

void WorldImpl::Slide(Proxy& cc, const CharacterController& c, Vec3& pos, const Vec3& move, MoveResult& r) {
    Vec3 remaining = move;
    Vec3 prevPlane(0.0f);
    bool hasPrev = false;
    for (int i = 0; i < kSlideIterations; ++i) {
        if (glm::length(remaining) < 1e-6f) {
            break;
        }
        const SweepHit s = Sweep(cc, pos, remaining);
        if (!s.hit) {
            pos += remaining;
            break;
        }
        pos += remaining * s.fraction;
        r.AddHit(s);
        Vec3 rest = remaining * (1.0f - s.fraction);
        Vec3 plane;
        // A capsule touching an edge gets a tilted normal that looks like a gentle slope; only a contact on a
        // face whose own slope is walkable is walked up. Edges are walls here, and the step try lifts over
        // them.
        const bool slope = Walkable(c, s.normal) && glm::dot(SurfaceNormal(s, remaining), s.normal) > 0.996f;
        if (slope) {
            // Walk up the slope keeping the horizontal motion: climb as much as the slope asks for.
            const Vec3 h = Horizontal(rest);
            const float climb = -(s.normal.x * h.x + s.normal.z * h.z) / s.normal.y;
            rest = h + Vec3(0.0f, std::max(climb, 0.0f), 0.0f);
            plane = s.normal;
        } else {
            if (s.normal.y < -0.1f) {
                r.flags |= CollisionFlags::Above;
            }
            r.flags |= CollisionFlags::Sides;
            // Walls and steep slopes block like vertical walls, so sliding never lifts the controller.
            const Vec3 h = Horizontal(s.normal);
            const float hl = glm::length(h);
            plane = hl > 1e-4f ? h / hl : s.normal;
            rest -= plane * glm::dot(rest, plane);
        }
        if (hasPrev && glm::dot(rest, prevPlane) < 0.0f) {
            // Wedged between two surfaces: only the crease between them is left.
            Vec3 crease = glm::cross(prevPlane, plane);
            const float cl = glm::length(crease);
            if (cl > 1e-4f) {
                crease /= cl;
                rest = crease * glm::dot(rest, crease);
            } else {
                rest = Vec3(0.0f);
            }
        }
        if (glm::dot(rest, move) <= 0.0f) {
            break;
        }
        prevPlane = plane;
        hasPrev = true;
        remaining = rest;
    }
}

// One try at the move: up (the upward motion plus an optional step lift), across (sliding), then down (the
// lift, the downward motion, and when walking on ground a snap of up to stepOffset onto lower ground).
void WorldImpl::Attempt(Proxy& cc, const CharacterController& c, const Vec3& start, const Vec3& motion,
                        float lift, bool snap, MoveResult& r) {
    r = MoveResult{};
    r.pos = start;
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);
    float liftDone = 0.0f;
    if (up + lift > 0.0f) {
        const float rise = up + lift;
        const SweepHit s = Sweep(cc, r.pos, Vec3(0.0f, rise, 0.0f));
        const float travelled = s.hit ? rise * s.fraction : rise;
        r.pos.y += travelled;
        if (s.hit && travelled < up) {
            r.flags |= CollisionFlags::Above;
            r.AddHit(s);
        }
        liftDone = std::clamp(travelled - up, 0.0f, lift);
    }
    const Vec3 across = Horizontal(motion);
    if (glm::length(across) > 1e-6f) {
        Slide(cc, c, r.pos, across, r);
    }
    const float drop = liftDone + down;
    const float total = drop + (snap ? c.stepOffset() : 0.0f);
    if (total > 0.0f) {
        const SweepHit s = Sweep(cc, r.pos, Vec3(0.0f, -total, 0.0f));
        if (s.hit) {
            r.pos.y -= total * s.fraction;
            if (s.normal.y > kFloorNormalY) {
                r.landed = true;
                r.flags |= CollisionFlags::Below;
                r.groundNormal = SurfaceNormal(s, motion, &r.groundHeight);
                r.AddHit(s);
            }
        } else {
            r.pos.y -= drop;  // nothing within the snap: walking off a ledge, so fall from here
        }
    }
}

CollisionFlags WorldImpl::Move(CharacterController& c, const Vec3& motion) {
    SyncMovers();
    Proxy* pp = c.proxy_;
    if (pp == nullptr) {
        c.transform().Translate(motion);
        return CollisionFlags::None;
    }
    Proxy& cc = *pp;
    const Vec3 objStart = cc.objPos;
    const Vec3 start = RecoverFromOverlap(cc, FromBt(cc.pose.getOrigin()));
    const bool groundedBefore = c.grounded_;
    const float acrossLen = glm::length(Horizontal(motion));
    const bool snap = groundedBefore && motion.y <= 0.0f;

    MoveResult plain;
    Attempt(cc, c, start, motion, 0.0f, snap, plain);
    const MoveResult* r = &plain;
    MoveResult stepped;
    if (groundedBefore && acrossLen > 1e-6f && Has(plain.flags, CollisionFlags::Sides) &&
        c.stepOffset() > 0.0f) {
        // Blocked while walking: try again lifted by the step height. Keep it only if it got further and
        // ended on ground gentle enough to stand on (a steep slope is not a step) and no higher than a step
        // above the feet (riding up the edge of a taller block a little each frame is not a step either).
        const float lift = c.stepOffset() + kLiftTolerance;
        Attempt(cc, c, start, motion, lift, true, stepped);
        const float plainGot = glm::length(Horizontal(plain.pos - start));
        const float steppedGot = glm::length(Horizontal(stepped.pos - start));
        const float feet = start.y - cc.desc.halfHeight - cc.desc.radius - c.skinWidth();
        if (stepped.landed && Walkable(c, stepped.groundNormal) && steppedGot > plainGot + 1e-4f &&
            stepped.groundHeight <= feet + lift) {
            r = &stepped;
        }
    }

    CollisionFlags flags = r->flags;
    bool grounded = r->landed;
    if (!grounded) {
        const SweepHit g = Sweep(cc, r->pos, Vec3(0.0f, -std::max(0.5f * c.skinWidth(), 0.005f), 0.0f));
        if (g.hit && g.normal.y > kFloorNormalY) {
            grounded = true;
            flags |= CollisionFlags::Below;
        }
    }

    Transform& t = c.transform();
    t.SetPosition(r->pos - cc.desc.center);
    ApplyPose(cc, t.position(), t.rotation());
    const float dt = Time::deltaTime();
    c.velocity_ = dt > 0.0f ? (cc.objPos - objStart) / dt : Vec3(0.0f);
    c.grounded_ = grounded;
    c.flags_ = flags;

    // Push the dynamic bodies walked into, and remember the touch for the step's collision callbacks.
    std::array<btRigidBody*, 8> pushed{};
    int pushedCount = 0;
    for (int i = 0; i < r->hitCount; ++i) {
        const MoveResult::Hit& h = r->hits[static_cast<std::size_t>(i)];
        if (!h.proxy->isDynamicBody()) {
            continue;
        }
        NoteTouch(cc, *h.proxy, h.point, h.normal);
        Rigidbody* rb = h.proxy->attached.Get();
        btRigidBody* body = rb != nullptr && rb->proxy_ != nullptr ? rb->proxy_->rigid() : nullptr;
        if (body == nullptr || dt <= 0.0f || acrossLen <= 0.0f) {
            continue;
        }
        bool seen = false;
        for (int k = 0; k < pushedCount; ++k) {
            seen = seen || pushed[static_cast<std::size_t>(k)] == body;
        }
        const Vec3 away = Horizontal(-h.normal);
        const float awayLen = glm::length(away);
        if (seen || awayLen < 1e-4f) {
            continue;
        }
        pushed[static_cast<std::size_t>(pushedCount++)] = body;
        // Bring the body up to the controller's walking speed along the push, never slow it down.
        const Vec3 dir = away / awayLen;
        const float speed = acrossLen / dt;
        const float along = glm::dot(FromBt(body->getLinearVelocity()), dir);
        if (along < speed) {
            body->activate(true);
            body->applyCentralImpulse(ToBt(dir * ((speed - along) * rb->mass())));
        }
    }

    if (r->hitCount > 0) {
        // Copy what the callbacks need first: they may move, disable or destroy anything, this controller
        // too.
        std::array<ControllerColliderHit, 8> hits;
        const int n = r->hitCount;
        const float len = glm::length(motion);
        for (int i = 0; i < n; ++i) {
            const MoveResult::Hit& h = r->hits[static_cast<std::size_t>(i)];
            ControllerColliderHit& out = hits[static_cast<std::size_t>(i)];
            out.controller = Ref<CharacterController>(&c);
            out.collider = Ref<Collider>(h.proxy->collider);
            out.point = h.point;
            out.normal = h.normal;
            out.moveDirection = len > 0.0f ? motion / len : Vec3(0.0f);
            out.moveLength = len;
        }
        Ref<CharacterController> self(&c);
        for (int i = 0; i < n && self; ++i) {
            const ControllerColliderHit& hit = hits[static_cast<std::size_t>(i)];
            Collider* other = hit.collider.Get();
            if (other == nullptr) {
                continue;
            }
            NotifyListeners(c.gameObject(), *other,
                            [&](ContactListener& l) { l.OnControllerColliderHit(hit); });
        }
    }
    return flags;
}

}  // namespace physics_detail
}  // namespace engine
