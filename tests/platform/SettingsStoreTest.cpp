/*
 * Checks the settings store from both sides: values are set in memory, reach a file in a temporary
 * folder through Save, Tick or the destructor, and are then read back from the raw file or through
 * a second store on the same folder. Delays and retries run on a clock moved by hand, so no test
 * waits. Damaged, unreadable and blocked files are laid out before the store is constructed,
 * because that is when it loads. Captured log lines show what was reported and how often. The last
 * tests cover the choice of data folder, the process-wide store and the file helpers underneath.
 */
#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "tests/support/TempDir.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataDir.h"
#include "engine/runtime/Log.h"

using engine::LogCapture;
using engine::SettingsStore;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

namespace {

// A clock the test moves by hand.
struct ManualClock {
    // In seconds. It stands still until a test assigns it.
    double now = 0.0;
    SettingsStore::Clock fn() {
        // The function holds a pointer to this object, so a new `now` is seen by the store at
        // once. The clock therefore has to outlive the store, whose destructor may still save;
        // tests declare it first so that it is destroyed last.
        return [this] { return now; };
    }
};

// Without a clock the option keeps its default, which suits tests that save by hand or on closing
// and don't depend on elapsed time.
SettingsStore::Options At(const std::string& dir, ManualClock* clock = nullptr) {
    SettingsStore::Options o;
    o.directory = dir;
    if (clock != nullptr) {
        o.clock = clock->fn();
    }
    return o;
}

nlohmann::json ReadJson(const std::string& path) {
    // Parsing throws on malformed text, so a broken file fails the test instead of comparing as
    // some default value.
    return nlohmann::json::parse(ReadFile(path));
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link counts even if its target is gone. Any
    // failure to look, such as a missing parent folder, reads as absent.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Values in memory

TEST(SettingsStore, AbsentKeysGiveTheDefault) {
    LogCapture log;
    // Options that name no folder give a store held in memory alone, so the tests of plain values
    // need no temporary directory.
    SettingsStore store({});
    EXPECT_EQ(store.GetInt("Sound", 1), 1);
    EXPECT_EQ(store.GetInt("Sound"), 0);
    EXPECT_EQ(store.GetString("SuperFetch", "none"), "none");
    EXPECT_EQ(store.GetString("SuperFetch"), "");
    EXPECT_FALSE(store.HasKey("Sound"));
}

// Setting a key under one kind drops its entry of the other kind: after SetString the 7 is gone
// and GetInt falls back to -1. This keeps a key out of both sections of the file at once, a state
// the loader rejects as damage.
TEST(SettingsStore, AKeyHoldsOneKindAndTheOtherKindReadsAsDefault) {
    LogCapture log;
    SettingsStore store({});
    store.SetInt("k", 7);
    EXPECT_EQ(store.GetString("k", "dflt"), "dflt");
    store.SetString("k", "seven");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "seven");
    store.SetInt("k", 8);
    EXPECT_EQ(store.GetInt("k"), 8);
    EXPECT_EQ(store.GetString("k", "dflt"), "dflt");
}

TEST(SettingsStore, DeleteKeyRemovesEitherKindAndDeleteAllEmptiesTheStore) {
    LogCapture log;
    SettingsStore store({});
    store.SetInt("i", 3);
    store.SetString("s", "x");
    store.DeleteKey("i");
    EXPECT_FALSE(store.HasKey("i"));
    EXPECT_EQ(store.GetInt("i", 42), 42);
    EXPECT_TRUE(store.HasKey("s"));
    store.DeleteKey("s");
    store.DeleteKey("never-there");
    EXPECT_FALSE(store.HasKey("s"));

    store.SetInt("a", 1);
    store.SetString("b", "2");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
}

// If rewriting an equal value counted as a change, code that sets the same settings each frame
// would cause a disk write every second for nothing.
TEST(SettingsStore, WritingTheSameValueAgainIsNotAChange) {
    TempDir dir;
    LogCapture log;
    SettingsStore store(At(dir.path()));
    store.SetInt("Sound", 1);
    store.SetString("name", "x");
    // Saving first clears the dirty flag, so whatever IsDirty reports below comes from the calls
    // after this one.
    ASSERT_TRUE(store.Save());
    store.SetInt("Sound", 1);
    store.SetString("name", "x");
    store.DeleteKey("absent");
    EXPECT_FALSE(store.IsDirty());
    // Same number, other kind: a real change.
    store.SetString("Sound", "1");
    EXPECT_TRUE(store.IsDirty());
}

TEST(SettingsStore, InvalidUtf8IsReplacedSoMemoryAndDiskAgree) {
    TempDir dir;
    LogCapture log;
    // EF BF BD is U+FFFD, the replacement character, in UTF-8. The literal is split because a hex
    // escape swallows all hex digits that follow it, and `b` is one of them.
    const std::string replaced =
        "a\xEF\xBF\xBD"
        "b";
    {
        SettingsStore store(At(dir.path()));
        store.SetString("k",
                        "a\xFF"
                        "b");
        // C0 never occurs in valid UTF-8, so the key itself is stored in repaired form. No split
        // is needed here, as `k` is not a hex digit.
        store.SetInt("bad\xC0key", 5);
        EXPECT_EQ(store.GetString("k"), replaced);
        // The raw key finds its cleaned entry, as it does after a restart.
        EXPECT_EQ(store.GetInt("bad\xC0key"), 5);
        // One warning for the value and one for the key; the lookup by the raw key just above adds
        // none.
        EXPECT_EQ(log.Count("not valid UTF-8"), 2);
        ASSERT_TRUE(store.Save());
    }
    // The file holds the repaired text, so a fresh store must give the same value and find the int
    // under either spelling of the key.
    SettingsStore again(At(dir.path()));
    EXPECT_EQ(again.GetString("k"), replaced);
    EXPECT_EQ(again.GetInt("bad\xEF\xBF\xBDkey"), 5);
    EXPECT_EQ(again.GetInt("bad\xC0key"), 5);
}

// ---------------------------------------------------------------------------------------------------------
// Round trips through the file

TEST(SettingsStore, IntsRoundTripIncludingTheExtremes) {
    TempDir dir;
    LogCapture log;
    // INT32_MAX and INT32_MIN are the last values the loader takes; one step beyond either is
    // treated as damage further down.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"zero", 0}, {"one", 1}, {"minus", -1}, {"max", INT32_MAX}, {"min", INT32_MIN}, {"Sound", 0},
    };
    {
        SettingsStore store(At(dir.path()));
        for (auto [k, v] : cases) {
            store.SetInt(k, v);
        }
        ASSERT_TRUE(store.Save());
    }
    SettingsStore again(At(dir.path()));
    for (auto [k, v] : cases) {
        EXPECT_TRUE(again.HasKey(k)) << k;
        // 12345 is none of the stored values, so a lost entry cannot pass by way of the default.
        EXPECT_EQ(again.GetInt(k, 12345), v) << k;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SettingsStore, AwkwardStringsAndKeysRoundTripByteForByte) {
    TempDir dir;
    LogCapture log;
    const std::string profile =
        R"({"ic_Gold":"1.834K","m_Level":7,"m_SelectedCharacter":1,"m_CharacterData":[{"m_Cid":1}]})";
    // `nul` and `controls` pass their length. Without the 4, `nul` would be built as a C string
    // and end at its first zero byte, leaving just "a". The "json-ish" value would break out of
    // its section if the writer failed to escape quotes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"quotes", R"(she said "hi" \ then 'left')"},
        {"newlines", "line1\nline2\r\nline3\n"},
        {"controls", std::string("\x01\x02\t\x1f\x7f", 5)},
        {"nul", std::string("a\0b\0", 4)},
        {"unicode", "caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80 \xE4\xB8\xAD"},
        {"SuperFetch", profile},
        {"json-ish", "}{\"ints\":{\"x\":1}}"},
        {"long", std::string(200000, 'z') + "end"},
        {"", "empty key"},
        {"key with \"quotes\"\nand a newline", "v"},
        {"\xF0\x9F\x94\x91", "emoji key"},
    };
    {
        SettingsStore store(At(dir.path()));
        for (const auto& [k, v] : cases) {
            store.SetString(k, v);
        }
        ASSERT_TRUE(store.Save());
    }
    SettingsStore again(At(dir.path()));
    for (const auto& [k, v] : cases) {
        ASSERT_TRUE(again.HasKey(k)) << k;
        EXPECT_EQ(again.GetString(k, "absent"), v) << k;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SettingsStore, FileKeepsIntsAndStringsApart) {
    TempDir dir;
    LogCapture log;
    SettingsStore store(At(dir.path()));
    store.SetInt("Sound", 1);
    store.SetString("m_DailyNotiCdTime", "86400");
    // `changed` starts as a string and ends as an int. Just the int may reach the file, since the
    // loader refuses a key that stands in both sections.
    store.SetString("changed", "x");
    store.SetInt("changed", 2);
    ASSERT_TRUE(store.Save());
    nlohmann::json expected = {{"ints", {{"Sound", 1}, {"changed", 2}}},
                               {"strings", {{"m_DailyNotiCdTime", "86400"}}}};
    EXPECT_EQ(ReadJson(dir / "settings.json"), expected);
    EXPECT_EQ(store.FilePath(), dir / "settings.json");
    // The temporary copy does not linger after a save.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"settings.json"});
}

// The file is compact JSON with its keys in order, byte for byte what a JSON library writes for the same
// values, so any reader takes it.
TEST(SettingsStore, FileIsCompactJsonInKeyOrder) {
    TempDir dir;
    SettingsStore store(At(dir.path()));
    // The keys are set out of order, yet must be written sorted. nlohmann's default object type
    // sorts its keys too, so its dump gives the order to compare with.
    store.SetInt("zeta", INT_MIN);
    store.SetInt("alpha", INT_MAX);
    // Covers the escaping cases: quote and backslash, control characters with a short form such as
    // \n and without one such as 01, and DEL and two-byte UTF-8, which JSON allows unescaped.
    store.SetString("text", "q\"b\\c\x01\x1f\x7f\b\f\n\r\t caf\xC3\xA9");
    store.SetString("", "");
    ASSERT_TRUE(store.Save());
    nlohmann::json expected = {{"ints", {{"alpha", INT_MAX}, {"zeta", INT_MIN}}},
                               {"strings", {{"", ""}, {"text", store.GetString("text")}}}};
    // dump() without an indent adds no whitespace and leaves non-ASCII text as raw UTF-8. The
    // store's one addition is the closing newline.
    EXPECT_EQ(ReadFile(dir / "settings.json"), expected.dump() + "\n");
}

TEST(SettingsStore, DeletedKeysStayDeletedAfterARestart) {
    TempDir dir;
    LogCapture log;
    {
        SettingsStore store(At(dir.path()));
        store.SetInt("keep", 1);
        store.SetInt("drop", 2);
        // This first save puts `drop` on disk, so the second has to take it out of an existing
        // file rather than merely leave it unwritten.
        ASSERT_TRUE(store.Save());
        store.DeleteKey("drop");
        ASSERT_TRUE(store.Save());
    }
    SettingsStore again(At(dir.path()));
    EXPECT_TRUE(again.HasKey("keep"));
    EXPECT_FALSE(again.HasKey("drop"));
}

TEST(SettingsStore, ClosingSavesWhatIsStillUnsaved) {
    TempDir dir;
    LogCapture log;
    {
        SettingsStore store(At(dir.path()));
        // Neither Save nor Tick is called; the destructor at the end of this scope has to write
        // the file.
        store.SetInt("rateUs", 1);
    }
    SettingsStore again(At(dir.path()));
    EXPECT_EQ(again.GetInt("rateUs"), 1);
}

TEST(SettingsStore, AMissingFolderIsCreatedWithItsParents) {
    TempDir dir;
    LogCapture log;
    const std::string deep = dir / "a/b/c";
    SettingsStore store(At(deep));
    EXPECT_FALSE(Exists(deep));  // reading creates nothing
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadJson(deep + "/settings.json")["ints"]["x"], 1);
}

