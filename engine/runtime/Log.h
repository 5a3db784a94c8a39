#pragma once
// The engine log: one line per message, with a level. Information lines print as they are; warnings (data
// that was damaged or refused, and what was done instead) and errors (a part of the game that cannot work,
// such as no graphics) print with a "warning: " or "error: " in front. The text itself never carries the
// level, so a message reads the same whatever its level. Lines go to standard output unless a capture is
// active; SetLogLevel hides the lower levels from the printed log.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : std::uint8_t { Info, Warning, Error };

// Writes one line to the log.
void Log(LogLevel level, std::string_view line);
inline void Log(std::string_view line) {
    Log(LogLevel::Info, line);
}
inline void LogWarning(std::string_view line) {
    Log(LogLevel::Warning, line);
}
inline void LogError(std::string_view line) {
    Log(LogLevel::Error, line);
}

// Lines below `least` are not printed (a capture still collects them). Info by default.
void SetLogLevel(LogLevel least);
LogLevel GetLogLevel();
// "info", "warning" or "error"; nothing for another name.
std::optional<LogLevel> LogLevelNamed(std::string_view name);

// While alive, collects every log line instead of printing it (tests read what the game said).
class LogCapture {
  public:
    explicit LogCapture(bool alsoPrint = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The texts, as given (without the level).
    const std::vector<std::string>& Lines() const { return lines_; }
    // The level of each line, in the same order.
    const std::vector<LogLevel>& Levels() const { return levels_; }
    // True when some line contains the text.
    bool Contains(std::string_view text) const;
    // Number of lines that contain the text.
    int Count(std::string_view text) const;
    // The level of the first line that contains the text, or nothing when none does.
    std::optional<LogLevel> LevelOf(std::string_view text) const;
    void Clear() {
        lines_.clear();
        levels_.clear();
    }

  private:
    friend void Log(LogLevel level, std::string_view line);
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
    bool alsoPrint_;
    LogCapture* previous_;
};

}  // namespace engine
