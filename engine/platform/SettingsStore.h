#pragma once
// The persistent key-value store of the player's choices and progress: 32-bit integers and UTF-8 strings by
// key.
//
// Writes land in memory at once. The disk copy (one JSON file in the data directory) is replaced atomically:
// by Save(), by the engine hook-up on pause, focus loss and quit, and by Tick() once the oldest unsaved
// change is a second old. A value rewritten every frame therefore reaches the disk about once a second, not
// once a frame. A damaged file is moved aside (".corrupt" with a time stamp) and the store starts empty. A
// file that is there but cannot be read (no permission, a folder in its place, an I/O error) is not damaged:
// it is left alone and the store keeps to memory for the run. A save that fails is tried again with a
// growing pause. None of these ever stops the game; State() says which holds, for the player to be told.
//
// A key holds one value, an integer or a string: setting the other kind replaces it, and reading the other
// kind gives the default. Single-threaded, like the rest of the engine: call it from the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/platform/AtomicFile.h"

namespace engine {

class SettingsStore {
  public:
    // Seconds on a monotonic clock; only differences matter.
    using Clock = std::function<double()>;

    struct Options {
        // Folder of the store file, created on the first save when missing. Empty: memory only.
        std::string directory;
        std::string fileName = "settings.json";
        // Longest time, in seconds, an unsaved change waits for Tick() to write it.
        double saveDelaySeconds = 1.0;
        // Longest pause, in seconds, between two tries of a save that keeps failing; the pause starts at
        // saveDelaySeconds and doubles with each failure.
        double maxRetryDelaySeconds = 60.0;
        // Real time by default. Tests pass a clock they move by hand.
        Clock clock;
        // How the file is read (ReadWholeFile by default). Tests pass a reader that fails the way a disk can.
        std::function<ReadResult(const std::string& path, std::string& out, std::string* error)> reader;
    };

    // Where the player's progress stands against the disk.
    enum class DiskState {
        kOnDisk,       // every change is written within the save delay
        kNoFolder,     // no data folder was given: memory only, by choice (tests, tools)
        kUnreadable,   // the file is there but cannot be read: left alone, nothing is written this run
        kDamagedKept,  // the file is damaged and cannot be moved aside: left alone, nothing is written
        kSaveFailing,  // the last save failed (read-only folder, full disk): memory holds more than the disk
    };

    // Loads the file at once (a damaged one is moved aside here).
    explicit SettingsStore(Options options);
    // Saves what is still unsaved.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The process-wide store. Opened on first use at the default data directory unless Open() came first.
    // Also makes sure the engine ticks and saves it (SettingsService).
    static SettingsStore& Get();
    // The process-wide store if one is open, without opening one.
    static SettingsStore* Current();
    // Makes a store at `options` the process-wide one; the previous one saves and goes away.
    static SettingsStore& Open(Options options);
    // Saves and closes the process-wide store; the next Get() opens a fresh one.
    static void Close();
    // Options for the data directory chosen by ResolveDataDir(dataDirOverride), the app's --data-dir.
    static Options DefaultOptions(std::string_view dataDirOverride = {});

    // The integer under `key`, or `defaultValue` when the key is absent or holds a string.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int32_t value);
    // The string under `key`, or `defaultValue` when the key is absent or holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Invalid UTF-8 (in the key or the value) is stored with U+FFFD in place of the bad bytes, and logged,
    // so that memory and disk always agree.
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    // Every key that starts with `prefix`, in byte order.
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the disk copy now if anything is unsaved. True when the disk copy matches memory afterwards.
    bool Save();
    // Called once a frame: saves when the oldest unsaved change is saveDelaySeconds old. A failed save is
    // tried again after the same delay, not every frame.
    void Tick();

    // Something changed since the last successful save.
    bool IsDirty() const { return dirty_; }
    // False when the store keeps to memory for good: no folder, or a damaged file that could not be moved
    // aside (so it is never overwritten).
    bool IsPersistent() const { return persistent_; }
    // Successful disk writes since this store was opened.
    std::uint64_t DiskWriteCount() const { return diskWrites_; }
    DiskState State() const;
    // A damaged file was found when the store opened and moved aside whole: the store started empty.
    bool SetAsideWhenOpened() const { return setAside_; }
    // Full path of the store file (empty when memory only from the start).
    const std::string& FilePath() const { return path_; }

  private:
    using Value = std::variant<std::int32_t, std::string>;

    // `key` itself when it is valid UTF-8, else its cleaned copy in `storage`.
    static std::string_view CleanKey(std::string_view key, std::string& storage, bool logIt);
    void Load();
    void SetAside(std::string_view reason);
    void KeepToMemory(DiskState why);
    void MarkChanged();
    double Now() const;
    // The file's text, written into text_ (kept between saves, so a save allocates nothing once it has
    // reached the size it needs).
    void Serialize();

    Options options_;
    std::string path_;
    AtomicFileNames names_;
    std::string text_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    double dirtySince_ = 0.0;
    bool persistent_ = true;
    bool lastSaveFailed_ = false;
    // Pause before the next try of a failing save.
    double retryDelay_ = 0.0;
    DiskState memoryOnlyWhy_ = DiskState::kOnDisk;
    std::uint64_t diskWrites_ = 0;
    bool setAside_ = false;
};

}  // namespace engine
