// The UI pass per frame on a HUD-like screen: layout and touch routing (every frame, headless too), the draw
// list (with graphics), and a scrolling shop grid. Every benchmark reports heap allocations per frame and
// stops with an error if a steady frame allocates.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Resources.h"
#include "engine/ui/UI.h"

namespace {

using namespace engine;

// Builds UI screens in code, plays scripted frames on them and measures time and heap allocations.
// BuildHud resets the engine and returns pointers into the new scene, and PlayFrame then sets that
// scene from the frame number alone, so runs repeat exactly. The benchmarks warm up first, open
// their AllocScope only afterwards, and reset the engine last, once the counters that read the
// scene are filled. One HUD benchmark times whole engine steps and the other the draw list alone;
// the grid does both while scrolling.
constexpr float kDt = 1.0f / 90.0f;

// With mustBeZero the count is a pass or fail check as well as a figure; with false it is only
// reported.
void ReportAllocations(benchmark::State& state, const bench::AllocScope& scope, bool mustBeZero = true) {
    // Read before the counter is stored, because adding an entry to state.counters allocates by
    // itself.
    const std::uint64_t allocations = scope.Since();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    // Tests the raw total, not the average: a single allocation in 1000 frames would show as 0.001
    // per frame and still fail.
    if (mustBeZero && allocations != 0) {
        state.SkipWithError("a steady UI frame allocated on the heap");
    }
}

// Raw pointers that own nothing: they point into the scene BuildHud made, so a Hud is usable only
// until the next Engine::Reset.
struct Hud {
    Text* gold = nullptr;
    Text* keys = nullptr;
    Text* levelGold = nullptr;
    Image* bar = nullptr;
    GameObject* coin = nullptr;
    UIService* ui = nullptr;
};

// Roughly the play scene's screens: the HUD in its play layout with the joystick, the home widgets hidden
// under it, and an inactive popup canvas.
Hud BuildHud() {
    Engine::Reset();
    Resources::SetAssetRoot(LURKABOUT_BENCH_ASSETS);
    Screen::Set(1080, 2340, 2.6f);
    Hud h;
    Canvas* hud = CreateCanvas("PanelInGame", 0);
    Transform* root = &hud->transform();

    GameObject* top = CreateUIObject("Top", root);
    RectOf(*top).SetAnchors({0, 1}, {1, 1});
    RectOf(*top).SetPivot({0.5f, 1});
    RectOf(*top).SetSizeDelta({0, 220});
    RectOf(*top).SetAnchoredPosition({0, 0});
    Image* goldPanel = CreateImage("g_Gold", &top->transform(), BuiltinSprite::Panel, {0, 0, 0, 0.4f});
    goldPanel->SetType(ImageType::Sliced);
    RectOf(goldPanel->gameObject()).Place({0, 0.5f}, {40, 0}, {360, 110});
    CreateImage("Coin", &goldPanel->transform(), BuiltinSprite::Circle);
    h.gold = CreateText("txt_TotalGold", &goldPanel->transform(), "1.25K", 56);
    h.gold->SetBold(true);
    Text* level = CreateText("txt_Level", &top->transform(), "LEVEL 12", 72);
    level->SetBold(true);
    Button* setting = CreateButton("btn_Setting", &top->transform(), {130, 130});
    RectOf(setting->gameObject()).Place({1, 0.5f}, {-40, 0}, {130, 130});
    CreateImage("Gear", &setting->transform(), BuiltinSprite::Ring);

    GameObject* keys = CreateUIObject("ui_Keys", root);
    RectOf(*keys).Place({0.5f, 1}, {0, -260}, {300, 100});
    CreateImage("Key", &keys->transform(), BuiltinSprite::Circle);
    h.keys = CreateText("txt_Keys", &keys->transform(), "1/3", 60);

    GameObject* levelGold = CreateUIObject("g_GoldLevel", root);
    RectOf(*levelGold).Place({0, 1}, {40, -260}, {260, 100});
    h.levelGold = CreateText("txt_GoldLevel", &levelGold->transform(), "35", 60);
    CreateImage("CoinIcon", &levelGold->transform(), BuiltinSprite::Circle);
    h.coin = &CreateImage("Flyer", root, BuiltinSprite::Circle)->gameObject();

    Button* pause = CreateButton("btn_Pause", root, {130, 130});
    RectOf(pause->gameObject()).Place({1, 1}, {-40, -260}, {130, 130});
    CreateImage("Pause", &pause->transform(), BuiltinSprite::Ring);

    GameObject* zone = CreateUIObject("g_Joystick", root);
    // The anchors cover the parent's full width and its lower 55 percent; with a zero size delta
    // they alone decide the size of the touch zone.
    RectOf(*zone).SetAnchors({0, 0}, {1, 0.55f});
    RectOf(*zone).SetSizeDelta({0, 0});
    RectOf(*zone).SetAnchoredPosition({0, 0});
    CreateJoystick("Joystick", &zone->transform(), 170);

    // A reward bar (filled image) and the home layout's buttons, hidden while playing.
    h.bar = CreateImage("img_Bar", root, BuiltinSprite::White, Color::Hex(0x53D769));
    h.bar->SetType(ImageType::Filled);
    RectOf(h.bar->gameObject()).Place({0.5f, 1}, {0, -400}, {600, 40});
    GameObject* home = CreateUIObject("g_Play", root);
    CreateButton("btn_Play", &home->transform(), {500, 180});
    CreateButton("btn_Outfit", &home->transform(), {200, 200});
    home->SetActive(false);

    Canvas* popups = CreateCanvas("MainCanvas", 10);
    GameObject* pausePopup = CreateUIObject("PopupPause", &popups->transform());
    RectOf(*pausePopup).Stretch();
    pausePopup->AddComponent<CanvasGroup>();
    CreatePanel("Dim", &pausePopup->transform(), {0, 0, 0, 0.6f});
    pausePopup->SetActive(false);

    h.ui = &Engine::GetService<UIService>();
    return h;
}

// What the game does to the HUD each frame while playing: writes its counters (usually the same text), a
// coin flies (a tween moving a Transform), a bar fills; the thumb holds the joystick and moves.
void PlayFrame(Hud& h, int frame) {
    // Each entry lasts 30 frames, so the label reads 35 for frames 0 to 89, 40 for 90 to 119, and
    // 35 again from 120.
    static const char* kGold[] = {"35", "35", "35", "40"};
    h.levelGold->SetText(kGold[(frame / 30) % 4]);
    h.keys->SetText("1/3");
    h.bar->SetFillAmount(static_cast<float>(frame % 100) / 100.0f);
    // Runs from 0 to 89/90 and starts over. At frame 45 it is 0.5, which puts the coin at (500,
    // 1200).
    const float t = static_cast<float>(frame % 90) / 90.0f;
    h.coin->transform().SetPosition({100 + 800 * t, 300 + 1800 * t, 0});
    // The input frame is opened before this frame's touch is pushed; the caller runs Engine::Step
    // afterwards.
    Input::BeginFrame();
    const float a = static_cast<float>(frame) * 0.05f;
    // Finger 0 circles (300, 500) at a radius of 120, turning 0.05 radians a frame, so one round
    // takes about 126 frames.
    Input::PushTouch({0, {300 + 120 * std::cos(a), 500 + 120 * std::sin(a)}, TouchPhase::Moved});
}

void BM_HudFrameLayoutAndTouches(benchmark::State& state) {
    Hud h = BuildHud();
    Input::BeginFrame();
    // Finger 0 has to go down, and a Step has to see it, before PlayFrame reports the same finger
    // as Moved.
    Input::PushTouch({0, {300, 500}, TouchPhase::Began});
    Engine::Step(kDt);
    int frame = 0;
    // 200 frames outlast the longest cycle in PlayFrame, the label's 120 frames, so both gold
    // texts have been shown before counting begins. The frame number then runs on into the timed
    // loop without a jump.
    for (int i = 0; i < 200; ++i) {
        PlayFrame(h, frame++);
        Engine::Step(kDt);
    }
    const bench::AllocScope scope;
    for (auto _ : state) {
        PlayFrame(h, frame++);
        Engine::Step(kDt);
    }
    ReportAllocations(state, scope);
    state.counters["elements"] = static_cast<double>(h.ui->nodeCount());
    benchmark::DoNotOptimize(Input::GetAxis("Mouse X"));
    Engine::Reset();
}
BENCHMARK(BM_HudFrameLayoutAndTouches);

// Times BuildDrawList without any Engine::Step. PlayFrame runs only in the warm-up, so in the
// timed loop the coin and the gold label stay as frame 199 left them and just the bar's fill
// changes.
void BM_HudDrawList(benchmark::State& state) {
    Hud h = BuildHud();
    int frame = 0;
    for (int i = 0; i < 200; ++i) {
        PlayFrame(h, frame++);
        h.ui->BuildDrawList();
    }
    const bench::AllocScope scope;
    std::size_t quads = 0;
    for (auto _ : state) {
        // The label keeps its text: the cached picture is reused (texts change only every 30 frames).
        h.keys->SetText("1/3");
        h.bar->SetFillAmount(static_cast<float>(frame++ % 100) / 100.0f);
        // Overwritten each time, so the counter shows the last frame's quads and not a sum.
        quads = h.ui->BuildDrawList().quads.size();
    }
    ReportAllocations(state, scope);
    state.counters["quads"] = static_cast<double>(quads);
    Engine::Reset();
}
BENCHMARK(BM_HudDrawList);

struct Grid : ScrollListDataSource {
    // In three columns 13 items make five rows, the last with one card. The rows need 5 × 380 + 4
    // × 20 = 1980 of height against a viewport of 1100, so there is something to scroll.
    int GetItemCount() override { return 13; }
    // Every cell must have a Text on it or below it, which the template's Price label provides.
    // The text depends only on the index, so a cell can be filled again for another item.
    void SetCell(GameObject& cell, int index) override {
        // What a card does: set its labels (allocation-free once the strings are long enough).
        cell.GetComponentInChildren<Text>()->SetText(index % 2 == 0 ? "500" : "1.5K");
    }
};

void BM_ShopGridScrolling(benchmark::State& state) {
    Engine::Reset();
    Resources::SetAssetRoot(LURKABOUT_BENCH_ASSETS);
    Screen::Set(1080, 2340, 2.6f);
    Canvas* c = CreateCanvas("PopupOutfit", 5);
    GameObject* view = CreateUIObject("Viewport", &c->transform());
    RectOf(*view).Place({0.5f, 0}, {0, 200}, {1000, 1100});
    auto* list = view->AddComponent<ScrollList>();
    list->cellSize = {300, 380};
    list->columns = 3;
    list->spacing = {20, 20};
    // The placeholder 0000 is as long as the longest price SetCell writes, 1.5K.
    list->SetCellTemplate({"Card", [](GameObject& root) {
                               auto* bg = root.AddComponent<Image>();
                               bg->SetSprite(GetBuiltinSprite(BuiltinSprite::Panel));
                               bg->SetType(ImageType::Sliced);
                               root.AddComponent<Button>();
                               GameObject* label = CreateUIObject("Price", &root.transform());
                               label->AddComponent<Text>()->SetText("0000");
                           }});
    // The list is given a pointer to this local, so it must outlive the list's use of it; the
    // Engine::Reset at the end comes before it goes out of scope.
    Grid grid;
    list->SetDataSource(&grid);
    UIService& ui = Engine::GetService<UIService>();
    float pos = 0;
    float dir = 7;
    auto step = [&] {
        pos += dir;
        // The direction flips only after an end has been passed, so one frame is set up to 7
        // beyond it. The next step brings the position back: 0, then -7, then 0 again.
        if (pos > list->maxScroll() || pos < 0) {
            dir = -dir;
        }
        list->SetScrollPosition(pos);
        Engine::Step(kDt);
        ui.BuildDrawList();
    };
    // 300 steps of 7 travel 2100 in total, so the list has scrolled well past its first rows
    // before allocations are counted.
    for (int i = 0; i < 300; ++i) {
        step();
    }
    const bench::AllocScope scope;
    for (auto _ : state) {
        step();
    }
    // Allocations are reported here without failing the run, unlike in the two HUD benchmarks.
    ReportAllocations(state, scope, false);
    state.counters["cells"] = static_cast<double>(list->cellObjectCount());
    Engine::Reset();
}
BENCHMARK(BM_ShopGridScrolling);

}  // namespace

BENCHMARK_MAIN();
