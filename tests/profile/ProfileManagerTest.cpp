// The player profile: the new player's stored text, loading and its repairs, ownership, the moments that
// save, the level cap and the order of the EQUIP_CHAR handlers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProfileHarness.h"
#include "engine/runtime/Contract.h"
#include "engine/runtime/Runtime.h"
#include "game/core/ConfigKeys.h"
#include "game/core/EventManager.h"
#include "game/core/EventManagerWithParam.h"
#include "game/profile/GameData.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/ProfileBoot.h"
#include "game/profile/ProfileManager.h"

namespace {

using game::BigNumber;
using game::CharacterType;
using game::ConfigKeys;
using game::GameData;
using game::PlayerProfile;
using game::ProfileManager;

// What a first start stores, with the shipped catalogue's character 1.
constexpr const char* kNewPlayerText =
    R"({"ic_Gold":"600","m_Level":1,"m_SelectedCharacter":1,"m_CharacterData":[{"m_Cid":1,"m_Name":"Sneaky Fox","m_RunSpeed":5,"m_AdsNumber":0}]})";

// GameTest opens an empty store in a temporary folder, and nothing is loaded until a test calls
// Boot. A stored profile or an edited catalogue therefore has to be put in place before Boot,
// which reads both.
class ProfileTest : public testutil::GameTest {
  protected:
    // The boot scene's part in the profile: the root, then the catalogue and the manager.
    void Boot() {
        CreateRoot();
        game::CreateProfileManagers();
    }
    // Reads the value the open store holds now, whether or not it was saved to disk. The marker
    // checks below depend on this, since they set a text without saving it.
    std::string Stored() { return Store().GetString(ConfigKeys::SuperFetch); }
    // The unreadable profiles kept, oldest first.
    std::vector<std::string> KeptCorrupt() {
        // The texts come in the order KeysWithPrefix gives the keys. Each key carries the moment
        // it was made, so key order is also age order.
        std::vector<std::string> texts;
        for (const std::string& key : Store().KeysWithPrefix(ConfigKeys::SuperFetchCorrupt)) {
            texts.push_back(Store().GetString(key));
        }
        return texts;
    }
    // The shipped catalogue with one text replaced, as a careless edit leaves it.
    void EditCatalogue(const std::string& from, const std::string& to) {
        // The shipped file is only read; the edited copy goes into the test's own folder. Only the
        // first match of the text is replaced, so it must be long enough to pick out one entry.
        std::string text = testutil::ReadFile(std::string(LURKABOUT_TEST_ASSETS) + "/data/characters.json");
        const std::size_t at = text.find(from);
        // A fatal assertion in a helper returns from the helper alone. The calling test goes on
        // with the asset root unchanged, so the failure printed here is the one to look at first.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::filesystem::create_directories(dir_ / "assets/data");
        testutil::WriteFile(dir_ / "assets/data/characters.json", text);
        engine::Resources::SetAssetRoot(dir_ / "assets");
    }
    // Restart sets no asset root itself, so a test that edited the catalogue calls this before its
    // next Boot.
    void ShippedCatalogue() { engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS); }
    // Saving here leaves the store clean, so a later IsDirty tells whether loading changed
    // anything.
    void StoreProfile(const std::string& text) {
        Store().SetString(ConfigKeys::SuperFetch, text);
        Store().Save();
    }
};

// ---- First start

TEST_F(ProfileTest, NewPlayerIsStoredAsTheExactCompactText) {
    Boot();
    // Compares the whole text, so field order, the lack of spaces, the gold held as text and a
    // speed written as 5 rather than 5.0 are all fixed here.
    EXPECT_EQ(Stored(), kNewPlayerText);

    // The same text built from whatever the catalogue says character 1 is.
    const game::CharacterDataConfig* first =
        GameData::Instance()->GetCharacterDataConfig(CharacterType::BLUEBOY);
    ASSERT_NE(first, nullptr);
    char speed[32];
    // Seven significant digits hide the float's rounding error: 5.2f is about 5.1999998 as a
    // double, yet prints as 5.2. Trailing zeros go too, so 5.0f prints as 5.
    std::snprintf(speed, sizeof speed, "%.7g", static_cast<double>(first->m_RunSpeed));
    EXPECT_EQ(
        Stored(),
        R"({"ic_Gold":"600","m_Level":1,"m_SelectedCharacter":1,"m_CharacterData":[{"m_Cid":1,"m_Name":")" +
            first->m_Name + R"(","m_RunSpeed":)" + speed + R"(,"m_AdsNumber":0}]})");
}

TEST_F(ProfileTest, NewPlayerStartsWithSixHundredGoldLevelOneAndTheFirstCharacter) {
    Boot();
    EXPECT_EQ(ProfileManager::GetGold(), "600");
    EXPECT_EQ(ProfileManager::GetLevel(), 1);
    EXPECT_EQ(ProfileManager::GetLevel2(), "1");
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 1);
    ASSERT_EQ(ProfileManager::MyProfile().m_CharacterData.size(), 1u);
    EXPECT_EQ(ProfileManager::GetCharacterProfileData(1)->m_AdsNumber, 0);
    EXPECT_TRUE(ProfileManager::IsOwned(1));
    EXPECT_EQ(Store().GetInt(ConfigKeys::rateUs), 1);
    EXPECT_TRUE(log_.Contains("Create Or Load Data"));
    EXPECT_TRUE(log_.Contains("Load Data"));
}

