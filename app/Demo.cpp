/*
 * Builds a small sandbox scene in code: primitives for the room and its characters, run-time
 * meshes for the vision fans, and a canvas with a panel and a joystick. RegisterDemoScene hands
 * BuildDemo to the SceneManager under kDemoScene, and App::Start then loads the scene by that
 * name. Motion comes from looping tweens and from DemoMover, which reads the input axes on each
 * update. The functions share one piece of state, the click counter: registering zeroes it, the
 * button raises it and DemoClicks reads it.
 */
#include "app/Demo.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"

namespace app {
namespace {

using namespace engine;

int g_clicks = 0;

// The callers treat pos as the centre of the box and size as its full extent: the floor, 0.2 high
// at y = -0.1, has its top at y = 0, where the characters stand.
GameObject* Block(const std::string& name, Vec3 pos, Vec3 size, Color color) {
    GameObject* o = CreatePrimitive(PrimitiveType::Box, name, nullptr, color);
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale(size);
    return o;
}

// A little character from primitives: body, head, eyes; it bobs and turns so the scene is alive.
GameObject* Character(const std::string& name, Vec3 pos, Color body, float yaw) {
    // The root carries position and heading, while the parts hang below it in local space. That
    // lets DemoMover move the root without disturbing the bobbing, which changes only the local
    // heights of torso and head.
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(pos);
    root->transform().SetEulerAngles({0, yaw, 0});
    root->AddComponent<BlobShadow>(0.55f);
    GameObject* torso = CreatePrimitive(PrimitiveType::Capsule, "Body", &root->transform(), body);
    torso->transform().SetLocalPosition({0, 0.6f, 0});
    torso->transform().SetLocalScale({0.8f, 0.45f, 0.8f});
    torso->GetComponent<MeshRenderer>()->material().outlineWidth = 0.03f;
    GameObject* head = CreatePrimitive(PrimitiveType::Sphere, "Head", &root->transform(), body);
    head->transform().SetLocalPosition({0, 1.35f, 0});
    head->transform().SetLocalScale({0.7f, 0.7f, 0.7f});
    head->GetComponent<MeshRenderer>()->material().outlineWidth = 0.03f;
    // The eyes are children of the head, so they bob with it and take on its 0.7 scale: an offset
    // of 0.18 becomes 0.126 and a width of 0.22 becomes 0.154 in the root's units.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* eye = CreatePrimitive(PrimitiveType::Sphere, "Eye", &head->transform(), Color::White());
        eye->transform().SetLocalPosition({0.18f * side, 0.08f, 0.42f});
        eye->transform().SetLocalScale({0.22f, 0.22f, 0.12f});
        GameObject* pupil =
            CreatePrimitive(PrimitiveType::Sphere, "Pupil", &eye->transform(), Color::Hex(0x202030));
        pupil->transform().SetLocalPosition({0, 0, 0.35f});
        pupil->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    }
    // Both parts rise by 0.1 (0.6 to 0.7 and 1.35 to 1.45) with the same duration and easing, so
    // the head stays at the same distance above the body. Change one and the other has to follow.
    Tweens::LocalMoveY(torso->transform(), 0.7f, 0.45f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutQuad);
    Tweens::LocalMoveY(head->transform(), 1.45f, 0.45f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutQuad);
    return root;
}

// A vision fan on the ground, rebuilt as a run-time mesh, whose colour breathes from white to red.
void Fan(Vec3 pos, float yaw) {
    GameObject* o = GameObject::Create("Fan");
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles({0, yaw, 0});
    auto mesh = std::make_shared<Mesh>("fan");
    constexpr int kRays = 12;
    constexpr float kAngle = 70.0f;
    constexpr float kLength = 4.0f;
    // One apex plus kRays + 1 rim points, since 12 slices have 13 edges: 14 vertices in all.
    std::array<Vec3, kRays + 2> v{};
    v[0] = {0, 0.03f, 0};
    for (int i = 0; i <= kRays; ++i) {
        // Sweeps from -70 to +70 degrees, so kAngle is half of the opening: i = 0 gives -70, i = 6
        // gives 0 and i = 12 gives 70. Sine goes to x and cosine to z, which makes angle 0 point
        // along +z, the direction the object's yaw then turns. The height of 0.03 lifts the fan
        // off the floor, whose top is at 0.
        const float a = glm::radians(-kAngle + 2.0f * kAngle * static_cast<float>(i) / kRays);
        v[static_cast<std::size_t>(i) + 1] = {std::sin(a) * kLength, 0.03f, std::cos(a) * kLength};
    }
    std::array<int, kRays * 3> tris{};
    // Each slice joins the apex to two neighbouring rim points. The last one, i = 11, uses
    // vertices 0, 12 and 13, which is the end of the array.
    for (int i = 0; i < kRays; ++i) {
        tris[static_cast<std::size_t>(i) * 3] = 0;
        tris[static_cast<std::size_t>(i) * 3 + 1] = i + 1;
        tris[static_cast<std::size_t>(i) * 3 + 2] = i + 2;
    }
    mesh->SetVertices(v);
    mesh->SetTriangles(tris);
    mesh->RecalculateNormals();
    o->AddComponent<MeshFilter>(mesh);
    auto* r = o->AddComponent<MeshRenderer>();
    Material& m = r->material();
    m.color = Color(1, 1, 1, 0.45f);
    m.unlit = true;
    m.doubleSided = true;
    Ref<MeshRenderer> ref(r);
    // The end colour has its own alpha, so the fan grows more opaque (0.45 to 0.6) as it turns
    // red.
    Tweens::To(
        Ref<Component>(r), [ref] { return ref->material().color; },
        [ref](const Color& c) { ref->material().color = c; }, Color(1, 0.15f, 0.1f, 0.6f), 1.2f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetEase(Ease::InOutQuad);
}

void BuildUi() {
    Canvas* canvas = CreateCanvas("Canvas", 0);
    Transform* root = &canvas->transform();

    Image* panel = CreateImage("Panel", root, BuiltinSprite::Panel, Color::Hex(0xFFFFFF, 0.92f));
    auto* pr = panel->GetComponent<RectTransform>();
    // Anchor and pivot are both the middle of the top edge, so the offset of -60 is the gap above
    // the panel whatever the canvas height.
    pr->SetAnchors({0.5f, 1}, {0.5f, 1});
    pr->SetPivot({0.5f, 1});
    pr->SetAnchoredPosition({0, -60});
    pr->SetSizeDelta({900, 420});

    Text* title = CreateText("Title", &panel->transform(), "LURKABOUT", 84, Color::Hex(0x2B3A67));
    title->SetBold(true);
    auto* tr = title->GetComponent<RectTransform>();
    tr->SetAnchoredPosition({0, 130});
    tr->SetSizeDelta({800, 110});

    Image* barBack = CreateImage("BarBack", &panel->transform(), BuiltinSprite::White, Color::Hex(0xD8DEE9));
    barBack->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 10}, {700, 44});
    Image* bar = CreateImage("Bar", &barBack->transform(), BuiltinSprite::White, Color::Hex(0xFFC83D));
    bar->GetComponent<RectTransform>()->Stretch();
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    bar->SetFillOrigin(FillOrigin::Left);
    // The starting fill is also the low end of the tween below, which runs the bar between 0.2 and
    // 1.
    bar->SetFillAmount(0.2f);
    Ref<Image> barRef(bar);
    Tweens::To(
        Ref<Component>(bar), [barRef] { return barRef->fillAmount(); },
        [barRef](float f) { barRef->SetFillAmount(f); }, 1.0f, 2.0f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetEase(Ease::InOutQuad);

    Button* button = CreateButton("Button", &panel->transform(), {420, 120}, Color::Hex(0x4CC27A));
    button->GetComponent<RectTransform>()->SetAnchoredPosition({0, -120});
    Text* label = CreateText("Label", &button->transform(), "TAP ME", 56, Color::White());
    label->SetBold(true);
    label->GetComponent<RectTransform>()->SetSizeDelta({400, 110});
    Ref<Text> labelRef(label);
    // The listener holds a Ref to the label and asks for the pointer at each click, so a label
    // that is gone is skipped while the click is still counted and logged.
    button->AddListener([labelRef] {
        ++g_clicks;
        Log("Demo button clicked " + std::to_string(g_clicks));
        if (Text* l = labelRef.Get()) {
            l->SetText("TAPPED " + std::to_string(g_clicks));
        }
    });

    GameObject* zone = CreateUIObject("JoystickZone", root);
    auto* zr = zone->GetComponent<RectTransform>();
    // With a zero size and offset the anchors alone define the zone: the full width and the lower
    // 45 percent of the canvas.
    zr->SetAnchors({0, 0}, {1, 0.45f});
    zr->SetSizeDelta({0, 0});
    zr->SetAnchoredPosition({0, 0});
    Joystick* stick = CreateJoystick("Joystick", &zone->transform(), 160);
    stick->hideWhenIdle = false;
}

// Steers the first character with the joystick, so the sandbox answers to touch and keys.
class DemoMover : public Component {
  public:
    void Update() override {
        const float x = Input::GetAxis(axisX_);
        const float y = Input::GetAxis(axisY_);
        // Scaling by deltaTime makes this 4 units a second at an axis value of 1, independent of
        // the frame rate.
        transform().Translate(Vec3(x, 0, y) * (4.0f * Time::deltaTime()));
        // Compares squared length, so the threshold is a deflection of 0.1. Input of (0.05, 0.05)
        // gives 0.005 and leaves the heading as it was; this also keeps a zero direction out of
        // LookRotation when the stick is released.
        if (x * x + y * y > 0.01f) {
            transform().SetRotation(LookRotation({x, 0, y}));
        }
    }

