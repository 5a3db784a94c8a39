// The character catalogue: the shipped file meets what the game relies on, and the reader's rules.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ProfileHarness.h"
#include "game/profile/GameData.h"

namespace {

using game::BigNumber;
using game::GameData;

class GameDataTest : public testutil::GameTest {
  protected:
    // A catalogue read from the given text instead of the shipped file.
    GameData& Catalogue(const std::string& text) {
        engine::GameObject* object = engine::GameObject::Create("Data");
        // The object must be inactive before the component is added. On an active one the
        // component would wake at once and load before its text had been replaced.
        object->SetActive(false);
        GameData* data = object->AddComponent<GameData>();
        data->m_DataText[0].text = text;
        object->SetActive(true);  // wakes: loads
        return *data;
    }
};

TEST_F(GameDataTest, TheShippedCatalogueHasThirteenCharactersTheGameCanRelyOn) {
    const GameData& data = *GameData::Instance();
    const auto& entries = data.GetCharacterDataConfig();
    // Together with the loop below, which finds every id from 1 to the count, an equal size proves
    // that there are no gaps and no extra entries.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(game::kCharacterTypeCount));
    std::set<std::string> names;
    int video = 0;
    int gold = 0;
    for (int id = 1; id <= game::kCharacterTypeCount; ++id) {
        const game::CharacterDataConfig* entry = data.GetCharacterDataConfig(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->m_Id, id);
        EXPECT_FALSE(entry->m_Name.empty()) << id;
        // A set drops repeats, so its size falls below the number of entries if two characters
        // share a name.
        names.insert(entry->m_Name);
        EXPECT_GT(entry->m_RunSpeed, 0.0f) << id;
        EXPECT_TRUE(entry->m_AdsCheck == 0 || entry->m_AdsCheck == 1) << id;
        // A character is unlocked either by watching videos or with gold. For the video kind the
        // number to watch must lie between 3 and 5.
        if (entry->CheckAds()) {
            ++video;
            EXPECT_GE(entry->m_AdsNumber, 3) << id;
            EXPECT_LE(entry->m_AdsNumber, 5) << id;
        } else {
            ++gold;
        }
    }
    EXPECT_EQ(names.size(), entries.size()) << "names repeat";
    EXPECT_GT(video, 0);
    EXPECT_GT(gold, 2);
    // The starting character, and the one the shop tutorial leads a player with 500 gold to buy.
    EXPECT_FALSE(data.GetCharacterDataConfig(game::CharacterType::BLUEBOY)->CheckAds());
    const game::CharacterDataConfig* second = data.GetCharacterDataConfig(game::CharacterType::STREETBOY);
    EXPECT_FALSE(second->CheckAds());
    // Amounts are held as a value and a power of a thousand: 1500 is v 1.5 with m 1, while 500
    // stays v 500 with m 0. Both sides must be in that form for the comparison to hold.
    EXPECT_TRUE(BigNumber(500).Normalize() >= second->m_Price);
    EXPECT_GT(second->m_Price.v, 0);
    // A silent log shows that the shipped text was read without a complaint.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(GameDataTest, AbsentKeysTakeTheirDefaults) {
    // The speed and both ads fields are left out and must come back as zero, which makes the
    // character one bought with gold. The ID and the price are given as strings and still read as
    // numbers.
    GameData& data = Catalogue(R"([{"ID":"2","Name":"X","Price":"500"}])");
    const game::CharacterDataConfig* entry = data.GetCharacterDataConfig(2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Name, "X");
    EXPECT_EQ(entry->m_RunSpeed, 0.0f);
    EXPECT_EQ(entry->m_Price.v, 500);
    EXPECT_EQ(entry->m_Price.m, 0);
    EXPECT_FALSE(entry->CheckAds());
    EXPECT_EQ(entry->m_AdsNumber, 0);
}

TEST_F(GameDataTest, ValuesAreReadAsTheirTextWhetherStringsOrNumbers) {
    // The rows mix strings and numbers for the same fields. They also hold a key the reader does
    // not know, "Colour", which is passed over, and a null, which counts as absent like an empty
    // text.
    GameData& data = Catalogue(
        R"([{"ID":1,"Name":"A","RunSpeed":"5.5","Price":1500,"AdsCheck":"0"},
            {"ID":"2","RunSpeed":4,"Price":"2.5M","AdsCheck":1,"AdsNumber":"3","Colour":"red"},
            {"ID":3,"Name":"","RunSpeed":"","Price":"","AdsNumber":null}])");
    ASSERT_EQ(data.GetCharacterDataConfig().size(), 3u);
    const game::CharacterDataConfig* a = data.GetCharacterDataConfig(1);
    EXPECT_EQ(a->m_RunSpeed, 5.5f);
    // 1500 is normalised on reading to 1.5 thousands, which prints as "1.5K".
    EXPECT_EQ(a->m_Price.v, 1.5);
    EXPECT_EQ(a->m_Price.m, 1);
    EXPECT_EQ(a->m_Price.ToString(), "1.5K");
    const game::CharacterDataConfig* b = data.GetCharacterDataConfig(2);
    EXPECT_EQ(b->m_RunSpeed, 4.0f);
    EXPECT_EQ(b->m_Price.ToString(), "2.5M");
    EXPECT_TRUE(b->CheckAds());
    EXPECT_EQ(b->m_AdsNumber, 3);
    // Empty texts are absent keys.
    const game::CharacterDataConfig* c = data.GetCharacterDataConfig(3);
    EXPECT_EQ(c->m_Name, "");
    EXPECT_EQ(c->m_RunSpeed, 0.0f);
    EXPECT_EQ(c->m_Price.v, 0);
    EXPECT_EQ(c->m_AdsNumber, 0);
}