// Quitting saves from memory, so the second start reads what the manager wrote back, not only what
// the first start stored. Equal text shows that neither the quit nor the second start added gold
// or changed a field.
TEST_F(ProfileTest, QuittingAfterTheFirstStartKeepsTheSameGoldNextTime) {
    Boot();
    Restart();
    Boot();
    EXPECT_EQ(ProfileManager::GetGold(), "600");
    EXPECT_EQ(Stored(), kNewPlayerText);
}

TEST_F(ProfileTest, LoadingAStoredProfileDoesNotSave) {
    // Both records differ from the catalogue on purpose: character 1 has an old name, character 2
    // has no name and a speed of 2.5. The refreshed values asserted below can then only come from
    // the catalogue.
    StoreProfile(
        R"({"ic_Gold":"1.834K","m_Level":7,"m_SelectedCharacter":2,"m_CharacterData":[{"m_Cid":1,"m_Name":"Old","m_RunSpeed":3,"m_AdsNumber":0},{"m_Cid":2,"m_Name":null,"m_RunSpeed":2.5,"m_AdsNumber":0}]})");
    const std::string before = Stored();
    Boot();
    // The refresh happens in memory alone. The store still holds the name "Old" and the speed 2.5
    // after loading, and it has nothing waiting to be written.
    EXPECT_EQ(Stored(), before);
    EXPECT_FALSE(Store().IsDirty());
    EXPECT_EQ(ProfileManager::GetGold(), "1.834K");
    // The gold is held twice, as the text in the profile and as the manager's amount, and loading
    // has to make the two agree.
    EXPECT_EQ(ProfileManager::Instance()->m_Gold.ToString(), "1.834K");
    EXPECT_EQ(ProfileManager::GetLevel(), 7);
    EXPECT_EQ(ProfileManager::GetSelectedChar(), 2);
    // Records are refreshed from the catalogue as they load.
    EXPECT_EQ(*ProfileManager::GetCharacterProfileData(1)->m_Name, "Sneaky Fox");
    EXPECT_EQ(*ProfileManager::GetCharacterProfileData(2)->m_Name, "Street Ninja");
    EXPECT_FLOAT_EQ(ProfileManager::GetCharacterProfileData(2)->m_RunSpeed, 5.2f);
}

// ---- Damaged store

struct Damaged {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits.
    const char* what;
    // A std::string and not a C string, because the EmbeddedNul case holds a zero byte in the
    // middle and a C string would end there.
    std::string text;
};

// ProfileTest already derives from the GoogleTest base class, so only the parameter interface is
// added. Every text in the list runs through the full fixture with its own store.
class DamagedProfileTest : public ProfileTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedProfileTest, IsKeptAsideAndANewPlayerStarts) {
    const std::string damaged = GetParam().text;
    StoreProfile(damaged);
    Boot();

    // Exactly one copy is kept and it equals the damaged text byte for byte; nothing is trimmed or
    // rewritten on the way.
    EXPECT_EQ(KeptCorrupt(), std::vector<std::string>{damaged});
    EXPECT_EQ(Stored(), kNewPlayerText);
    EXPECT_EQ(ProfileManager::GetGold(), "600");
    EXPECT_EQ(ProfileManager::GetLevel(), 1);
    EXPECT_EQ(log_.Count("the stored profile cannot be read"), 1);

    // The next start reads the new player; the damaged text is still there for recovery.
    Restart();
    // The main key now holds a readable new player, so this start sets nothing more aside and the
    // list of kept texts stays at one.
    Boot();
    EXPECT_EQ(ProfileManager::GetGold(), "600");
    EXPECT_EQ(KeptCorrupt(), std::vector<std::string>{damaged});
}

// The cases are texts that are not JSON, JSON that is not an object, fields of the wrong type, and
// numbers their field cannot hold, such as 99999999999 for an int or 1e300 for a float. One bad
// field refuses the whole text: GoldNegative has a readable level 7, yet the player starts at
// level 1. The deep nesting sits under an unknown name, so even a value that would be skipped can
// make a text unreadable.
INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedProfileTest,
    ::testing::Values(
        Damaged{"NotJson", "this is not json"}, Damaged{"CutShort", R"({"ic_Gold":"600","m_Le)"},
        Damaged{"TrailingGarbage", R"({"ic_Gold":"600"}})"}, Damaged{"List", "[1,2,3]"},
        Damaged{"Number", "42"}, Damaged{"Text", R"("SuperFetch")"}, Damaged{"Null", "null"},
        Damaged{"GoldNotText", R"({"ic_Gold":600})"}, Damaged{"GoldNotAmount", R"({"ic_Gold":"lots"})"},
        Damaged{"GoldNan", R"({"ic_Gold":"nan"})"}, Damaged{"GoldEmpty", R"({"ic_Gold":""})"},
        Damaged{"GoldNull", R"({"ic_Gold":null})"}, Damaged{"LevelText", R"({"m_Level":"3"})"},
        Damaged{"LevelFraction", R"({"m_Level":1.5})"}, Damaged{"LevelHuge", R"({"m_Level":99999999999})"},
        Damaged{"SelectionBool", R"({"m_SelectedCharacter":true})"},
        Damaged{"RecordsNotList", R"({"m_CharacterData":{"m_Cid":1}})"},
        Damaged{"RecordNotObject", R"({"m_CharacterData":[1]})"},
        Damaged{"RecordIdText", R"({"m_CharacterData":[{"m_Cid":"one"}]})"},
        Damaged{"RecordNameNumber", R"({"m_CharacterData":[{"m_Cid":1,"m_Name":5}]})"},
        Damaged{"RecordSpeedText", R"({"m_CharacterData":[{"m_Cid":1,"m_RunSpeed":"fast"}]})"},
        Damaged{"RecordVideosFraction", R"({"m_CharacterData":[{"m_Cid":1,"m_AdsNumber":0.5}]})"},
        Damaged{"EmbeddedNul", std::string("{\"ic_Gold\":\"6\0\"}", 16)},
        Damaged{"GoldNegative", R"({"ic_Gold":"-5","m_Level":7})"},
        Damaged{"GoldNegativeLarge", R"({"ic_Gold":"-1.5K","m_Level":7})"},
        Damaged{"RecordSpeedPastAFloat", R"({"m_CharacterData":[{"m_Cid":1,"m_RunSpeed":1e300}]})"},
        Damaged{"LevelPastAnInt", R"({"m_Level":1e30})"},
        Damaged{"NestedTooDeep", R"({"m_Level":3,"x":)" + std::string(20000, '[') + std::string(20000, ']') + "}"}),
    [](const ::testing::TestParamInfo<Damaged>& info) { return std::string(info.param.what); });