TEST(SettingsStore, ALeftoverTemporaryFileFromAKilledRunDoesNotMatter) {
    TempDir dir;
    LogCapture log;
    WriteFile(dir / "settings.json", R"({"ints":{"x":1},"strings":{}})");
    // Cut off in the middle of a value, so loading it in place of settings.json would show up as
    // damage in the log.
    WriteFile(dir / "settings.json.tmp", R"({"ints":{"x":)");
    SettingsStore store(At(dir.path()));
    EXPECT_EQ(store.GetInt("x"), 1);
    store.SetInt("x", 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadJson(dir / "settings.json")["ints"]["x"], 2);
    // The plain leftover is gone after the save, whereas symbolic links under the same name stay,
    // as the next test shows.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SettingsStore, APlantedTemporaryLinkIsLeftAloneAndWhatItPointsToIsUnchanged) {
    TempDir dir;
    LogCapture log;
    ::umask(0022);
    // The data folder is a level below the temporary directory, with the victim beside it, so
    // listing the outer directory later reveals anything created outside the data folder.
    const std::string data = dir / "data";
    const std::string victim = dir / "victim.txt";
    std::filesystem::create_directories(data);
    WriteFile(victim, "not the game's");
    ::chmod(victim.c_str(), 0644);
    // Every name a save might have used before, and a guess at the new form.
    ASSERT_EQ(::symlink(victim.c_str(), (data + "/settings.json.tmp").c_str()), 0);
    // Six characters after `.tmp.` is the form the store clears away as its own leftovers, so this
    // entry survives because it is a link and not a plain file.
    ASSERT_EQ(::symlink(victim.c_str(), (data + "/settings.json.tmp.AAAAAA").c_str()), 0);
    {
        SettingsStore store(At(data));
        store.SetInt("x", 1);
        ASSERT_TRUE(store.Save());
        // The first save creates settings.json and this one replaces it, so both paths run with
        // the links in place.
        store.SetInt("x", 2);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(ReadFile(victim), "not the game's");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    // A save that went through a link would have replaced the text, or narrowed the mode to the
    // 0600 the store gives its own file.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    for (const char* link : {"/settings.json.tmp", "/settings.json.tmp.AAAAAA"}) {
        // lstat reports on the link itself; stat would follow it and describe the victim.
        ASSERT_EQ(::lstat((data + link).c_str(), &st), 0) << link;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"data", "victim.txt"}));
    EXPECT_EQ(ReadJson(data + "/settings.json")["ints"]["x"], 2);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data)) {
        names.push_back(e.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.json", "settings.json.tmp", "settings.json.tmp.AAAAAA"}));
}

TEST(SettingsStore, FoldersItCreatesAreTheOwnersAlone) {
    TempDir dir;
    LogCapture log;
    ::umask(0022);
    ::chmod(dir.path().c_str(), 0755);
    // Under a umask of 0022 a folder made with the usual 0777 would come out as 0755, so 0700 on
    // all three levels has to come from the mode the store asks for.
    SettingsStore store(At(dir / "a/b/c"));
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
    for (const char* folder : {"a", "a/b", "a/b/c"}) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / folder).c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // A folder that was there already keeps its mode.
    struct stat st {};
    ASSERT_EQ(::stat(dir.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(SettingsStore, TemporariesOfAKilledSaveAreRemovedButNothingElse) {
    TempDir dir;
    LogCapture log;
    WriteFile(dir / "settings.json", R"({"ints":{"x":1},"strings":{}})");
    // Of the suffixed names, just a plain file with six characters after `.tmp.` counts as a
    // leftover: `q1W2e3` fits and goes, `toolong` has seven and stays.
    WriteFile(dir / "settings.json.tmp.q1W2e3", R"({"ints":{"x":)");
    WriteFile(dir / "settings.json.tmp.toolong", "someone else's");
    WriteFile(dir / "notes.txt", "the player's");
    // `Folder` has six letters, so the name alone would match; being a directory is what keeps it.
    std::filesystem::create_directories(dir / "settings.json.tmp.Folder");
    // No save follows, so opening the store is what removes the leftover.
    SettingsStore store(At(dir.path()));
    EXPECT_EQ(store.GetInt("x"), 1);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"notes.txt", "settings.json", "settings.json.tmp.Folder",
                                                    "settings.json.tmp.toolong"}));
}