  private:
    // The axis names are resolved once, when the component is created, so Update works with ids
    // instead of strings.
    AxisId axisX_ = Input::Axis("Mouse X");
    AxisId axisY_ = Input::Axis("Mouse Y");
};

void BuildDemo() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform().SetPosition({0, 11, -10.5f});
    cam->transform().SetEulerAngles({48, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 55;

    // The pieces are placed to meet exactly. The floor spans x from -6 to 6 and z from -11 to 9;
    // the side walls, 0.5 thick at x = 6.25 either way, have their inner faces at 6, and the back
    // wall's inner face is at z = 9. Its width of 13 also covers the ends of both side walls.
    Block("Floor", {0, -0.1f, -1}, {12, 0.2f, 20}, Color::Hex(0xF2E6CF));
    Block("WallLeft", {-6.25f, 0.6f, -1}, {0.5f, 1.2f, 20}, Color::Hex(0x7C8DB5));
    Block("WallRight", {6.25f, 0.6f, -1}, {0.5f, 1.2f, 20}, Color::Hex(0x7C8DB5));
    Block("WallBack", {0, 0.6f, 9.25f}, {13, 1.2f, 0.5f}, Color::Hex(0x7C8DB5));
    Block("Crate", {2.5f, 0.5f, 3.5f}, {1, 1, 1}, Color::Hex(0xC98A4B));
    Block("Pillar", {-2.8f, 0.75f, 5}, {1.2f, 1.5f, 1.2f}, Color::Hex(0x7C8DB5));

    Character("Hider", {0, 0, -2}, Color::Hex(0x57B8FF), 0)->AddComponent<DemoMover>();
    Character("Zombie", {-3, 0, 2.5f}, Color::Hex(0x7BC86C), 150);
    Character("Robot", {3.5f, 0, 6}, Color::Hex(0xB0B7C3), 200);
    // The fans are separate objects, not children of the characters. They repeat the position and
    // yaw of Robot and Zombie, so moving either character means changing both calls.
    Fan({3.5f, 0, 6}, 200);
    Fan({-3, 0, 2.5f}, 150);

    BuildUi();
}

}  // namespace

// The counter is zeroed here and not in BuildDemo, so building the scene again without registering
// it keeps the count.
void RegisterDemoScene() {
    g_clicks = 0;
    SceneManager::Register(kDemoScene, BuildDemo);
}

int DemoClicks() {
    return g_clicks;
}

}  // namespace app