// Each unreadable profile is kept, not only the last: the player may have lost progress twice.
TEST_F(ProfileTest, EachUnreadableProfileIsKeptUnderItsMomentAndOnlyTheOldestBeyondAFewAreForgotten) {
    // The clock moves an hour after rounds 1, 3 and 5, counting from 0. Rounds 0 and 1 share
    // 09:30, 2 and 3 share 10:30, 4 and 5 share 11:30, and 6 stands alone at 12:30. Keys made in
    // the same second must therefore stay distinct and keep their order.
    std::vector<std::string> damaged;
    for (int i = 0; i < 7; ++i) {
        damaged.push_back("damaged number " + std::to_string(i));
        StoreProfile(damaged.back());
        Boot();
        // Quitting leaves a good new player in the store, which the next round overwrites with its
        // own damaged text.
        Restart();
        // Two in the same second as well as far apart.
        clock_.Advance(i % 2 == 0 ? 0 : 3600);
    }
    // There must be at least kKeptCorrupt rounds, or this iterator would point before the start of
    // the vector.
    const std::vector<std::string> newest(damaged.end() - ProfileManager::kKeptCorrupt, damaged.end());
    EXPECT_EQ(KeptCorrupt(), newest);
    const std::vector<std::string> keys = Store().KeysWithPrefix(ConfigKeys::SuperFetchCorrupt);
    EXPECT_EQ(keys.front().rfind("SuperFetch.corrupt.2025030", 0), 0u) << keys.front();
    // With five texts kept, the sixth and seventh rounds each push out one. This count is written
    // by hand while the list above follows kKeptCorrupt, so a change to the limit or to the number
    // of rounds changes it too.
    EXPECT_EQ(log_.Count("forgot the oldest"), 2);
}

// A careless edit of the catalogue must not cost the player a character: the broken catalogue is refused
// as a whole, the profile is left as it was, and the next start with the good catalogue has everything.
TEST_F(ProfileTest, ABrokenCatalogueIsRefusedAndTheProfileKeepsEveryCharacter) {
    // Character 9 is the selected one and has 2 videos, and character 5 is the one whose entry
    // gets broken. Losing either a record or the selection would show.
    const std::string owned =
        R"({"ic_Gold":"50","m_Level":3,"m_SelectedCharacter":9,"m_CharacterData":[{"m_Cid":1,"m_Name":"Sneaky Fox","m_RunSpeed":5,"m_AdsNumber":0},{"m_Cid":5,"m_Name":"Blaze Runner","m_RunSpeed":5.4,"m_AdsNumber":0},{"m_Cid":9,"m_Name":"x","m_RunSpeed":5,"m_AdsNumber":2}]})";
    StoreProfile(owned);
    // The price is part of the pattern because character 4 also runs at 5.4, so the speed alone
    // would not single out character 5. Only the quotes around the new value make the entry wrong.
    EditCatalogue(R"("RunSpeed": 5.4, "Price": "2000")", R"("RunSpeed": "fast", "Price": "2000")");
    Boot();
    EXPECT_TRUE(log_.Contains(R"(entry 4 (ID "5"): "RunSpeed" is not a number ("fast"))"));
    // With the catalogue refused there is nothing to judge records by, so all three stay, unlike
    // the case of a whole catalogue that merely lacks a character.
    EXPECT_EQ(ProfileManager::MyProfile().m_CharacterData.size(), 3u);
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 9);
    // Saving while the catalogue is refused is the risky moment: a record dropped in memory would
    // now be gone from the store as well.
    ProfileManager::Instance()->SaveData();
    Restart();

    ShippedCatalogue();
    Boot();
    EXPECT_EQ(ProfileManager::MyProfile().m_CharacterData.size(), 3u);
    EXPECT_TRUE(ProfileManager::IsOwned(5));
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 9);
}