// ---------------------------------------------------------------------------------------------------------
// When the disk copy is written

TEST(SettingsStore, ChangesWithinASecondCostOneDiskWrite) {
    TempDir dir;
    LogCapture log;
    ManualClock clock;
    SettingsStore store(At(dir.path(), &clock));
    // The daily timer rewrites its strings every frame at 90 frames per second.
    for (int frame = 0; frame < 90; ++frame) {
        // The last frame falls at 89/90 s, about 0.989, so the change made at 0 is not yet a
        // second old and no tick in this loop may write.
        clock.now = frame / 90.0;
        store.SetString("m_DailyNotiCdTime", std::to_string(86400.0 - clock.now));
        store.Tick();
    }
    EXPECT_EQ(store.DiskWriteCount(), 0u);
    EXPECT_FALSE(Exists(dir / "settings.json"));
    // The delay runs from the first unsaved change, at 0 s, not from the latest, at 0.989 s.
    // Counted from the latest, a value rewritten each frame would never reach the disk. Exactly
    // one second is enough.
    clock.now = 1.0;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 1u);
    EXPECT_FALSE(store.IsDirty());
    // The write carries the newest value, from frame 89, not the one that started the delay.
    EXPECT_EQ(ReadJson(dir / "settings.json")["strings"]["m_DailyNotiCdTime"],
              std::to_string(86400.0 - 89 / 90.0));
    // Nothing new: ticks write nothing.
    clock.now = 5.0;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 1u);
}

