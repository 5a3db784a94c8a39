// A tuning table fills each field from its key when the file holds a value of the row's kind, and keeps the
// row's default otherwise; it tells the range check where each value sits and what it may be.
#include "game/core/TuningTable.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// The constructor is only declared here: the table below needs the complete type for its member
// pointers, and the constructor's body needs the table.
struct Fan {
    Fan();
    float reach;
    int rays;
    engine::Vec3 offset;
};

// clang-format off
inline constexpr auto kFan = game::MakeTuningTable<Fan>("patrols.*.fan", {
    {"reach",  &Fan::reach,  4.0f,                  0.1, 50},
    {"rays",   &Fan::rays,   20,                    2, 200},
    {"offset", &Fan::offset, engine::Vec3(0, 1, 2), -10, 10},
});
// clang-format on

Fan::Fan() {
    // The fields have no initializers of their own, so a row missing from the table would leave
    // its field unset.
    kFan.SetDefaults(*this);
}

TEST(TuningTable, AValueOfTheRowsKindFillsItsFieldAndAnythingElseKeepsTheDefault) {
    // Each row expects all three fields, so a bad value must also leave its neighbours alone. 6.0
    // counts as whole and reads as 6, while 2.5 and 1e300, too big for an int, keep 20. One wrong
    // element rejects the whole vector, and "Reach" does not match "reach".
    struct Row {
        const char* file;
        float reach;
        int rays;
        engine::Vec3 offset;
    } rows[] = {
        {R"({})", 4.0f, 20, {0, 1, 2}},
        {R"({"reach": 2.5, "rays": 7, "offset": [1, -2, 3.5]})", 2.5f, 7, {1, -2, 3.5f}},
        {R"({"reach": 3})", 3.0f, 20, {0, 1, 2}},
        {R"({"rays": 6.0})", 4.0f, 6, {0, 1, 2}},
        {R"({"rays": 2.5})", 4.0f, 20, {0, 1, 2}},
        {R"({"rays": 1e300})", 4.0f, 20, {0, 1, 2}},
        {R"({"reach": "far", "rays": true, "offset": 5})", 4.0f, 20, {0, 1, 2}},
        {R"({"offset": [1, 2]})", 4.0f, 20, {0, 1, 2}},
        {R"({"offset": [1, "2", 3]})", 4.0f, 20, {0, 1, 2}},
        {R"({"Reach": 9, "other": 1})", 4.0f, 20, {0, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // Read takes the fan's own object, so the keys stand here without the "patrols.*.fan"
        // prefix.
        const Fan fan = kFan.Read(nlohmann::json::parse(row.file));
        EXPECT_FLOAT_EQ(fan.reach, row.reach);
        EXPECT_EQ(fan.rays, row.rays);
        EXPECT_EQ(fan.offset, row.offset);
    }
}

TEST(TuningTable, AValueMadeWithoutTheFileHoldsTheDefaults) {
    const Fan fan;
    EXPECT_FLOAT_EQ(fan.reach, 4.0f);
    EXPECT_EQ(fan.rays, 20);
    EXPECT_EQ(fan.offset, engine::Vec3(0, 1, 2));
}

TEST(TuningTable, ItsKeysSayWhereEachValueSitsItsKindAndItsRange) {
    const std::vector<game::TuningKey> keys = kFan.Keys();
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].path, "patrols.*.fan.reach");
    EXPECT_EQ(keys[0].kind, game::TuningKey::Kind::Number);
    // Exact only because the bound is kept as a double: 0.1f widened would differ from 0.1.
    EXPECT_EQ(keys[0].lo, 0.1);
    EXPECT_EQ(keys[0].hi, 50);
    EXPECT_EQ(keys[1].path, "patrols.*.fan.rays");
    EXPECT_EQ(keys[1].kind, game::TuningKey::Kind::Whole);
    EXPECT_EQ(keys[2].path, "patrols.*.fan.offset");
    EXPECT_EQ(keys[2].kind, game::TuningKey::Kind::Vector);
    EXPECT_EQ(keys[2].lo, -10);
}

}  // namespace