// A whole catalogue without a character moves its record aside; a later catalogue with it brings it back.
TEST_F(ProfileTest, RecordsOfCharactersAWholeCatalogueLacksAreKeptAsideAndComeBack) {
    StoreProfile(
        R"({"ic_Gold":"50","m_Level":3,"m_SelectedCharacter":1,"m_CharacterData":[{"m_Cid":1,"m_Name":"a","m_RunSpeed":1,"m_AdsNumber":0},{"m_Cid":13,"m_Name":"b","m_RunSpeed":1,"m_AdsNumber":2}]})");
    // Renumbering 13 to 113 leaves a catalogue that is still valid, only without a character 13.
    // The leading comma and line break tie the match to the start of an entry.
    EditCatalogue(R"(,
  {"ID": 13,)", R"(,
  {"ID": 113,)");
    Boot();
    // Records are set aside only under a whole catalogue, so this must hold for the checks that
    // follow to mean anything.
    ASSERT_TRUE(GameData::Instance()->IsWhole());
    EXPECT_EQ(ProfileManager::GetCharacterProfileData(13), nullptr);
    EXPECT_NE(Store().GetString(ConfigKeys::SuperFetchDropped).find(R"("m_Cid":13,)"), std::string::npos);
    // Saved at once, with where the record went, so nothing is only in memory.
    EXPECT_EQ(Stored().find(R"("m_Cid":13,)"), std::string::npos);
    Restart();

    ShippedCatalogue();
    Boot();
    ASSERT_NE(ProfileManager::GetCharacterProfileData(13), nullptr);
    // The 2 videos already watched come back with the record; a fresh record would have 0.
    EXPECT_EQ(ProfileManager::GetCharacterProfileData(13)->m_AdsNumber, 2);
    // The set-aside key goes away once its only record is back in the profile, so the record is
    // never held in both places.
    EXPECT_FALSE(Store().HasKey(ConfigKeys::SuperFetchDropped));
    EXPECT_NE(Stored().find(R"("m_Cid":13,)"), std::string::npos);
}

TEST_F(ProfileTest, RepeatedRecordsOfOneCharacterAreMergedKeepingTheMostVideos) {
    // The counts run 0, 1, 2 in turn. The first copy has 0 and so has the last, as 9999 % 3 is 0,
    // so keeping either the first or the last copy would fail the check for 2.
    std::string records = R"({"m_Cid":1,"m_Name":"a","m_RunSpeed":1,"m_AdsNumber":0})";
    for (int i = 0; i < 10000; ++i) {
        records += R"(,{"m_Cid":4,"m_Name":"d","m_RunSpeed":1,"m_AdsNumber":)" + std::to_string(i % 3) + "}";
    }
    StoreProfile(R"({"ic_Gold":"50","m_Level":3,"m_SelectedCharacter":1,"m_CharacterData":[)" + records + "]}");
    Boot();
    const PlayerProfile& profile = ProfileManager::MyProfile();
    ASSERT_EQ(profile.m_CharacterData.size(), 2u);
    EXPECT_EQ(profile.m_CharacterData[1].m_Cid, CharacterType::BUSINESSMAN);
    EXPECT_EQ(profile.m_CharacterData[1].m_AdsNumber, 2);
    // Ten thousand copies of character 4 become one, so 9999 are merged, and they share a single
    // log line.
    EXPECT_EQ(log_.Count("merged 9999 repeated character records"), 1);
    ProfileManager::Instance()->SaveData();
    // Two records fit well within 300 characters, which shows that the copies are gone from the
    // stored text and not only from memory.
    EXPECT_LT(Stored().size(), 300u);
}

// The key exists but holds an integer, so there is no profile text to read, and the start has to
// go on as for a new player.
TEST_F(ProfileTest, AStoredProfileUnderAnIntegerKeyStartsANewPlayerWithoutCrashing) {
    Store().SetInt(ConfigKeys::SuperFetch, 7);
    Boot();
    EXPECT_EQ(Stored(), kNewPlayerText);
}

// ---- Readable profiles that need a repair

TEST_F(ProfileTest, RecordsAndSelectionOfCharactersNotInTheCatalogueAreDroppedWithOneLogLine) {
    // Characters 99 and 0 are not in the catalogue, while 1 and 4 are. The selection of 99 falls
    // back to 1, and the gold, the level and the 2 videos of character 4 stay.
    StoreProfile(
        R"({"ic_Gold":"50","m_Level":3,"m_SelectedCharacter":99,"m_CharacterData":[{"m_Cid":1,"m_Name":"a","m_RunSpeed":1,"m_AdsNumber":0},{"m_Cid":99,"m_Name":"b","m_RunSpeed":1,"m_AdsNumber":0},{"m_Cid":0,"m_Name":"c","m_RunSpeed":1,"m_AdsNumber":0},{"m_Cid":4,"m_Name":"d","m_RunSpeed":1,"m_AdsNumber":2}]})");
    Boot();
    const PlayerProfile& profile = ProfileManager::MyProfile();
    ASSERT_EQ(profile.m_CharacterData.size(), 2u);
    EXPECT_EQ(profile.m_CharacterData[0].m_Cid, CharacterType::BLUEBOY);
    EXPECT_EQ(profile.m_CharacterData[1].m_Cid, CharacterType::BUSINESSMAN);
    EXPECT_EQ(profile.m_CharacterData[1].m_AdsNumber, 2);
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 1);
    EXPECT_EQ(ProfileManager::GetGold(), "50");
    // Both dropped records are named in one line, as (99, 0), however many there are.
    EXPECT_EQ(log_.Count("Profile: "), 1);
    EXPECT_TRUE(log_.Contains("(99, 0)"));
    // A text that can be read is repaired in place; only an unreadable one is kept whole under the
    // corrupt key.
    EXPECT_TRUE(KeptCorrupt().empty());

    // The repaired profile is stored at once, together with the records it set aside.
    EXPECT_EQ(Stored().find("\"m_Cid\":99"), std::string::npos);
    EXPECT_NE(Store().GetString(ConfigKeys::SuperFetchDropped).find("\"m_Cid\":99"), std::string::npos);
    EXPECT_NE(Stored().find("\"m_SelectedCharacter\":1,"), std::string::npos);
}

TEST_F(ProfileTest, AStoredLevelOutsideOneToFiftyIsBroughtIntoRange) {
    // The pairs are the stored level and the level played. They cover both sides of each limit and
    // the limits themselves: 0 becomes 1, 51 becomes 50, while 1 and 50 stay as they are.
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {-3, 1}, {51, 50}, {1000, 50}, {50, 50}, {1, 1}};
    for (const auto& [stored, played] : cases) {
        // Each pair needs a start of its own. The old manager goes before the store is emptied, so
        // nothing it might write on its way out is left for the next pair.
        engine::Engine::Reset();
        Store().DeleteAll();
        StoreProfile(R"({"ic_Gold":"0","m_Level":)" + std::to_string(stored) +
                     R"(,"m_SelectedCharacter":1,"m_CharacterData":[]})");
        Boot();
        EXPECT_EQ(ProfileManager::GetLevel(), played) << "stored " << stored;
    }
}

