// The desktop's link opener: the link reaches the opener program as one argument, whatever it holds; a
// missing opener and an opener that fails are one log line each, and the game goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/platform/UrlOpener.h"
#include "engine/runtime/Log.h"
#include "tests/support/TempDir.h"

namespace {

// PATH holds only a folder with a stand-in opener for the test's length.
class FakeOpener {
  public:
    explicit FakeOpener(const std::string& script) {
        if (!script.empty()) {
            const std::string path = dir_.path() + "/xdg-open";
            std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        }
        const char* old = std::getenv("PATH");
        oldPath_ = old != nullptr ? old : "";
        setenv("PATH", dir_.path().c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }
    std::string File(const char* name) const { return dir_.path() + "/" + name; }

  private:
    testutil::TempDir dir_;
    std::string oldPath_;
};

std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls until the opener has been reaped (the child's own pace; a bound only against a hang).
void Reap(engine::SystemUrlOpener& opener, const engine::LogCapture& log, const char* expected) {
    for (int i = 0; i < 500 && opener.running() > 0 && (expected == nullptr || !log.Contains(expected)); ++i) {
        opener.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(UrlOpener, TheLinkIsOneArgumentAndNoShellReadsIt) {
    // Only the shell's own words: PATH holds nothing else.
    FakeOpener fake("printf '%s\\n' \"$#\" \"$1\" > \"${0%/*}/args\"");
    engine::LogCapture log;
    engine::SystemUrlOpener opener;
    // Were a shell to read the link, each of these would write a file into the stand-in's folder with
    // nothing but the shell's own words (no program from PATH is needed, and the path is whole).
    const std::string pwned = fake.File("pwned");
    const std::string link = "mailto:a@b.c?subject=Hi%20there&body=$(echo 1 >" + pwned + "-1);echo 2 >" + pwned +
                             "-2;`echo 3 >" + pwned + "-3`|echo 4 >" + pwned + "-4";
    opener.Open(link);
    const std::string args = fake.File("args");
    for (int i = 0; i < 500 && Read(args).find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Reap(opener, log, nullptr);
    EXPECT_EQ(Read(args), "1\n" + link + "\n");
    for (const char* n : {"-1", "-2", "-3", "-4"}) {
        EXPECT_FALSE(std::filesystem::exists(pwned + n)) << "a shell ran the link's " << n;
    }
    EXPECT_EQ(log.Lines().size(), 0u) << "a link that went is not news";
}

TEST(UrlOpener, AnOpenerThatFailsIsOneLogLine) {
    FakeOpener fake("exit 4");
    engine::LogCapture log;
    engine::SystemUrlOpener opener;
    opener.Open("market://details?id=example");
    Reap(opener, log, "Nothing here opens market links");
    EXPECT_EQ(log.Count("market://details?id=example"), 1);
}

TEST(UrlOpener, AMissingOpenerIsOneLogLine) {
    FakeOpener fake("");
    engine::LogCapture log;
    engine::SystemUrlOpener opener;
    opener.Open("https://example.org/");
    EXPECT_EQ(log.Count("Cannot open https://example.org/"), 1);
}

}  // namespace
