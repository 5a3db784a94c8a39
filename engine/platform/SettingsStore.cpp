/*
 * Keeps integer and string settings in one sorted map, backed by a single JSON file. The
 * constructor reads the file once; getters and setters then touch only the map, and a change just
 * marks the store dirty. Tick writes the map out once a delay has passed, Save does so at once,
 * and both end in ReplaceFileAtomically. When the file cannot be read, or is damaged and cannot be
 * moved, persistent_ turns false and later saves leave the disk alone. Get, Open and Close manage
 * the one process-wide instance, and the first two also make sure the service that drives Tick
 * exists.
 */
#include "engine/platform/SettingsStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/PersistentFolder.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SettingsService.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/JsonText.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// ParseStore and Serialize share these names; a file with any other top-level member is refused,
// so renaming one makes existing files count as damaged.
constexpr std::string_view kInts = "ints";
constexpr std::string_view kStrings = "strings";

// Length of the well-formed UTF-8 sequence at s (RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(const unsigned char* s, std::size_t left) {
    // Reads s[0] before looking at `left`, so callers must pass at least one byte.
    const unsigned char c = s[0];
    if (c < 0x80) {
        return 1;
    }
    std::size_t len;
    // These bounds apply to the second byte only. Narrowing them for E0, ED, F0 and F4 shuts out
    // the forbidden ranges: ED A0 80 would decode to the surrogate U+D800, and A0 is above the
    // limit of 9F.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) {
            lo = 0xA0;
        } else if (c == 0xED) {
            hi = 0x9F;
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) {
            lo = 0x90;
        } else if (c == 0xF4) {
            hi = 0x8F;
        }
    } else {
        return 0;
    }
    // The length test comes first so that a sequence cut off at the end of the text is refused
    // without reading past it.
    if (left < len || s[1] < lo || s[1] > hi) {
        return 0;
    }
    for (std::size_t i = 2; i < len; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF) {
            return 0;
        }
    }
    return len;
}

bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = Utf8SequenceLength(s + i, text.size() - i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

// Each bad byte becomes one U+FFFD and the scan resumes at the very next byte, so a valid
// character after it survives. A three-byte character cut to E2 82 gives two replacements, six
// bytes in all. Different bad keys can therefore end up as the same key.
std::string ReplaceInvalidUtf8(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = Utf8SequenceLength(s + i, text.size() - i);
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(text.data() + i, n);
            i += n;
        }
    }
    return out;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Reads the stored form into `out`; on a file we did not write, returns why it was refused. Every part of a
// refused file is kept (it is moved aside whole), so refusing is never a loss, while half-accepting would
// drop the rest at the next save.
template <typename Map>
std::optional<std::string> ParseStore(std::string_view text, Map& out) {
    if (IsBlank(text)) {
        return "the file is empty";
    }
    Json root;
    if (const std::optional<JsonFault> fault = ParseJson(text, root)) {
        return fault->tooDeep ? fault->Text() : "not valid JSON, or cut short (" + fault->Text() + ")";
    }
    if (!root.is_object()) {
        return "the top level is not an object";
    }
    // Both sections are checked before any value is taken. Serialize writes only these two, so an
    // unknown member would vanish at the next save. Either section may be absent: {} is a valid,
    // empty store.
    for (const auto& [name, section] : root.items()) {
        if (name != kInts && name != kStrings) {
            return "unexpected member \"" + ReplaceInvalidUtf8(name) + "\"";
        }
        if (!section.is_object()) {
            return "\"" + name + "\" is not an object";
        }
    }
    if (auto ints = root.find(kInts); ints != root.end()) {
        for (const auto& [key, value] : ints->items()) {
            auto i = JsonWholeNumber<std::int32_t>(value);
            if (!i) {
                return "a value under \"ints\" is not a 32-bit integer";
            }
            out.emplace(key, *i);
        }
    }
    if (auto strings = root.find(kStrings); strings != root.end()) {
        for (const auto& [key, value] : strings->items()) {
            if (!value.is_string()) {
                return "a value under \"strings\" is not a string";
            }
            // The integers are already in `out`, so a failed insert exposes a key used in both
            // sections, as in {"ints":{"a":1},"strings":{"a":"x"}}. A refusal here leaves `out`
            // partly filled, and the caller has to clear it.
            if (!out.emplace(key, value.template get<std::string>()).second) {
                return "a key is both under \"ints\" and under \"strings\"";
            }
        }
    }
    return std::nullopt;
}

