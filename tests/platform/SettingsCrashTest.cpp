// A process killed at any moment must leave the previous or the new settings file, whole. Children save in a
// tight loop, report each save that went through, and are killed with SIGKILL after a number of them chosen
// at random; after every kill the file must read back valid and self-consistent, hold every reported save,
// and the next child must load it without calling it damaged.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>

#include "tests/support/TempDir.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Log.h"

using engine::SettingsStore;
using testutil::TempDir;

namespace {

// Content derived from the counter, so a file mixing two saves cannot pass. The length varies a lot so that
// writes take different times and the kill lands at different points of them.
std::string Blob(int i) {
    std::string s = "#";
    s += std::to_string(i);
    s += " \"quoted\" \\ line\nnext caf\xC3\xA9 \xF0\x9F\x98\x80 ";
    const std::size_t length = static_cast<std::size_t>(i) * 7919u % 30000u;
    while (s.size() < length) {
        s += static_cast<char>('a' + (s.size() + static_cast<std::size_t>(i)) % 26);
    }
    return s;
}

// Reports each save that went through with one byte on `reportFd` ('s'), after a first byte that says whether
// the file it started from was whole ('r') or not ('x'), and saves on until it is killed.
[[noreturn]] void RunSavingChild(const std::string& dir, int reportFd) {
    engine::LogCapture quiet;  // the parent judges by the files, not by what the child says
    SettingsStore::Options o;
    o.directory = dir;
    SettingsStore store(o);
    int i = store.GetInt("counter", 0);
    const char ready = store.HasKey("counter") && store.GetString("blob") != Blob(i) ? 'x' : 'r';
    if (write(reportFd, &ready, 1) != 1) {
        _exit(3);
    }
    for (;;) {
        ++i;
        store.SetInt("counter", i);
        store.SetString("blob", Blob(i));
        store.SetInt("other", -i);
        const char saved = 's';
        if (store.Save() && write(reportFd, &saved, 1) != 1) {
            _exit(4);
        }
    }
}

// Reads one byte, waiting at most ten seconds for it (a child that never writes fails the test, not hangs
// it).
bool ReadByte(int fd, char& byte) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 10000) == 1 && read(fd, &byte, 1) == 1;
}

}  // namespace

TEST(SettingsCrash, AKillAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    // Each child is killed once it has reported a chosen number of saves (none for some): by then it is
    // saving again, so the kill lands somewhere in the next save or the few after it, whatever the machine's
    // speed. The file must then hold at least every save reported.
    TempDir dir;
    const std::string file = dir / "settings.json";
    const unsigned seed = std::random_device{}();
    RecordProperty("seed", static_cast<int>(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> savesBeforeKill(0, 3);

    constexpr int kKills = 200;
    int lastCounter = 0;
    int reportedSaves = 0;
    int killedMidWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunSavingChild(dir.path(), fds[1]);
        }
        close(fds[1]);
        char ready = 0;
        const bool started = ReadByte(fds[0], ready);
        const int wanted = savesBeforeKill(rng);
        int saves = 0;
        for (char saved = 0; started && saves < wanted && ReadByte(fds[0], saved) && saved == 's';) {
            ++saves;
        }
        ::kill(pid, SIGKILL);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "child " << kill << " never got going";
        ASSERT_EQ(ready, 'r') << "child " << kill << " loaded a file that did not match itself (seed " << seed
                              << ")";
        ASSERT_EQ(saves, wanted) << "child " << kill << " stopped reporting its saves";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child " << kill << " ended early";
        reportedSaves += saves;

        if (std::filesystem::exists(file + ".tmp")) {
            ++killedMidWrite;
        }
        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(lastCounter + saves, 0) << "the file vanished after kill " << kill;
            continue;
        }
        const std::string text = testutil::ReadFile(file);
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "kill " << kill << " left a broken file (seed " << seed << "):\n"
                                       << text.substr(0, 200);
        ASSERT_TRUE(j["ints"]["counter"].is_number_integer());
        const int counter = j["ints"]["counter"];
        EXPECT_EQ(j["ints"]["other"], -counter);
        ASSERT_EQ(j["strings"]["blob"], Blob(counter)) << "kill " << kill << " mixed two saves";
        ASSERT_GE(counter, lastCounter + saves)
            << "kill " << kill << " lost a save the child had reported, or went back to an older file";
        lastCounter = counter;

        for (const auto& name : dir.List()) {
            ASSERT_EQ(name.find(".corrupt"), std::string::npos) << "a child found the file damaged: " << name;
        }
    }
    // How the kills fell, for the record: how many saves were reported, how many kills caught a write open.
    RecordProperty("reported_saves", reportedSaves);
    RecordProperty("killed_mid_write", killedMidWrite);
}