TEST_F(ProfileTest, AbsentFieldsKeepTheirDefaultsAndUnknownNamesAreSkipped) {
    StoreProfile(R"({"m_Level":4,"somethingNew":[1,2],"m_Gold":"999"})");
    Boot();
    // The stored name of the gold is ic_Gold, so the "999" under m_Gold is skipped as unknown. An
    // absent amount reads as 0, not as the 600 a new player gets, because this profile was
    // readable.
    EXPECT_EQ(ProfileManager::GetGold(), "0");
    EXPECT_EQ(ProfileManager::GetLevel(), 4);
    EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 1);  // 0 is no character: falls back to 1
    // No character at all: the one a new player starts with.
    ASSERT_EQ(ProfileManager::MyProfile().m_CharacterData.size(), 1u);
    EXPECT_TRUE(ProfileManager::IsOwned(1));
}

// A profile left with no records (a hand edit, a repeated key whose last copy holds only a level) plays on
// with the starting character in use, stored at once; its level and gold stay as they were.
TEST_F(ProfileTest, AProfileWithNoCharacterGetsTheStartingOneInUse) {
    for (const char* text : {R"({"m_Level":1})",
                             R"({"ic_Gold":"1.2K","m_Level":9,"m_SelectedCharacter":5,"m_CharacterData":[]})"}) {
        SCOPED_TRACE(text);
        StoreProfile(text);
        Boot();
        const PlayerProfile& profile = ProfileManager::MyProfile();
        ASSERT_EQ(profile.m_CharacterData.size(), 1u);
        EXPECT_EQ(profile.m_CharacterData[0].m_Cid, CharacterType::BLUEBOY);
        EXPECT_EQ(*profile.m_CharacterData[0].m_Name, "Sneaky Fox");
        EXPECT_EQ(ProfileManager::GetSelectedCharacter(), 1);
        EXPECT_TRUE(KeptCorrupt().empty());
        EXPECT_EQ(log_.Count("owns no character"), 1);
        // Reading the stored text back shows that the repair was written during Boot, with no
        // further change or quit needed.
        const std::optional<PlayerProfile> stored = PlayerProfile::FromJsonString(Stored());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->m_CharacterData.size(), 1u);
        EXPECT_EQ(stored->m_Level, profile.m_Level);
        EXPECT_EQ(stored->ic_Gold, profile.ic_Gold);
        Restart();
        // The captured log belongs to the fixture and outlives Restart, so without clearing it the
        // second text would count two lines.
        log_.Clear();
    }
}

// ---- The stored form

TEST(PlayerProfileJson, RunSpeedIsWrittenWithAtMostSevenDigitsAndNoAddedFraction) {
    // At most seven significant digits are written: 12345678 has eight and becomes 1.234568e+07,
    // and a third becomes 0.3333333. Numbers that fit lose their trailing zeros, so 3.0 is written
    // as 3.
    const std::vector<std::pair<float, std::string>> cases = {
        {3.0f, "3"},         {2.5f, "2.5"},           {5.2f, "5.2"},
        {0.1f, "0.1"},       {1234567.0f, "1234567"}, {12345678.0f, "1.234568e+07"},
        {0.00001f, "1e-05"}, {-2.25f, "-2.25"},       {1.0f / 3.0f, "0.3333333"},
        {0.0f, "0"}};
    for (const auto& [speed, written] : cases) {
        PlayerProfile profile;
        profile.m_CharacterData.emplace_back();
        profile.m_CharacterData.back().m_RunSpeed = speed;
        const std::string text = profile.ObjectToJsonString();
        // The name before the number and the comma after it make the match exact; a search for 3
        // alone would also accept 3.5.
        EXPECT_NE(text.find("\"m_RunSpeed\":" + written + ","), std::string::npos) << text;
        // And reads back as the number written.
        const auto read = PlayerProfile::FromJsonString(text);
        ASSERT_TRUE(read);
        // Compared with the written text and not with the original speed, since rounding may
        // already have changed it: 12345678 is written as 12345680.
        EXPECT_FLOAT_EQ(read->m_CharacterData[0].m_RunSpeed, std::stof(written));
    }
}

TEST(PlayerProfileJson, WholeAndDecimalSpeedsBothRead) {
    const auto read = PlayerProfile::FromJsonString(
        R"({"m_CharacterData":[{"m_Cid":3,"m_RunSpeed":3},{"m_Cid":4,"m_RunSpeed":2.5,"m_Name":"x"}]})");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->m_CharacterData.size(), 2u);
    EXPECT_EQ(read->m_CharacterData[0].m_RunSpeed, 3.0f);
    // A name missing from the text stays unset, which is different from an empty name, and is
    // written back as null.
    EXPECT_FALSE(read->m_CharacterData[0].m_Name.has_value());
    EXPECT_EQ(read->m_CharacterData[1].m_RunSpeed, 2.5f);
    EXPECT_EQ(read->m_CharacterData[1].m_Cid, CharacterType::BUSINESSMAN);
}