// The stamp has a resolution of one second, so two calls close together can return the same text;
// SetAside adds a counter for that.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Uses lstat so that a dangling link counts as present, and treats any error but ENOENT as present
// too. SetAside then avoids a name it cannot be sure is free.
bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::unique_ptr<SettingsStore>& ProcessStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// Asked on each Get and not just at creation, because Engine::Reset removes the service while the
// store lives on.
void EnsureService() {
    if (!SettingsService::Exists()) {
        Engine::GetService<SettingsService>();
    }
}

}  // namespace

SettingsStore::SettingsStore(Options options) : options_(std::move(options)) {
    if (options_.directory.empty()) {
        KeepToMemory(DiskState::kNoFolder);
        LogWarning("Settings: no data directory; settings are kept in memory only");
        return;
    }
    path_ = options_.directory;
    if (path_.back() != '/') {
        path_ += '/';
    }
    path_ += options_.fileName;
    // Must be set before Load, which uses these names to clear leftover temporaries.
    names_ = AtomicFileNames(path_);
    Load();
}

// The last chance to write: it does not wait for the save or retry delay. Open and Close rely on
// it to keep pending changes.
SettingsStore::~SettingsStore() {
    if (dirty_ && persistent_) {
        Save();
    }
}

SettingsStore& SettingsStore::Get() {
    auto& store = ProcessStore();
    if (!store) {
        store = std::make_unique<SettingsStore>(DefaultOptions());
    }
    EnsureService();
    return *store;
}

// Never creates a store, so the service's hooks do nothing when none is open; callers must handle
// null.
SettingsStore* SettingsStore::Current() {
    return ProcessStore().get();
}

// Destroys the current store, so references from an earlier Get or Open are no longer valid after
// this call.
SettingsStore& SettingsStore::Open(Options options) {
    auto& store = ProcessStore();
    // The old store saves before the new one reads, so reopening the same folder sees the latest values.
    store.reset();
    store = std::make_unique<SettingsStore>(std::move(options));
    EnsureService();
    return *store;
}

// A later Get builds a new store from the default options, not from those last given to Open.
void SettingsStore::Close() {
    ProcessStore().reset();
}

SettingsStore::Options SettingsStore::DefaultOptions(std::string_view dataDirOverride) {
    Options options;
    options.directory = ResolveDataDir(dataDirOverride);
    return options;
}

// The result views either the caller's key or `storage`, so both must outlive its use. Only the
// setters ask for the log line; lookups and deletes clean the key silently, so that they find what
// a setter stored under the same bad bytes.
std::string_view SettingsStore::CleanKey(std::string_view key, std::string& storage, bool logIt) {
    if (IsValidUtf8(key)) {
        return key;
    }
    if (logIt) {
        LogWarning("Settings: a key is not valid UTF-8; its bad bytes were replaced");
    }
    storage = ReplaceInvalidUtf8(key);
    return storage;
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    std::string storage;
    auto it = values_.find(CleanKey(key, storage, false));
    if (it == values_.end()) {
        return defaultValue;
    }
    // There is no conversion between types: a key holding the string "5" reads as the default
    // here.
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i != nullptr ? *i : defaultValue;
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) {
    std::string storage;
    key = CleanKey(key, storage, true);
    auto it = values_.find(key);
    if (it == values_.end()) {
        // Setting an equal value returns before MarkChanged and so causes no disk write. A key
        // that held a string changes its type to integer.
        values_.emplace(std::string(key), value);
    } else if (auto* i = std::get_if<std::int32_t>(&it->second); i != nullptr && *i == value) {
        return;
    } else {
        it->second = value;
    }
    MarkChanged();
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string storage;
    auto it = values_.find(CleanKey(key, storage, false));
    if (it != values_.end()) {
        if (const auto* s = std::get_if<std::string>(&it->second)) {
            return *s;
        }
    }
    return std::string(defaultValue);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    std::string keyStorage;
    std::string valueStorage;
    key = CleanKey(key, keyStorage, true);
    if (!IsValidUtf8(value)) {
        LogWarning("Settings: a string value is not valid UTF-8; its bad bytes were replaced");
        valueStorage = ReplaceInvalidUtf8(value);
        value = valueStorage;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (auto* s = std::get_if<std::string>(&it->second)) {
        if (*s == value) {
            return;
        }
        // Assigning in place keeps the string's buffer: a value rewritten every frame costs no allocation.
        s->assign(value);
    } else {
        it->second.emplace<std::string>(value);
    }
    MarkChanged();
}

bool SettingsStore::HasKey(std::string_view key) const {
    std::string storage;
    return values_.find(CleanKey(key, storage, false)) != values_.end();
}

std::vector<std::string> SettingsStore::KeysWithPrefix(std::string_view prefix) const {
    std::vector<std::string> keys;
    // Keys sharing a prefix sit next to each other in the sorted map. With "a", "lv1", "lv2", "m"
    // and the prefix "lv", the walk starts at "lv1" and stops at "m". An empty prefix returns
    // every key.
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it) {
        keys.push_back(it->first);
    }
    return keys;
}

