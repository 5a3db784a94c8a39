// The recycling scroll list: asks the count, configures only what is in view, reuses cells, drags, coasts.
#include <algorithm>
#include <set>

#include "UiFixture.h"

namespace uitest {
namespace {

// Records each call so the tests can check which items were configured, in what order and on which
// cell object. Renaming the cell after its item lets a click tell which item it hit.
struct Cards : ScrollListDataSource {
    int count = 13;
    int countAsked = 0;
    std::vector<std::pair<GameObject*, int>> configured;
    int GetItemCount() override {
        ++countAsked;
        return count;
    }
    void SetCell(GameObject& cell, int index) override {
        configured.emplace_back(&cell, index);
        cell.SetName("Card " + std::to_string(index));
    }
    std::vector<int> Indices() const {
        std::vector<int> out;
        for (const auto& c : configured) {
            out.push_back(c.second);
        }
        return out;
    }
};

// Builds a three-column list in a 1000 x 900 viewport. SetUp steps no frame, yet the first test
// finds the cells configured, so SetDataSource itself fills the view; the template and layout are
// set before it.
class ScrollListTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* c = MakeCanvas("Shop", 0);
        GameObject* view = CreateUIObject("Viewport", &c->transform());
        PlaceAt(RectOf(*view), {540, 960}, {1000, 900});  // x 40..1040, y 510..1410
        list = view->AddComponent<ScrollList>();
        list->cellSize = {300, 400};
        list->columns = 3;
        list->spacing = {20, 20};  // row pitch 420; 13 cards = 5 rows, 2080 tall
        list->SetCellTemplate({"Card", [this](GameObject& root) {
                                   Image* bg = root.AddComponent<Image>();
                                   bg->SetColor({1, 1, 1, 1});
                                   Button* b = root.AddComponent<Button>();
                                   // The name is read when the click comes, not when the cell is
                                   // built, so a reused cell reports the item it shows now.
                                   b->AddListener([this, &root] { clicked.push_back(root.name()); });
                               }});
        list->SetDataSource(&cards);
    }

    ScrollList* list = nullptr;
    // Lives in the fixture because the list keeps calling it; TearDown resets the engine before
    // this member is destroyed.
    Cards cards;
    std::vector<std::string> clicked;
};

