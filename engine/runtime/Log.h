#pragma once
// The engine log: plain text lines without levels. Lines go to standard output unless a capture is active.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one line to the log.
void Log(std::string_view line);

// While alive, collects every log line instead of printing it (tests read what the game said).
class LogCapture {
  public:
    explicit LogCapture(bool alsoPrint = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    // True when some line contains the text.
    bool Contains(std::string_view text) const;
    // Number of lines that contain the text.
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    friend void Log(std::string_view line);
    std::vector<std::string> lines_;
    bool alsoPrint_;
    LogCapture* previous_;
};

}  // namespace engine