TEST(PlayerProfileJson, NamesAreEscapedAndRoundTrip) {
    PlayerProfile profile;
    profile.ic_Gold = "1.5K";
    profile.m_Level = 12;
    profile.m_SelectedCharacter = 2;
    // Holds a quote, a backslash, two control characters with a short escape, one without, and
    // letters outside ASCII. The space after \x01 matters, because a hex escape takes in every hex
    // digit that follows it.
    const std::string name = "Q\"uote\\ \n\t\x01 Zoë 忍者";
    profile.m_CharacterData.emplace_back();
    profile.m_CharacterData[0].m_Cid = CharacterType::STREETBOY;
    profile.m_CharacterData[0].m_Name = name;
    profile.m_CharacterData.emplace_back();  // an unset name
    const std::string text = profile.ObjectToJsonString();
    EXPECT_EQ(text,
              "{\"ic_Gold\":\"1.5K\",\"m_Level\":12,\"m_SelectedCharacter\":2,\"m_CharacterData\":["
              "{\"m_Cid\":2,\"m_Name\":\"Q\\\"uote\\\\ \\n\\t\\u0001 Zoë "
              "忍者\",\"m_RunSpeed\":0,\"m_AdsNumber\":0},"
              "{\"m_Cid\":0,\"m_Name\":null,\"m_RunSpeed\":0,\"m_AdsNumber\":0}]}");
    const auto read = PlayerProfile::FromJsonString(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_CharacterData[0].m_Name, name);
    EXPECT_FALSE(read->m_CharacterData[1].m_Name.has_value());
    // Writing what was read gives the same text again, so repeated loads and saves do not add
    // escapes.
    EXPECT_EQ(read->ObjectToJsonString(), text);
}

// ---- Ownership

TEST_F(ProfileTest, AVideoCharacterIsOwnedOnceItsCountIsReachedAndEachVideoIsSavedAtOnce) {
    Boot();
    // Character 4 needs three videos.
    ASSERT_TRUE(GameData::Instance()->GetCharacterDataConfig(4)->CheckAds());
    ASSERT_EQ(GameData::Instance()->GetCharacterDataConfig(4)->m_AdsNumber, 3);
    EXPECT_FALSE(ProfileManager::IsOwned(4));

    // This only gives the character a record with no videos counted; for a video character a
    // record alone is not ownership.
    ProfileManager::UnlockNewCharacter(CharacterType::BUSINESSMAN);
    game::CharacterProfileData* record = ProfileManager::GetCharacterProfileData(4);
    ASSERT_NE(record, nullptr);
    // Two of the three videos are not enough, but they are already in the stored text, so quitting
    // between videos loses none of them.
    record->ClaimByAds(2);
    EXPECT_FALSE(ProfileManager::IsOwned(4));
    EXPECT_NE(Stored().find(R"({"m_Cid":4,"m_Name":"Agent Tuxedo","m_RunSpeed":5.4,"m_AdsNumber":2})"),
              std::string::npos);

    // Claims add up: 2 and 1 make the 3 the catalogue asks for.
    ProfileManager::GetCharacterProfileData(4)->ClaimByAds(1);
    EXPECT_TRUE(ProfileManager::IsOwned(4));
    EXPECT_NE(Stored().find(R"("m_AdsNumber":3})"), std::string::npos);
}

TEST_F(ProfileTest, AGoldCharacterIsOwnedAsSoonAsItHasARecord) {
    Boot();
    EXPECT_FALSE(ProfileManager::IsOwned(2));
    ProfileManager::UnlockNewCharacter(2);
    EXPECT_TRUE(ProfileManager::IsOwned(2));
    // For a gold character the record itself is the proof of ownership and the video count is not
    // looked at, so even a negative count changes nothing.
    ProfileManager::GetCharacterProfileData(2)->m_AdsNumber = -7;  // whatever it says
    EXPECT_TRUE(ProfileManager::IsOwned(2));
    EXPECT_FALSE(ProfileManager::IsOwned(99));  // not in the catalogue
    EXPECT_EQ(ProfileManager::GetCharacterProfileData(99), nullptr);
}

TEST_F(ProfileTest, GoldCharacterCountsFollowTheCatalogueAndTheRecords) {
    Boot();
    int gold = 0;
    for (const auto& [id, entry] : GameData::Instance()->GetCharacterDataConfig()) {
        gold += entry.m_AdsCheck == 0 ? 1 : 0;
    }
    EXPECT_EQ(ProfileManager::GetTotalGoldChar(), gold);
    // The one counted is the starting character, which is itself a gold character.
    EXPECT_EQ(ProfileManager::GetTotaOwnedlGoldChar(), 1);
    ProfileManager::UnlockNewCharacter(CharacterType::STREETBOY);
    ProfileManager::UnlockNewCharacter(CharacterType::BUSINESSMAN);  // a video character: not counted
    // Three videos make character 4 owned, yet the count only rises from 1 to 2, for character 2.
    ProfileManager::GetCharacterProfileData(4)->ClaimByAds(3);
    EXPECT_EQ(ProfileManager::GetTotaOwnedlGoldChar(), 2);
}

// ---- When the profile saves

struct SaveCase {
    const char* what;
    std::function<void()> change;
    // Whether the change must reach the store by itself, with no other save after it.
    bool saves;
};