TEST_F(ScrollListTest, AsksTheCountAndConfiguresOnlyTheCellsInView) {
    EXPECT_GE(cards.countAsked, 1);
    // Rows 0..2 are (partly) in the 900-unit view: 9 cards, one cell object each.
    EXPECT_EQ(cards.Indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(list->cellObjectCount(), 9);
    // Five rows of 400 and four gaps of 20 make 2080; taking off the 900-unit view leaves 1180 to
    // scroll.
    EXPECT_FLOAT_EQ(list->contentHeight(), 2080);
    EXPECT_FLOAT_EQ(list->maxScroll(), 1180);
    // The grid is centred: 940 wide in 1000, so the first card's centre is 30 + 150 in from the left.
    const UIRect first = RectOf(*list->CellForIndex(0)).ScreenRect();
    EXPECT_NEAR(first.center().x, 40 + 30 + 150, 1e-3f);
    EXPECT_NEAR(first.max.y, 1410, 1e-3f);
    // Item 4 is row 1, column 1: one column pitch (320) to the right of item 0 and one row pitch
    // (420) below it.
    const UIRect fifth = RectOf(*list->CellForIndex(4)).ScreenRect();
    EXPECT_NEAR(fifth.center().x, 40 + 30 + 150 + 320, 1e-3f);
    EXPECT_NEAR(fifth.max.y, 1410 - 420, 1e-3f);
}

TEST_F(ScrollListTest, ScrollingHandsCellsThatLeaveTheViewToTheItemsComingIn) {
    std::set<GameObject*> objects;
    for (const auto& c : cards.configured) {
        objects.insert(c.first);
    }
    GameObject* firstRowCell = list->CellForIndex(0);
    cards.configured.clear();

    // The view now shows 420..1320 of the content. Row 0 ended at 400 and is gone; row 3 starts at
    // 1260 and comes in, so only items 9..11 need configuring.
    list->SetScrollPosition(420);  // rows 1..3
    EXPECT_EQ(cards.Indices(), (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(list->cellObjectCount(), 9);
    for (const auto& c : cards.configured) {
        EXPECT_TRUE(objects.count(c.first) == 1) << "a new cell object was made for item " << c.second;
    }
    EXPECT_EQ(list->CellForIndex(0), nullptr);
    // Which of the three freed cells goes to which new item is left open, so any of them will do.
    EXPECT_TRUE(list->CellForIndex(9) == firstRowCell || list->CellForIndex(10) == firstRowCell ||
                list->CellForIndex(11) == firstRowCell);

    cards.configured.clear();
    // At 1180 row 1 (420..820) has left and row 2 (840..1240) still shows. Items 6..11 keep their
    // cells and item 12 takes one of the three that row 1 freed, so a single call is expected.
    list->SetScrollPosition(5000);  // clamped to the end: rows 2..4, items 6..12
    EXPECT_FLOAT_EQ(list->scrollPosition(), 1180);
    EXPECT_EQ(list->firstVisible(), 6);
    EXPECT_EQ(list->endVisible(), 13);
    EXPECT_EQ(cards.Indices(), (std::vector<int>{12}));
    EXPECT_EQ(list->cellObjectCount(), 9);
    int active = 0;
    for (GameObject* o : objects) {
        active += o->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(active, 7);  // the two spare cells wait inactive

    list->SetScrollPosition(-10);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
    EXPECT_NE(list->CellForIndex(0), nullptr);
}

TEST_F(ScrollListTest, DraggingScrollsWithTheFingerAndStopsAtTheEnds) {
    Down({540, 700});
    Move({540, 760});
    Move({540, 900});
    EXPECT_NEAR(list->scrollPosition(), 200, 1e-3f);
    EXPECT_TRUE(list->isDragging());
    Move({540, 5000});
    EXPECT_FLOAT_EQ(list->scrollPosition(), 1180);
    // Finger travel past the end is not owed back: the return counts from the clamped position,
    // 1180 - 100 = 1080.
    Move({540, 4900});
    EXPECT_NEAR(list->scrollPosition(), 1080, 1e-3f);
    EXPECT_LT(list->velocity(), 0);  // turned back: the speed follows the new direction at once
    for (int i = 0; i < 8; ++i) {
        Idle();  // held still before lifting: no coasting
    }
    Up({540, 4900});
    Idle();
    EXPECT_NEAR(list->scrollPosition(), 1080, 1e-3f);
}

TEST_F(ScrollListTest, AFlickCoastsAndSlowsDownWithoutPassingTheEnd) {
    Down({540, 600});
    Move({540, 640});
    Move({540, 680});
    Move({540, 720});
    Up({540, 720});
    const float released = list->scrollPosition();
    const float speed = list->velocity();
    EXPECT_GT(speed, 1000);  // 40 units a frame at 60 frames a second
    float last = released;
    float lastSpeed = speed;
    for (int i = 0; i < 30; ++i) {
        Idle();
        EXPECT_GE(list->scrollPosition(), last);
        EXPECT_LE(list->velocity(), lastSpeed);
        last = list->scrollPosition();
        lastSpeed = list->velocity();
    }
    EXPECT_GT(last, released + 100);
    // The cap of 600 frames, ten seconds, keeps a list that never stops from hanging the test. The
    // speed has to become exactly zero, not just small.
    for (int i = 0; i < 600 && list->velocity() != 0; ++i) {
        Idle();
    }
    EXPECT_EQ(list->velocity(), 0);
    EXPECT_LE(list->scrollPosition(), list->maxScroll());
    // A touch catches a coasting list.
    list->SetScrollPosition(0);
    Down({540, 600});
    Move({540, 700});
    Move({540, 800});
    Up({540, 800});
    // Without speed here, the check that a touch stops the list would prove nothing.
    ASSERT_GT(list->velocity(), 0);
    Down({540, 800});  // lands on a card
    const float caught = list->scrollPosition();
    Idle();
    EXPECT_EQ(list->scrollPosition(), caught);
    Up({540, 800});
    EXPECT_TRUE(clicked.empty());  // stopping the list is not a tap on the card
}

TEST_F(ScrollListTest, ATapOnACardClicksItAndADragFromACardScrollsInstead) {
    const Vec2 card0 = RectOf(*list->CellForIndex(0)).ScreenRect().center();
    Tap(card0);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Card 0"}));

    Down(card0);
    auto* button = list->CellForIndex(0)->GetComponent<Button>();
    EXPECT_TRUE(button->isPressed());
    Move(card0 + Vec2(0, 5));  // a little wobble keeps the press
    EXPECT_TRUE(button->isPressed());
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
    // Once the move counts as a drag the button loses its press, so lifting clicks nothing. At 150
    // row 0, which is 400 tall, is still in view, so the button pointer still belongs to card 0.
    Move(card0 + Vec2(0, 150));
    EXPECT_FALSE(button->isPressed());
    EXPECT_NEAR(list->scrollPosition(), 150, 1e-3f);  // the whole way from the press
    Up(card0 + Vec2(0, 150));
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(ScrollListTest, ReloadFollowsANewCountAndAGoneSource) {
    list->SetScrollPosition(1180);
    cards.count = 4;
    cards.configured.clear();
    // Four cards make two rows, 820 tall, which fit in the 900-unit view, so the old position of
    // 1180 has to fall back to 0.
    list->ReloadData();
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0);
    EXPECT_EQ(cards.Indices(), (std::vector<int>{0, 1, 2, 3}));
    int active = 0;
    for (int i = 0; i < list->content()->transform().childCount(); ++i) {
        active += list->content()->transform().GetChild(i)->gameObject().activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(active, 4);

    // A source that is a component and has been destroyed counts as empty.
    struct SourceComponent : Component, ScrollListDataSource {
        int GetItemCount() override { return 3; }
        void SetCell(GameObject&, int) override {}
    };
    auto* src = GameObject::Create("Outfit")->AddComponent<SourceComponent>();
    list->SetDataSource(src);
    EXPECT_EQ(list->itemCount(), 3);
    // From here src dangles and the test no longer touches it; ReloadData has to find out that the
    // source is gone before asking it for a count.
    DestroyImmediate(&src->gameObject());
    list->ReloadData();
    EXPECT_EQ(list->itemCount(), 0);
    EXPECT_EQ(list->firstVisible(), list->endVisible());
}

}  // namespace
}  // namespace uitest