void SettingsStore::DeleteKey(std::string_view key) {
    std::string storage;
    auto it = values_.find(CleanKey(key, storage, false));
    if (it != values_.end()) {
        values_.erase(it);
        MarkChanged();
    }
}

void SettingsStore::DeleteAll() {
    if (!values_.empty()) {
        values_.clear();
        MarkChanged();
    }
}

// True means the disk holds the current values, including when nothing had changed; a memory-only
// store returns false. A direct call tries at once, even while Tick is still waiting to retry.
bool SettingsStore::Save() {
    if (!persistent_) {
        return false;
    }
    if (!dirty_) {
        return true;
    }
    std::string error;
    Serialize();
    if (!ReplaceFileAtomically(names_, text_, &error)) {
        // Only the first failure of a run of failures is logged; the next success logs once and
        // ends the run. With a save delay of 1 second and a ceiling of 60, the waits go 1, 2, 4,
        // 8, 16, 32, 60.
        if (!lastSaveFailed_) {
            LogWarning("Settings: cannot save (" + error +
                       "); keeping settings in memory and trying again later");
            retryDelay_ = options_.saveDelaySeconds;
        } else {
            // A full disk or a read-only folder rarely mends within seconds: each failed try waits twice as
            // long as the one before, so a phone is not kept busy retrying.
            retryDelay_ = std::min(retryDelay_ * 2, std::max(options_.maxRetryDelaySeconds, 0.0));
        }
        lastSaveFailed_ = true;
        // The retry wait counts from this failed try. dirty_ stays true, so the unsaved values
        // remain due.
        dirtySince_ = Now();
        return false;
    }
    if (lastSaveFailed_) {
        Log("Settings: saved to " + path_ + " again");
        lastSaveFailed_ = false;
    }
    dirty_ = false;
    ++diskWrites_;
    return true;
}

void SettingsStore::Tick() {
    if (!dirty_ || !persistent_) {
        return;
    }
    // The wait runs from the first unsaved change, not the latest. With a delay of 1 second,
    // changes at 10.0 and 10.9 are written together by the first tick at or after 11.0.
    const double wait = lastSaveFailed_ ? retryDelay_ : options_.saveDelaySeconds;
    if (Now() - dirtySince_ >= wait) {
        Save();
    }
}

SettingsStore::DiskState SettingsStore::State() const {
    if (!persistent_) {
        return memoryOnlyWhy_;
    }
    return lastSaveFailed_ ? DiskState::kSaveFailing : DiskState::kOnDisk;
}

// Nothing turns persistent_ back on, so a store sent to memory stays there until it is replaced by
// a new one.
void SettingsStore::KeepToMemory(DiskState why) {
    persistent_ = false;
    memoryOnlyWhy_ = why;
}