TEST_F(ProfileTest, EveryChangeThatShouldSaveDoesAndTheOthersDoNot) {
    // The list is built before any Boot, so each change is a function that looks up the manager
    // and its records only when run. The two SetSelectedCharacter entries differ: the manager's
    // int form saves, the profile's CharacterType form only changes memory.
    const std::vector<SaveCase> cases = {
        {"AddGold", [] { ProfileManager::AddGold(BigNumber(5)); }, true},
        {"ConsumeGold", [] { ProfileManager::ConsumeGold(BigNumber(5)); }, true},
        {"SetGold", [] { ProfileManager::SetGold(BigNumber(3)); }, true},
        {"PassLevel", [] { ProfileManager::PassLevel(); }, true},
        {"SetLevel", [] { ProfileManager::SetLevel(9); }, true},
        {"SetSelectedCharacter(int)", [] { ProfileManager::SetSelectedCharacter(3); }, true},
        {"EquipChar", [] { ProfileManager::Instance()->EquipChar(2); }, true},
        {"ClaimByAds", [] { ProfileManager::GetCharacterProfileData(1)->ClaimByAds(1); }, true},
        {"PauseApplication", [] { engine::Engine::SendPause(true); }, true},
        {"Quit", [] { engine::Engine::SendQuit(); }, true},
        {"SetSelectedCharacter(CharacterType)",
         [] { ProfileManager::MyProfile().SetSelectedCharacter(CharacterType::CLOWN); }, false},
        {"UnlockNewCharacter", [] { ProfileManager::UnlockNewCharacter(5); }, false},
        {"ResumeApplication", [] { engine::Engine::SendPause(false); }, false},
        {"IsOwned", [] { (void)ProfileManager::IsOwned(1); }, false},
    };
    for (const SaveCase& c : cases) {
        // Every case starts from a new player with 600 gold, so no case depends on what an earlier
        // one spent or selected.
        engine::Engine::Reset();
        Store().DeleteAll();
        Boot();
        // A marker in place of the stored text shows whether anything wrote it again.
        Store().SetString(ConfigKeys::SuperFetch, "marker");
        c.change();
        EXPECT_EQ(Stored() != "marker", c.saves) << c.what;
        if (c.saves) {
            // A save writes the whole profile as it is in memory, not just the field that changed.
            EXPECT_EQ(Stored(), ProfileManager::MyProfile().ObjectToJsonString()) << c.what;
        }
    }
}

TEST_F(ProfileTest, ASelectionMadeWithoutSavingIsStoredByTheNextSave) {
    Boot();
    ProfileManager::MyProfile().SetSelectedCharacter(CharacterType::CLOWN);
    EXPECT_NE(Stored().find("\"m_SelectedCharacter\":1,"), std::string::npos);
    // Adding gold has nothing to do with the selection, but it saves the whole profile, so the
    // waiting choice of character 7 is stored with it.
    ProfileManager::AddGold(BigNumber(1));
    EXPECT_NE(Stored().find("\"m_SelectedCharacter\":7,"), std::string::npos);
}

TEST_F(ProfileTest, GoldChangesKeepTheTextInStep) {
    Boot();
    // 600 and 1234 make 1834, shown as 1.834K.
    ProfileManager::AddGold(BigNumber(1234));
    EXPECT_EQ(ProfileManager::GetGold(), "1.834K");
    EXPECT_NE(Stored().find(R"("ic_Gold":"1.834K")"), std::string::npos);
    // Prices are compared in normal form, as the catalogue holds them.
    EXPECT_TRUE(ProfileManager::IsEnoughGold(BigNumber(1834).Normalize()));
    // Exactly the price is enough and one more is not: with 1834 owned, 1834 passes and 1835
    // fails.
    EXPECT_FALSE(ProfileManager::IsEnoughGold(BigNumber(1835).Normalize()));
    ProfileManager::ConsumeGold(BigNumber(1834));
    EXPECT_EQ(ProfileManager::GetGold(), "0");
    // SetGold keeps the amount as given; only its text is normal.
    ProfileManager::SetGold(BigNumber(1500.0, 0));
    EXPECT_EQ(ProfileManager::GetGold2().v, 1500.0);
    EXPECT_EQ(ProfileManager::GetGold2().m, 0);
    EXPECT_EQ(ProfileManager::MyProfile().ic_Gold, "1.5K");
}

// The shop asks whether the gold is there before it spends any: spending gold the player does not have would
// leave a debt nobody sees.
using ProfileDeathTest = ProfileTest;
// The alias gives the suite a name ending in DeathTest, which GoogleTest runs ahead of the others.
TEST_F(ProfileDeathTest, SpendingMoreGoldThanOwnedStopsTheProgram) {
    if (!engine::kContractsChecked) {
        GTEST_SKIP() << "contracts are compiled out of this build";
    }
    // In this style the child process runs the test again from its start, so Boot and the two gold
    // changes below happen there as well before the fatal call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Boot();
    ProfileManager::SetGold(BigNumber(1834).Normalize());
    // The amount owned is in normal form and the 1000 is not, so the comparison has to work across
    // forms. It leaves 834.
    ProfileManager::ConsumeGold(BigNumber(1000));  // in another form than the amount owned: still enough
    EXPECT_EQ(ProfileManager::GetGold(), "834");
    // 835 is one more than the 834 left, the smallest overspend in whole gold.
    EXPECT_DEATH(ProfileManager::ConsumeGold(BigNumber(835)), "Contract broken: gold spent that the player does not have");
}

// ---- Level