TEST(SettingsStore, AChangeReachesTheDiskOneSecondLater) {
    TempDir dir;
    LogCapture log;
    ManualClock clock;
    // Starting at 100 shows that the delay is measured from the change and not from the clock's
    // zero: 0.999 s later is too early, 1.001 s is due.
    clock.now = 100.0;
    SettingsStore store(At(dir.path(), &clock));
    store.SetInt("Music", 0);
    clock.now = 100.999;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 0u);
    clock.now = 101.001;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 1u);
    // The default of 1 differs from the saved 0, so a value missing from the file would be
    // noticed.
    EXPECT_EQ(SettingsStore(At(dir.path())).GetInt("Music", 1), 0);
}

TEST(SettingsStore, ASteadyStreamOfWritesSavesAboutOnceASecond) {
    TempDir dir;
    LogCapture log;
    ManualClock clock;
    SettingsStore store(At(dir.path(), &clock));
    int lastWritten = -1;
    for (int frame = 0; frame <= 10 * 90; ++frame) {
        clock.now = frame / 90.0;
        store.SetInt("frame", frame);
        auto before = store.DiskWriteCount();
        store.Tick();
        // Tick's own result is not consulted; a rise in the write count is what shows that this
        // tick saved.
        if (store.DiskWriteCount() != before) {
            // What is on disk is never older than a second and a frame.
            int onDisk = ReadJson(dir / "settings.json")["ints"]["frame"];
            EXPECT_EQ(onDisk, frame);
            // -1 marks that nothing has been written yet, so the first write has no gap to check.
            if (lastWritten >= 0) {
                EXPECT_LE(frame - lastWritten, 91);
            }
            lastWritten = frame;
        }
    }
    // A change at frame 0 is due at frame 90. That write clears it, the next change comes at frame
    // 91 and is due at 181, and so on to 818, which makes nine writes in 901 frames. A spacing of
    // exactly 90 frames would give ten.
    EXPECT_GE(store.DiskWriteCount(), 9u);
    EXPECT_LE(store.DiskWriteCount(), 10u);
}

TEST(SettingsStore, SaveWritesAtOnceAndOnlyWhenSomethingChanged) {
    TempDir dir;
    LogCapture log;
    ManualClock clock;
    SettingsStore store(At(dir.path(), &clock));
    // With nothing to save, Save returns true without touching the disk, so true means nothing is
    // left unsaved, not that a write took place.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.DiskWriteCount(), 0u);
    store.SetInt("m_Level", 3);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.DiskWriteCount(), 1u);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.DiskWriteCount(), 1u);
    // The change saved by hand does not cause a second write a second later.
    clock.now = 2.0;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 1u);
}

// ---------------------------------------------------------------------------------------------------------
// Folders that cannot be written

TEST(SettingsStore, AnUnwritableFolderKeepsTheStoreWorkingInMemoryAndLogsOnce) {
    TempDir dir;
    LogCapture log;
    ManualClock clock;
    // A plain file where a folder should be stops even a root user.
    WriteFile(dir / "blocker", "");
    SettingsStore store(At(dir / "blocker/lurkabout", &clock));
    store.SetInt("m_Level", 4);
    EXPECT_FALSE(store.Save());
    // About 3.3 seconds of frames, each with a Save that fails. The log must still hold one line
    // at the end, because a run of failures is reported once and not per attempt.
    for (int frame = 0; frame < 300; ++frame) {
        clock.now = frame / 90.0;
        store.SetInt("frame", frame);
        store.Tick();
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(store.GetInt("m_Level"), 4);
    EXPECT_EQ(store.GetInt("frame"), 299);
    // The failed saves leave the store dirty, which is what lets a later try still write these
    // values.
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("cannot save"));
}

