// The log's levels: kept with every captured line, printed in front of warnings and errors, and a floor
// below which lines are not printed.
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Log.h"

namespace {

using engine::LogLevel;

// The print floor is shared by the whole program, so TearDown puts it back to Info; otherwise a
// test that raised it would hide the lines of later tests.
class LogLevels : public ::testing::Test {
  protected:
    void TearDown() override { engine::SetLogLevel(LogLevel::Info); }
    // What the lines print, with the floor at `least`.
    static std::string Printed(LogLevel least) {
        // The floor is set before stdout is captured, and the capture is ended by the same call
        // that returns its text, so successive calls don't mix.
        engine::SetLogLevel(least);
        ::testing::internal::CaptureStdout();
        engine::Log("Map loaded");
        engine::LogWarning("Settings file is damaged; started clean");
        engine::LogError("No graphics; drawing nothing");
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(LogLevels, ACaptureKeepsEachLinesTextAsGivenAndItsLevel) {
    engine::LogCapture capture;
    engine::Log("Map loaded");
    engine::LogWarning("Settings file is damaged; started clean");
    engine::LogError("No graphics; drawing nothing");
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"Map loaded", "Settings file is damaged; started clean",
                                        "No graphics; drawing nothing"}));
    EXPECT_EQ(capture.Levels(), (std::vector<LogLevel>{LogLevel::Info, LogLevel::Warning, LogLevel::Error}));
    // The search takes part of a line: "damaged" finds the second one. Text that is in no line
    // gives an empty optional rather than a default level.
    EXPECT_EQ(capture.LevelOf("damaged"), LogLevel::Warning);
    EXPECT_EQ(capture.LevelOf("not said"), std::nullopt);
}

TEST_F(LogLevels, WarningsAndErrorsPrintTheirLevelInFrontAndTheFloorHidesWhatIsBelowIt) {
    // Info lines carry no prefix, and the logger ends each line with a newline. Raising the floor
    // by one level drops one line from the front.
    struct Row {
        LogLevel least;
        const char* printed;
    } rows[] = {
        {LogLevel::Info,
         "Map loaded\nwarning: Settings file is damaged; started clean\nerror: No graphics; drawing "
         "nothing\n"},
        {LogLevel::Warning,
         "warning: Settings file is damaged; started clean\nerror: No graphics; drawing nothing\n"},
        {LogLevel::Error, "error: No graphics; drawing nothing\n"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Printed(r.least), r.printed) << static_cast<int>(r.least);
    }
}

TEST_F(LogLevels, TheFloorHidesNothingFromACapture) {
    engine::SetLogLevel(LogLevel::Error);
    engine::LogCapture capture;
    engine::Log("Map loaded");
    engine::LogWarning("Settings file is damaged; started clean");
    // With the floor at Error neither line would be printed, yet the capture holds both.
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST_F(LogLevels, LevelsAreNamedAsTheOptionTakesThem) {
    EXPECT_EQ(engine::LogLevelNamed("info"), LogLevel::Info);
    EXPECT_EQ(engine::LogLevelNamed("warning"), LogLevel::Warning);
    EXPECT_EQ(engine::LogLevelNamed("error"), LogLevel::Error);
    // The match is exact: shortened, plural and capitalised forms are refused, as is a level that
    // doesn't exist.
    for (const char* bad : {"", "warn", "Warning", "errors", "debug"}) {
        EXPECT_EQ(engine::LogLevelNamed(bad), std::nullopt) << bad;
    }
}

}  // namespace