TEST_F(ProfileTest, WinningAdvancesTheLevelUpToFiftyAndStillSavesThere) {
    Boot();
    game::EventManager::CallEvent(game::GameEvent::CHAR_WIN);
    EXPECT_EQ(ProfileManager::GetLevel(), 2);
    ProfileManager::SetLevel(49);
    game::EventManager::CallEvent(game::GameEvent::CHAR_WIN);
    EXPECT_EQ(ProfileManager::GetLevel(), 50);
    // The level cannot show a save at the cap, as it stays at 50, so the marker shows whether the
    // win wrote the profile again.
    Store().SetString(ConfigKeys::SuperFetch, "marker");
    game::EventManager::CallEvent(game::GameEvent::CHAR_WIN);
    EXPECT_EQ(ProfileManager::GetLevel(), 50);
    EXPECT_NE(Stored().find("\"m_Level\":50,"), std::string::npos);
}

// ---- Lifetime and events

TEST_F(ProfileTest, TheManagerSurvivesSceneChangesAndADuplicateRemovesItself) {
    Boot();
    ProfileManager* manager = ProfileManager::Instance();
    ProfileManager::AddGold(BigNumber(10));
    // The scene makes the managers again each time it loads, as if it had been started on its own,
    // so the second pair meets the first, which is still alive.
    engine::SceneManager::Register("PlayScene", [] { game::CreateProfileManagers(); });
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene"));
    // A frame passes before the objects are counted, so that the duplicate is fully gone by then.
    Frames(1);
    EXPECT_EQ(ProfileManager::Instance(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<ProfileManager>().size(), 1u);
    // 600 and the 10 added before the scene change; the amount lives on in the first manager.
    EXPECT_EQ(ProfileManager::GetGold(), "610");
    // The duplicate leaves before it loads anything, so the loading line appears once.
    EXPECT_EQ(log_.Count("Create Or Load Data"), 1);
    // The duplicate's catalogue went with it; the first one stays.
    EXPECT_EQ(engine::FindObjectsOfType<GameData>().size(), 1u);
}

TEST_F(ProfileTest, WithoutABootedManagerTheFirstUseCreatesOne) {
    // No Boot here: asking for the level is what creates the manager, which then loads and stores
    // a new player just as a booted one does.
    EXPECT_EQ(ProfileManager::GetLevel(), 1);
    ProfileManager* manager = ProfileManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->gameObject().persistent());
    EXPECT_EQ(Stored(), kNewPlayerText);
}

// Stands in for the play scene's InGameObjectsManager: re-creates the hider from the selection on
// EQUIP_CHAR.
class HiderSpawner : public engine::Component {
  public:
    // The listeners for one event run in the order they subscribed. The manager is booted before
    // the scene loads, so this one comes after it.
    void OnEnable() override {
        game::EventManagerWithParam<int>::AddListener(
            game::GameEvent::EQUIP_CHAR, game::ListenerWith<int>::Of<&HiderSpawner::SpawnChar>(this));
    }
    // Names the same method and object as the subscription, so that the matching listener is
    // removed when the scene goes.
    void OnDisable() override {
        game::EventManagerWithParam<int>::RemoveListener(
            game::GameEvent::EQUIP_CHAR, game::ListenerWith<int>::Of<&HiderSpawner::SpawnChar>(this));
    }
    // Leaves the event's id alone and reads the selection from the profile. If this ran before the
    // manager's handler it would record the old character, which is how the test sees the order.
    void SpawnChar(int /*id*/) { spawned.push_back(ProfileManager::GetSelectedCharacter()); }
    std::vector<int> spawned;
};

TEST_F(ProfileTest, TheSelectionIsStoredBeforeThePlaySceneRecreatesTheHider) {
    Boot();
    engine::SceneManager::Register(
        "PlayScene", [] { engine::GameObject::Create("InGame")->AddComponent<HiderSpawner>(); });
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene"));
    auto* spawner = engine::FindObjectOfType<HiderSpawner>();
    ASSERT_NE(spawner, nullptr);

    game::EventManagerWithParam<int>::CallEvent(game::GameEvent::EQUIP_CHAR, 5);
    ASSERT_EQ(spawner->spawned.size(), 1u);
    // The new player had character 1 selected, so a 5 here means the profile took the selection
    // first.
    EXPECT_EQ(spawner->spawned[0], 5);
    EXPECT_NE(Stored().find("\"m_SelectedCharacter\":5,"), std::string::npos);

    // And again after the play scene is reloaded (its manager subscribes anew, still after the profile).
    ASSERT_TRUE(engine::SceneManager::LoadScene("PlayScene"));
    // The reload made a new spawner, so the old pointer must not be used any more. The new one
    // starts with an empty list, and a size of 1 shows that it heard the event once.
    spawner = engine::FindObjectOfType<HiderSpawner>();
    game::EventManagerWithParam<int>::CallEvent(game::GameEvent::EQUIP_CHAR, 3);
    ASSERT_EQ(spawner->spawned.size(), 1u);
    EXPECT_EQ(spawner->spawned[0], 3);
}

TEST_F(ProfileTest, ADestroyedManagerNoLongerHearsWins) {
    Boot();
    // The object is destroyed at once and not at the end of a frame, so the listener lists can be
    // checked on the next line. ProfileManager must not be asked anything from here on, since its
    // first use without a manager creates a new one.
    engine::DestroyImmediate(&ProfileManager::Instance()->gameObject());
    // The lists are indexed by the event's number. An entry left behind would point at a destroyed
    // manager and be called on the next win.
    const auto& listeners = game::EventManager::EventDictionary().Lists();
    EXPECT_TRUE(listeners[static_cast<std::size_t>(game::GameEvent::CHAR_WIN)].empty());
    EXPECT_TRUE(game::EventManagerWithParam<int>::EventDictionaryWithParam()
                    .Lists()[static_cast<std::size_t>(game::GameEvent::EQUIP_CHAR)]
                    .empty());
}

}  // namespace