TEST(SettingsStore, AFailedSaveIsRetriedAfterTheDelayNotEveryFrame) {
    TempDir dir;
    LogCapture log;
    ManualClock clock;
    WriteFile(dir / "blocker", "");
    SettingsStore store(At(dir / "blocker", &clock));
    store.SetInt("x", 1);
    clock.now = 1.0;
    store.Tick();  // fails: "blocker" is a file
    EXPECT_EQ(log.Count("cannot save"), 1);
    // From here on a try would succeed, with `blocker` created as a folder, so the zero count at
    // 1.5 s means that no try was made. The failure at 1.0 s set a pause of one second, which ends
    // at 2.0 s.
    std::filesystem::remove(dir / "blocker");
    clock.now = 1.5;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 0u) << "retried before the delay was over";
    clock.now = 2.0;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 1u);
    EXPECT_EQ(ReadJson(dir / "blocker/settings.json")["ints"]["x"], 1);
    // One line when saving began to fail and one when it worked again.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("again"));
}

TEST(SettingsStore, AFailingSaveWaitsTwiceAsLongEachTimeUpToTheLongestPause) {
    TempDir dir;
    LogCapture log;
    ManualClock clock;
    WriteFile(dir / "blocker", "");
    SettingsStore::Options o = At(dir / "blocker", &clock);
    o.maxRetryDelaySeconds = 8.0;
    SettingsStore store(o);
    store.SetInt("x", 1);
    // A change that is merely waiting does not alter the state; it turns to kSaveFailing once a
    // try has failed.
    EXPECT_EQ(store.State(), SettingsStore::DiskState::kOnDisk);
    // Ticks every tenth of a second for a minute. Tries at 1 s, then after pauses of 1, 2, 4, 8, 8, ... s:
    // 2, 4, 8, 16, 24, 32, 40, 48 and 56 s.
    for (int tick = 1; tick <= 600; ++tick) {
        // Dividing hits 1.0, 2.0 and 4.0 exactly, while adding 0.1 each time would gather rounding
        // error and could push a try to the next tick.
        clock.now = tick / 10.0;
        store.Tick();
        if (tick == 10) {
            EXPECT_EQ(store.State(), SettingsStore::DiskState::kSaveFailing);
        }
    }
    // Saving is possible again in the middle of the pause, so the zero counts at 60 and 63.9 s
    // show that the store waits the pause out instead of probing early.
    std::filesystem::remove(dir / "blocker");
    clock.now = 60.0;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 0u) << "the pause after the try at 56 s runs to 64 s";
    clock.now = 63.9;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 0u);
    clock.now = 64.0;
    store.Tick();
    EXPECT_EQ(store.DiskWriteCount(), 1u);
    EXPECT_EQ(store.State(), SettingsStore::DiskState::kOnDisk);
    // Ten tries failed, from 1 s to 56 s, and together they log one line.
    EXPECT_EQ(log.Count("cannot save"), 1);
}

TEST(SettingsStore, TheFileIsTheOwnersAloneEvenOverALeftoverTemporary) {
    TempDir dir;
    ::umask(0022);
    WriteFile(dir / "settings.json.tmp", "left by an older build");
    ::chmod((dir / "settings.json.tmp").c_str(), 0644);
    SettingsStore store(At(dir.path()));
    store.SetInt("x", 1);
    // A rename keeps the mode of the file being renamed, so writing into the 0644 leftover would
    // have made the settings readable by others. 0600 shows that the mode does not come from it.
    ASSERT_TRUE(store.Save());
    struct stat st {};
    ASSERT_EQ(::stat((dir / "settings.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsStore, NoDataFolderMeansMemoryOnly) {
    LogCapture log;
    SettingsStore store({});
    store.SetString("k", "v");
    EXPECT_FALSE(store.Save());
    store.Tick();
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(store.GetString("k"), "v");
    // One line in all, though Save fails and Tick runs as well.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------
// Damaged files

namespace {

// One damaged file. `name` becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores. `bytes` is a std::string because a case may contain zero bytes.
struct BadFile {
    const char* name;
    std::string bytes;
};

// `settings.json.<YYYYMMDD-HHMMSS>[-n].corrupt`
bool IsAsideName(std::string_view name) {
    constexpr std::string_view kPrefix = "settings.json.";
    constexpr std::string_view kSuffix = ".corrupt";
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return false;
    }
    // What lies between prefix and suffix: the 15-character stamp, or 17 characters with `-1`
    // after it. In `settings.json.corrupt` the two overlap by a dot, so the count wraps round and
    // substr gives the 7 characters `corrupt`, which the length check refuses.
    std::string_view stamp = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // The length is tested first because stamp[8] and the substr at 9 need those characters to
    // exist: 8 digits, a dash and 6 digits make 15.
    if (stamp.size() < 15 || !digits(stamp.substr(0, 8)) || stamp[8] != '-' || !digits(stamp.substr(9, 6))) {
        return false;
    }
    std::string_view rest = stamp.substr(15);
    // `-2` passes, but a lone `-` does not, since `digits` refuses an empty string.
    return rest.empty() || (rest[0] == '-' && digits(rest.substr(1)));
}

std::vector<std::string> AsideFiles(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& name : dir.List()) {
        // Looser than IsAsideName, so a copy with a malformed name is still listed and then fails
        // that check instead of going unseen.
        if (name.find(".corrupt") != std::string::npos) {
            out.push_back(name);
        }
    }
    return out;
}

}  // namespace

class DamagedSettingsFile : public testing::TestWithParam<BadFile> {};

TEST_P(DamagedSettingsFile, IsMovedAsideWholeAndTheStoreStartsEmpty) {
    TempDir dir;
    LogCapture log;
    const BadFile& bad = GetParam();
    WriteFile(dir / "settings.json", bad.bytes);
    {
        SettingsStore store(At(dir.path()));
        // Moving the damaged file away frees its name, so the store can go on saving to disk,
        // unlike after a read that failed.
        EXPECT_TRUE(store.IsPersistent());
        // Several of the files hold a sound `a` or `b` ahead of the fault. Neither may show up,
        // because a file is taken whole or not at all.
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("a", -7), -7);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("damaged"));

        auto aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(IsAsideName(aside[0])) << aside[0];
        EXPECT_TRUE(log.Contains(aside[0]));
        EXPECT_EQ(ReadFile(dir / aside[0]), bad.bytes);
        EXPECT_FALSE(Exists(dir / "settings.json"));

        // The game carries on and saves afresh; the damaged copy stays as it was.
        store.SetInt("a", 1);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadFile(dir / aside[0]), bad.bytes);
    }
    SettingsStore again(At(dir.path()));
    EXPECT_EQ(again.GetInt("a"), 1);
    // Still the single line from the first store: the second one found a sound file.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// 2147483648 and -2147483649 lie one past either end of a 32-bit int. An unknown section or a key