TEST_F(GameDataTest, AnObjectOfEntriesIsReadInMemberOrder) {
    GameData& data = Catalogue(R"({"zeta":{"ID":2,"Name":"First"},"alpha":{"ID":1,"Name":"Second"}})");
    ASSERT_EQ(data.GetCharacterDataConfig().size(), 2u);
    // Entries are found by their ID. The member names "zeta" and "alpha" play no part in the
    // lookup.
    EXPECT_EQ(data.GetCharacterDataConfig(2)->m_Name, "First");
    // Member order, not name order: "zeta" is entry 0, so the repeat is found at "alpha", entry 1.
    Catalogue(R"({"zeta":{"ID":1,"Name":"First"},"alpha":{"ID":1,"Name":"Second"}})");
    EXPECT_EQ(log_.Count("entry 1 (ID \"1\")"), 1);
}

struct BadElement {
    const char* what;
    // JSON text put into the array as it stands, so it may be something other than an object.
    const char* element;
    const char* field;  // what the refusal must name
};

class GameDataBadElementTest : public GameDataTest, public ::testing::WithParamInterface<BadElement> {};

// A catalogue cut short would look like characters that no longer exist: one bad entry refuses it all, and
// the log names the entry and its field.
TEST_P(GameDataBadElementTest, RefusesTheWholeCatalogueNamingTheEntryAndItsField) {
    // The bad element sits at index 2, counted from 0, between good ones. Its place gives the
    // "entry 2" in the log, and the ID 1 before it is what the repeated-ID case collides with.
    GameData& data = Catalogue(std::string(R"([{"ID":1,"Name":"A"},{"ID":2,"Name":"B"},)") +
                               GetParam().element + R"(,{"ID":4,"Name":"D"}])");
    EXPECT_TRUE(data.GetCharacterDataConfig().empty());
    // IsWhole lets a caller tell a refused catalogue from one that was read in full.
    EXPECT_FALSE(data.IsWhole());
    // This must be an ASSERT: the next line calls back() on the log lines, which is undefined if
    // there are none.
    ASSERT_EQ(log_.Count("Catalogue: entry 2"), 1);
    EXPECT_EQ(log_.Count(GetParam().field), 1) << log_.Lines().back();
    EXPECT_EQ(log_.Count("the character catalogue is refused"), 1);
}

// The third text of each row is searched for inside the log line, so it can be just a fragment.
// Numbers are quoted as text too: 3.5 is reported as "3.5". "1e308K" is well formed and is refused
// for its size.
INSTANTIATE_TEST_SUITE_P(
    Elements, GameDataBadElementTest,
    ::testing::Values(BadElement{"NoId", R"({"Name":"C"})", R"(no "ID")"},
                      BadElement{"IdNotANumber", R"({"ID":"three"})",
                                 R"("ID" is not a whole number ("three"))"},
                      BadElement{"IdFraction", R"({"ID":3.5})", R"("ID" is not a whole number ("3.5"))"},
                      BadElement{"RepeatedId", R"({"ID":1})", R"("ID" 1 is repeated)"},
                      BadElement{"SpeedNotANumber", R"({"ID":3,"RunSpeed":"fast"})",
                                 R"(entry 2 (ID "3"): "RunSpeed" is not a number ("fast"))"},
                      BadElement{"PriceNotAnAmount", R"({"ID":3,"Price":"a lot"})",
                                 R"("Price" is not an amount of gold ("a lot"))"},
                      BadElement{"PriceBeyondTheLastSuffix", R"({"ID":3,"Price":"1e308K"})",
                                 R"("Price" is not an amount of gold ("1e308K"))"},
                      BadElement{"AdsCheckNotANumber", R"({"ID":3,"AdsCheck":"yes"})",
                                 R"("AdsCheck" is not a whole number ("yes"))"},
                      BadElement{"AdsNumberList", R"({"ID":3,"AdsNumber":[3]})", R"("AdsNumber")"},
                      BadElement{"NotAnObject", R"("C")", "not an object"}),
    [](const ::testing::TestParamInfo<BadElement>& info) { return std::string(info.param.what); });

TEST_F(GameDataTest, ATextThatIsNotACatalogueLeavesItEmpty) {
    // In turn: no JSON at all, valid JSON of the wrong kind, an empty text, and an array cut
    // short. Each must give one log line and an empty catalogue, not a crash.
    for (const char* text : {"not json", "42", "", "[1"}) {
        // The log gathers lines across the turns, so it is cleared for the count of one to hold
        // each time.
        log_.Clear();
        GameData& data = Catalogue(text);
        EXPECT_TRUE(data.GetCharacterDataConfig().empty()) << text;
        EXPECT_FALSE(data.IsWhole());
        EXPECT_EQ(log_.Count("Catalogue: "), 1) << text;
        // A lookup in an empty catalogue gives null, so callers must check the pointer.
        EXPECT_EQ(data.GetCharacterDataConfig(1), nullptr);
    }
}

TEST_F(GameDataTest, ReloadingReplacesTheEntries) {
    GameData& data = Catalogue(R"([{"ID":1},{"ID":2}])");
    data.m_DataText[0].text = R"([{"ID":5}])";
    // Changing the text has no effect until this call. Loading then starts from an empty list: one
    // entry remains, not three.
    data.LoadCharacterConfig();
    ASSERT_EQ(data.GetCharacterDataConfig().size(), 1u);
    EXPECT_NE(data.GetCharacterDataConfig(5), nullptr);
    // The cast makes a data type other than the catalogue's own. Asking for its text gives an
    // empty optional rather than reading past the texts held.
    EXPECT_FALSE(data.GetDataAssets(static_cast<GameData::GameDataType>(1)).has_value());
}

}  // namespace
