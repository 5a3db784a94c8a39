#pragma once
// A clean engine with a 1080 x 1920 screen for every UI test, and helpers that drive touches the way the
// platform layer does: begin the frame's input, push the touch, step.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Resources.h"
#include "engine/ui/UI.h"

namespace uitest {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
        Screen::Set(1080, 1920, 1.0f);
    }
    void TearDown() override {
        Engine::Reset();
        Screen::Set(540, 960, 1.0f);
        Screen::SetSafeInsets({});
    }

    static UIService& Ui() { return Engine::GetService<UIService>(); }

    static void Frame() { Engine::Step(kDt); }
    static void Touch(int finger, Vec2 p, TouchPhase phase) {
        Input::BeginFrame();
        Input::PushTouch({finger, p, phase});
        Engine::Step(kDt);
    }
    static void Down(Vec2 p, int finger = 0) { Touch(finger, p, TouchPhase::Began); }
    static void Move(Vec2 p, int finger = 0) { Touch(finger, p, TouchPhase::Moved); }
    static void Up(Vec2 p, int finger = 0) { Touch(finger, p, TouchPhase::Ended); }
    static void Tap(Vec2 p, int finger = 0) {
        Down(p, finger);
        Up(p, finger);
    }
    // A frame with no new touch events (the finger, if down, stays where it is).
    static void Idle() {
        Input::BeginFrame();
        Engine::Step(kDt);
    }

    // Centre at a canvas point measured from the parent's bottom-left corner.
    static void PlaceAt(RectTransform& r, Vec2 at, Vec2 size) {
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot({0.5f, 0.5f});
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(at);
    }
    // A root canvas with the default scaler.
    static Canvas* MakeCanvas(const char* name, int order) { return CreateCanvas(name, order); }
    // A button at a canvas point (canvas units from the bottom-left corner) that counts its clicks.
    static Button* MakeButton(const char* name, Transform* parent, Vec2 at, Vec2 size, int* clicks) {
        Button* b = CreateButton(name, parent, size);
        PlaceAt(RectOf(b->gameObject()), at, size);
        if (clicks != nullptr) {
            b->AddListener([clicks] { ++*clicks; });
        }
        return b;
    }
};

}  // namespace uitest