// of both kinds condemns the whole file although it parses as JSON. `Binary` passes its length of
// 11 because it begins with a zero byte. C3 opens a two-byte UTF-8 sequence, but 28 is an ordinary
// `(` and cannot continue it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSettingsFile,
    testing::Values(
        BadFile{"Empty", ""}, BadFile{"Whitespace", " \n\t\n"},
        BadFile{"Truncated", R"({"ints":{"a":1,"b":2},"strings":{"s":"hal)"},
        BadFile{"TruncatedAfterObject", R"({"ints":{"a":1})"}, BadFile{"NotJson", "Sound=1\nMusic=0\n"},
        BadFile{"Binary", std::string("\x00\xff\xfe\x01garbage", 11)},
        BadFile{"TrailingGarbage", R"({"ints":{"a":1}} x)"},
        BadFile{"TopLevelArray", R"([{"ints":{"a":1}}])"}, BadFile{"TopLevelString", R"("a")"},
        BadFile{"TopLevelNull", "null"}, BadFile{"IntsHoldingStrings", R"({"ints":{"a":"1"},"strings":{}})"},
        BadFile{"StringsHoldingInts", R"({"ints":{},"strings":{"a":1}})"},
        BadFile{"IntsNotAnObject", R"({"ints":[1,2],"strings":{}})"},
        BadFile{"StringsNull", R"({"ints":{},"strings":null})"},
        BadFile{"IntTooBig", R"({"ints":{"a":2147483648}})"},
        BadFile{"IntTooSmall", R"({"ints":{"a":-2147483649}})"},
        BadFile{"IntIsFraction", R"({"ints":{"a":1.5}})"}, BadFile{"IntIsBoolean", R"({"ints":{"a":true}})"},
        BadFile{"UnknownMember", R"({"ints":{"a":1},"floats":{"b":0.5}})"},
        BadFile{"KeyOfBothKinds", R"({"ints":{"a":1},"strings":{"a":"1"}})"},
        BadFile{"InvalidUtf8InAString", "{\"strings\":{\"a\":\"\xC3\x28\"}}"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Nesting past the reader's depth is refused before anything walks it, and the file kept aside whole.
TEST(SettingsStore, AFileNestedTooDeepIsMovedAsideWithTheReason) {
    TempDir dir;
    LogCapture log;
    // The brackets balance, so this is well-formed JSON and the logged reason has to be its depth,
    // far past the 64 levels allowed.
    const std::string deep =
        R"({"ints":{"a":1},"strings":{"b":)" + std::string(20000, '[') + std::string(20000, ']') + "}}";
    WriteFile(dir / "settings.json", deep);
    SettingsStore store(At(dir.path()));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(log.Contains("nested deeper than 64 levels at line 1"));
    const std::vector<std::string> aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(dir / aside[0]), deep);
}

TEST(SettingsStore, AFileOfOnlyOneSectionOrNoneIsFine) {
    // The optional holds the value expected for `a`; nullopt means that the key must be absent.
    const std::pair<std::string, std::optional<int>> cases[] = {
        {"{}", std::nullopt},
        {R"({"ints":{"a":5}})", 5},
        {R"({"strings":{"b":"x"}})", std::nullopt},
        {R"(  {"ints" : { "a" : 5 } , "strings" : {} }  )", 5},
    };
    for (const auto& [text, a] : cases) {
        // Each text gets its own folder and log, so a complaint or a file moved aside belongs to
        // that text alone.
        TempDir dir;
        LogCapture log;
        WriteFile(dir / "settings.json", text);
        SettingsStore store(At(dir.path()));
        EXPECT_TRUE(log.Lines().empty()) << text;
        EXPECT_EQ(store.HasKey("a"), a.has_value()) << text;
        if (a) {
            EXPECT_EQ(store.GetInt("a"), *a) << text;
        }
        EXPECT_TRUE(AsideFiles(dir).empty()) << text;
    }
}

TEST(SettingsStore, TwoDamagedFilesInTheSameSecondAreBothKept) {
    TempDir dir;
    LogCapture log;
    // Each short-lived store moves its file aside while opening and, with nothing set, writes
    // nothing on closing, so the name is free for the second file. Within one second both get the
    // same stamp and need the `-n` ending to stay apart. If the second turns over in between, the
    // stamps differ and the checks still hold.
    WriteFile(dir / "settings.json", "first");
    { SettingsStore store(At(dir.path())); }
    WriteFile(dir / "settings.json", "second");
    { SettingsStore store(At(dir.path())); }
    auto aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {ReadFile(dir / aside[0]), ReadFile(dir / aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
    for (const auto& name : aside) {
        EXPECT_TRUE(IsAsideName(name)) << name;
    }
}

// Unreadable is not damaged: the file may hold the player's progress whole. Root reads through permissions,
// so the cases are a folder in the file's place and a read that fails the way a bad disk does.
struct UnreadableFile {
    const char* name;
    // Runs before the store opens. It may fill the folder and also change the options, for example
    // to replace the reader.
    std::function<void(const TempDir&, SettingsStore::Options&)> arrange;
};

class UnreadableSettingsFile : public ::testing::TestWithParam<UnreadableFile> {};

TEST_P(UnreadableSettingsFile, IsLeftAloneAndTheRunKeepsToMemory) {
    TempDir dir;
    LogCapture log;
    ManualClock clock;
    SettingsStore::Options o = At(dir.path(), &clock);
    GetParam().arrange(dir, o);
    // Taken after `arrange`, so any difference at the end is the store's doing.
    const std::vector<std::string> before = dir.List();
    {
        SettingsStore store(o);
        EXPECT_EQ(store.State(), SettingsStore::DiskState::kUnreadable);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_EQ(log.Count("cannot be read"), 1);
        // "damaged" would mean the other path was taken, the one that moves the file aside.
        EXPECT_EQ(log.Count("damaged"), 0);
        store.SetInt("m_Level", 7);
        EXPECT_EQ(store.GetInt("m_Level"), 7);
        EXPECT_FALSE(store.Save());
        // By now the change is long overdue, so this tick, and the destructor after it, must both
        // hold back from writing.
        clock.now = 10.0;
        store.Tick();
    }
    EXPECT_EQ(dir.List(), before) << "nothing moved aside, nothing written beside it";
    // Just the folder case has `inner`, and finding it still there is its check. The other case
    // has a file whose text must be unchanged.
    if (Exists(dir / "settings.json/inner")) {
        SUCCEED();
    } else {
        EXPECT_EQ(ReadFile(dir / "settings.json"), R"({"ints":{"m_Level":3},"strings":{}})");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableSettingsFile,
    ::testing::Values(UnreadableFile{"AFolderInItsPlace",
                                     [](const TempDir& dir, SettingsStore::Options&) {
                                         std::filesystem::create_directories(dir / "settings.json/inner");
                                     }},
                      UnreadableFile{
                          "AnIoError",
                          [](const TempDir& dir, SettingsStore::Options& o) {
                              WriteFile(dir / "settings.json", R"({"ints":{"m_Level":3},"strings":{}})");
                              o.reader = [](const std::string& path, std::string& out, std::string* error) {
                                  out = "{\"ints\":";  // what a read cut short by the disk leaves
                                  *error = "cannot read " + path + ": Input/output error";
                                  // The result has to decide, not the text: parsed on its own, the
                                  // fragment in `out` would look like damage and get a possibly
                                  // whole file moved aside.
                                  return engine::ReadResult::kFailed;
                              };
                          }}),
    [](const ::testing::TestParamInfo<UnreadableFile>& info) { return std::string(info.param.name); });

TEST(SettingsStore, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    TempDir dir;
    LogCapture log;
    // The aside name outgrows the file-name limit, so the move fails even for root.
    SettingsStore::Options o = At(dir.path());
    // With a NAME_MAX of 255 the name has 245 characters and fits. The aside name adds a dot, the
    // 15-character stamp and `.corrupt`, 24 in all, and reaches 269.
    o.fileName = std::string(NAME_MAX - 10, 's');
    WriteFile(dir / o.fileName, "not json");
    SettingsStore store(o);
    // The damaged text still sits under the settings name, so saving would destroy its only copy.
    // The store gives up the disk for this run instead.
    EXPECT_FALSE(store.IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("cannot be moved aside"));
    store.SetInt("x", 1);
    EXPECT_EQ(store.GetInt("x"), 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadFile(dir / o.fileName), "not json");
    EXPECT_EQ(log.Lines().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------
// Where the file lives

namespace {

// Sets (or with nullptr unsets) an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the pointer from getenv may no longer be valid after the
            // setenv or unsetenv below.
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, which is restored by unsetting
        // it and not by giving it an empty value.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // The pointer is kept and not copied, so the name must outlive the object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(DataDir, FirstMatchWinsFromOptionToEnvironmentToXdgToHome) {
    // nullptr stands for an unset variable. A relative LURKABOUT_DATA_DIR is used as it is, while
    // a relative XDG_DATA_HOME is passed over in favour of HOME. The first two sources name the
    // folder itself; the others get `lurkabout` appended, below `.local/share` for HOME, and a
    // trailing slash is not doubled: `/xdg/` gives `/xdg/lurkabout`.
    struct Case {
        const char* option;
        const char* lurkabout;
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/opt/data", "/env/data", "/xdg", "/home/p", "/opt/data"},
        {"", "/env/data", "/xdg", "/home/p", "/env/data"},
        {"", "relative/dir", "/xdg", "/home/p", "relative/dir"},
        {"", "", "/xdg", "/home/p", "/xdg/lurkabout"},
        {"", nullptr, "/xdg/", "/home/p", "/xdg/lurkabout"},
        // A relative XDG_DATA_HOME is not to be used.
        {"", nullptr, "xdg", "/home/p", "/home/p/.local/share/lurkabout"},
        {"", nullptr, "", "/home/p", "/home/p/.local/share/lurkabout"},
        {"", nullptr, nullptr, "/home/p/", "/home/p/.local/share/lurkabout"},
    };
    for (const auto& c : cases) {
        // The guards live for one round of the loop, so each case starts from the environment the
        // test was run with.
        ScopedEnv a("LURKABOUT_DATA_DIR", c.lurkabout);
        ScopedEnv b("XDG_DATA_HOME", c.xdg);
        ScopedEnv h("HOME", c.home);
        EXPECT_EQ(engine::ResolveDataDir(c.option), c.expected)
            << "option=" << c.option << " env=" << (c.lurkabout ? c.lurkabout : "(unset)");
    }
}

TEST(DataDir, WithoutHomeTheAccountDatabaseGivesIt) {
    ScopedEnv a("LURKABOUT_DATA_DIR", nullptr);
    ScopedEnv b("XDG_DATA_HOME", nullptr);
    ScopedEnv h("HOME", nullptr);
    std::string dir = engine::ResolveDataDir();
    // Every account has a home entry (root's is /root); whichever it is, the folder name is ours.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(std::filesystem::path(dir).filename(), "lurkabout");
}

TEST(SettingsStore, TheProcessWideStoreFollowsTheEnvironmentAndSavesOnClose) {
    TempDir dir;
    LogCapture log;
    ScopedEnv env("LURKABOUT_DATA_DIR", dir.path().c_str());
    // Get returns the store that is already open, so an earlier one has to be closed before the
    // environment set above can take effect.
    SettingsStore::Close();
    SettingsStore& store = SettingsStore::Get();
    EXPECT_EQ(&store, &SettingsStore::Get());
    EXPECT_EQ(store.FilePath(), dir / "settings.json");
    store.SetString("SuperFetch", "{}");
    SettingsStore::Close();
    EXPECT_EQ(ReadJson(dir / "settings.json")["strings"]["SuperFetch"], "{}");

    // --data-dir beats the environment.
    TempDir other;
    // The variable still names `dir` here, so ending up in `other` proves that the option comes
    // first.
    SettingsStore& opened = SettingsStore::Open(SettingsStore::DefaultOptions(other.path()));
    EXPECT_EQ(opened.FilePath(), other / "settings.json");
    EXPECT_FALSE(opened.HasKey("SuperFetch"));
    // The process-wide store is not tied to this scope, so it is closed while its folder and the
    // log capture still exist.
    SettingsStore::Close();
}

// ---------------------------------------------------------------------------------------------------------
// The file helpers

TEST(AtomicFile, ReplaceFailsCleanlyAndLeavesThePreviousFile) {
    TempDir dir;
    WriteFile(dir / "f", "old");
    // Renaming a file over a non-empty folder fails: the previous content must survive and no temporary stay.
    std::filesystem::create_directories(dir / "d/x");
    std::string error;
    // A file cannot be renamed over a directory, so the new text gets as far as a temporary and
    // fails at the last step. The listing at the end shows that the temporary was removed.
    EXPECT_FALSE(engine::ReplaceFileAtomically(dir / "d", "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(engine::ReplaceFileAtomically(dir / "f", "new", &error));
    EXPECT_EQ(ReadFile(dir / "f"), "new");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"d", "f"}));
}

TEST(AtomicFile, ReadTellsMissingFromUnreadable) {
    TempDir dir;
    std::string out = "stale";
    EXPECT_EQ(engine::ReadWholeFile(dir / "none", out), engine::ReadResult::kMissing);
    // A folder is there but cannot be read as a file, so it must not pass for missing: the store
    // starts afresh when the file is missing, but keeps off one it cannot read.
    EXPECT_EQ(engine::ReadWholeFile(dir.path(), out), engine::ReadResult::kFailed);
    // The stale text is gone after the failed read, so a caller cannot mistake it for the file's
    // content.
    EXPECT_TRUE(out.empty());
    WriteFile(dir / "f", std::string("a\0b", 3));
    EXPECT_EQ(engine::ReadWholeFile(dir / "f", out), engine::ReadResult::kRead);
    EXPECT_EQ(out, std::string("a\0b", 3));
}
