// A process killed at any moment must leave the previous or the new settings file, whole. Children save in a
// tight loop and are killed with SIGKILL at random moments; after every kill the file must read back valid
// and self-consistent, and the next child must load it without calling it damaged.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>

#include "TempDir.h"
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

[[noreturn]] void RunSavingChild(const std::string& dir, int readyFd) {
    engine::LogCapture quiet;  // the parent judges by the files, not by what the child says
    SettingsStore::Options o;
    o.directory = dir;
    SettingsStore store(o);
    int i = store.GetInt("counter", 0);
    char byte = store.HasKey("counter") && store.GetString("blob") != Blob(i) ? 'x' : 'r';
    if (write(readyFd, &byte, 1) != 1) {
        _exit(3);
    }
    for (;;) {
        ++i;
        store.SetInt("counter", i);
        store.SetString("blob", Blob(i));
        store.SetInt("other", -i);
        store.Save();
    }
}

}  // namespace

TEST(SettingsCrash, AKillAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    TempDir dir;
    const std::string file = dir / "settings.json";
    const unsigned seed = std::random_device{}();
    RecordProperty("seed", static_cast<int>(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 4000);

    constexpr int kKills = 200;
    int lastCounter = 0;
    int advanced = 0;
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
        pollfd p{fds[0], POLLIN, 0};
        char ready = 0;
        bool started = poll(&p, 1, 10000) == 1 && read(fds[0], &ready, 1) == 1;
        close(fds[0]);
        if (started) {
            usleep(static_cast<useconds_t>(delayUs(rng)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "child " << kill << " never got going";
        ASSERT_EQ(ready, 'r') << "child " << kill << " loaded a file that did not match itself (seed " << seed
                              << ")";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child " << kill << " ended early";

        if (std::filesystem::exists(file + ".tmp")) {
            ++killedMidWrite;
        }
        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(lastCounter, 0) << "the file vanished after kill " << kill;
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
        ASSERT_GE(counter, lastCounter) << "kill " << kill << " went back to an older file";
        if (counter > lastCounter) {
            ++advanced;
        }
        lastCounter = counter;

        for (const auto& name : dir.List()) {
            ASSERT_EQ(name.find(".corrupt"), std::string::npos) << "a child found the file damaged: " << name;
        }
    }
    // The kills must have hit real work: saves went through, and some kills landed inside a write.
    EXPECT_GT(advanced, kKills / 4);
    EXPECT_GT(killedMidWrite, 0);
    RecordProperty("advanced", advanced);
    RecordProperty("killed_mid_write", killedMidWrite);
}