void SettingsStore::Load() {
    RemoveLeftoverTemporaries(names_);
    std::string text;
    std::string error;
    const ReadResult read =
        options_.reader ? options_.reader(path_, text, &error) : ReadWholeFile(path_, text, &error);
    switch (read) {
        case ReadResult::kMissing:
            // The store stays persistent with an empty map, and the first save after a change
            // creates the file.
            return;
        case ReadResult::kFailed:
            // What cannot be read may still hold the player's progress, whole: moving it or writing over it
            // could lose it, so it stays as it is and this run keeps to memory.
            text.clear();
            KeepToMemory(DiskState::kUnreadable);
            LogWarning("Settings: " + path_ + " cannot be read (" + error +
                       "); left it as it is, and this run keeps settings in memory only");
            return;
        case ReadResult::kRead:
            break;
    }
    if (auto refused = ParseStore(text, values_)) {
        // ParseStore may have inserted entries before it met the bad one; without this the run
        // would start with part of a refused file.
        values_.clear();
        SetAside(*refused);
    }
}

void SettingsStore::SetAside(std::string_view reason) {
    const std::string stem = path_ + "." + UtcStamp();
    std::string aside = stem + ".corrupt";
    // A name already taken gets "-2", then "-3" and so on, so an earlier damaged file is not
    // overwritten by the rename.
    for (int n = 2; PathExists(aside) && n < 1000; ++n) {
        aside = stem + "-" + std::to_string(n) + ".corrupt";
    }
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        setAside_ = true;
        // ReplaceFileAtomically reports its own changes, but this rename bypasses it and has to be
        // reported here.
        PersistentFolder::Changed();
        LogWarning("Settings: " + path_ + " is damaged (" + std::string(reason) + "); moved it to " + aside +
                   " and started with empty settings");
        return;
    }
    // It stays where it is, and so that no save can ever replace it the store keeps to memory.
    int err = errno;
    KeepToMemory(DiskState::kDamagedKept);
    LogError("Settings: " + path_ + " is damaged (" + std::string(reason) + ") and cannot be moved aside (" +
             std::strerror(err) + "); started with empty settings kept in memory only");
}

void SettingsStore::MarkChanged() {
    // Later changes leave dirtySince_ alone; restarting it each time would let a value that
    // changes every frame put off the save forever.
    if (!dirty_) {
        dirty_ = true;
        dirtySince_ = Now();
    }
}

double SettingsStore::Now() const {
    if (options_.clock) {
        return options_.clock();
    }
    using namespace std::chrono;
    // A steady clock keeps the waits right when the system time is changed. Only differences
    // between readings are used, so its starting point does not matter.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SettingsStore::Serialize() {
    // Compact JSON, keys in order: {"ints":{"k":1,...},"strings":{"k":"v",...}}. Keys and values were made
    // valid UTF-8 on the way in, so only quotes, backslashes and control characters need escaping.
    std::string& out = text_;
    // Clearing a string normally keeps its buffer, so repeated saves can reuse the memory of
    // text_.
    out.clear();
    const auto quoted = [&out](std::string_view s) { AppendJsonString(out, s); };
    const auto section = [&](std::string_view name, bool ints) {
        quoted(name);
        out += ":{";
        bool first = true;
        for (const auto& [key, value] : values_) {
            const auto* i = std::get_if<std::int32_t>(&value);
            // The map is walked once per section, and this skips entries of the other type. A
            // store with a=1 and b="x" gives {"ints":{"a":1},"strings":{"b":"x"}}.
            if ((i != nullptr) != ints) {
                continue;
            }
            if (!first) {
                out += ',';
            }
            first = false;
            quoted(key);
            out += ':';
            if (i != nullptr) {
                // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion
                // cannot run out of room.
                char digits[16];
                const auto end = std::to_chars(digits, digits + sizeof digits, *i).ptr;
                out.append(digits, end);
            } else {
                quoted(std::get<std::string>(value));
            }
        }
        out += '}';
    };
    out += '{';
    section(kInts, true);
    out += ',';
    // Both sections are written even when empty, so a cleared store is still a valid object and
    // not the blank file that ParseStore refuses.
    section(kStrings, false);
    out += "}\n";
}

}  // namespace engine
