#pragma once
// Hands a link to whatever the device opens links with (the browser, the mail program, the store). The
// game never waits for it and never learns more than whether it went: a missing opener, or a link whose
// kind nothing on the device handles (the store's own links on a desktop), is one log line and the game
// carries on.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual void Open(std::string_view url) = 0;

    // The process's opener: the desktop's opener program, unless one was set (a headless run or a test sets
    // its own). Never null.
    static UrlOpener& Current();
    static void SetCurrent(UrlOpener* opener);
};

// The device's own opener. On a desktop, the opener program, started with the link as its one argument and
// no shell between, so no character of the link can become a command; its exit is checked at the end of
// later frames. In a page, a new tab of the browser (which may refuse it, as a blocked pop-up).
class SystemUrlOpener : public UrlOpener {
  public:
    // The desktop's program, found on the PATH.
    static constexpr const char* kProgram = "xdg-open";

    // The one the process opens links with unless another was set.
    static SystemUrlOpener& Shared();

    void Open(std::string_view url) override;
    // Reaps openers that have finished and logs those that failed (the URL service calls it).
    void Poll();
    // Openers started and not yet reaped.
    std::size_t running() const { return started_.size(); }
    ~SystemUrlOpener() override;

  private:
    struct Started {
        int pid;
        std::string url;
    };
    std::vector<Started> started_;
};

// Writes each link to the log only (headless runs), and keeps them (tests).
class RecordingUrlOpener : public UrlOpener {
  public:
    void Open(std::string_view url) override;
    std::vector<std::string> opened;
};

}  // namespace engine
