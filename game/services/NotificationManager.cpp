/*
 * Turns a reminder request into a record in a JSON ledger and keeps that file in step with two
 * lists in memory, the channels and the scheduled notifications. Awake reads the ledger before it
 * registers the channel, because registering rewrites the file from memory. After that each
 * SendNoti appends one record, trims the list and rewrites the whole file. LedgerText and
 * ParseLedger are the two directions of one format, so a key changed in one has to change in the
 * other. The code here only records: it does not wait for a fire time.
 */
#include "game/services/NotificationManager.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/SettingsStore.h"
#include "engine/runtime/JsonText.h"
#include "engine/runtime/Log.h"
#include "game/profile/CoolDown.h"
#include "game/profile/WallClock.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// The device shows fire times in its own zone: the UTC moment converted with the zone in force then.
std::string LocalDateTime(WallClock::TimePoint moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    // localtime_r fills the caller's own struct and returns null when the year does not fit in it;
    // the local time is then left empty while the UTC ticks are still recorded.
    if (localtime_r(&seconds, &local) == nullptr) {
        return {};
    }
    // "2025-03-01T09:30:00" takes 19 characters and a terminator, so 32 bytes leave room for a
    // longer year. strftime returns 0 when the text does not fit, which gives an empty string.
    char buffer[32];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(buffer, length);
}

// Lenient reading: an absent key or a value of the wrong JSON type gives the fallback and does not
// mark the ledger damaged. Meant for text: get<T>() converts between number types without
// complaint, so numbers go through Number instead.
template <class T>
T Field(const Json& object, const char* key, T fallback) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    try {
        return it->get<T>();
    } catch (const Json::exception&) {
        return fallback;
    }
}

// A whole number from `lo` to `hi` under `key`, or `fallback` when the key is absent. Anything else there
// (1e30, a fraction, text) marks the ledger `damaged`: it is never converted.
template <class Int>
Int Number(const Json& object, const char* key, Int fallback, Int lo, Int hi, bool& damaged) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return fallback;
    }
    if (const std::optional<Int> value = engine::JsonWholeNumber<Int>(*it, lo, hi)) {
        return *value;
    }
    damaged = true;
    return fallback;
}

}  // namespace

void NotificationManager::Awake() {
    // The hook captures nothing and looks the manager up at each call, so it holds no pointer to
    // this object and does nothing when there is no instance.
    CoolDown::ScheduleReminder = [](int seconds, CdType type) {
        if (NotificationManager* notifications = NotificationManager::Instance()) {
            notifications->SendNoti(seconds, type);
        }
    };
    const engine::SettingsStore& store = engine::SettingsStore::Get();
    // An empty path means memory only: WriteLedger returns at once when it finds one.
    m_LedgerPath.clear();
    if (store.IsPersistent() && !store.FilePath().empty()) {
        m_LedgerPath = engine::ParentDir(store.FilePath()) + "/" + std::string(kLedgerFileName);
        engine::RemoveLeftoverTemporaries(engine::AtomicFileNames(m_LedgerPath));
        ReadLedger(m_LedgerPath, m_Channels, m_Scheduled);
    }
    // Must follow the read. ReadLedger clears both lists, and this call writes the file: done
    // first, it would replace the saved schedule with an empty one.
    CreateFreeNormalBoxNotiChannel();
}

void NotificationManager::CreateFreeNormalBoxNotiChannel() {
    Channel channel{std::string(kChannelId), std::string(kChannelName), std::string(kChannelDescription),
                    Importance::HIGH};
    // The ledger just read usually holds this channel from an earlier run; removing it by id first
    // keeps one entry per id and takes the current name and description.
    std::erase_if(m_Channels, [&](const Channel& c) { return c.id == channel.id; });
    m_Channels.push_back(std::move(channel));
    engine::Log("Notification channel registered: \"" + std::string(kChannelId) + "\"");
    WriteLedger();
}

void NotificationManager::SendNoti(int seconds, CdType cdType) {
    const auto text = m_NotiDict.find(cdType);
    if (text == m_NotiDict.end()) {
        engine::Log("Notification of kind " + std::to_string(static_cast<std::int32_t>(cdType)) +
                    " has no text; nothing scheduled");
        return;
    }
    const WallClock::TimePoint now = WallClock::Now();
    const WallClock::TimePoint fire = now + std::chrono::seconds(seconds);

    Notification notification;
    // One more than the largest id in the list: 3 and 7 give 8, and an empty list gives 1.
    for (const Notification& n : m_Scheduled) {
        notification.id = std::max(notification.id, n.id);
    }
    ++notification.id;
    notification.channel = kChannelId;
    notification.title = kTitle;
    notification.text = text->second;
    notification.smallIcon = kSmallIcon;
    notification.largeIcon = kLargeIcon;
    notification.fireTimeLocal = LocalDateTime(fire);
    notification.fireTimeUtcTicks = WallClock::ToTicks(fire);
    notification.scheduledAtUtcTicks = WallClock::ToTicks(now);

    // Logged before the move below, which takes the strings out of `notification`.
    engine::Log("Notification scheduled: \"" + notification.title + "\" / \"" + notification.text + "\" in " +
                std::to_string(seconds) + " s, at " + notification.fireTimeLocal + " on \"" +
                notification.channel + "\"");
    m_Scheduled.push_back(std::move(notification));
    // Drops from the front, where the oldest are. 65 entries lose one; a file read with 70 entries
    // becomes 71 with the new one and loses 7.
    if (m_Scheduled.size() > kLedgerLimit) {
        m_Scheduled.erase(m_Scheduled.begin(), m_Scheduled.begin() + static_cast<std::ptrdiff_t>(
                                                                         m_Scheduled.size() - kLedgerLimit));
    }
    WriteLedger();
}

std::string NotificationManager::LedgerText(const std::vector<Channel>& channels,
                                            const std::vector<Notification>& scheduled) {
    Json root;
    // ordered_json keeps its members in a vector, so adding "scheduled" below may move this array
    // in memory. The reference must not be used after that.
    Json& channelList = root["channels"] = Json::array();
    for (const Channel& c : channels) {
        channelList.push_back({{"id", c.id},
                               {"name", c.name},
                               {"description", c.description},
                               {"importance", static_cast<std::int32_t>(c.importance)}});
    }
    Json& scheduledList = root["scheduled"] = Json::array();
    for (const Notification& n : scheduled) {
        scheduledList.push_back({{"id", n.id},
                                 {"channel", n.channel},
                                 {"title", n.title},
                                 {"text", n.text},
                                 {"smallIcon", n.smallIcon},
                                 {"largeIcon", n.largeIcon},
                                 {"fireTimeLocal", n.fireTimeLocal},
                                 {"fireTimeUtcTicks", n.fireTimeUtcTicks},
                                 {"scheduledAtUtcTicks", n.scheduledAtUtcTicks}});
    }
    // dump throws on a string that is not valid UTF-8, so every text put in the ledger has to be
    // UTF-8.
    return root.dump(2) + "\n";
}

void NotificationManager::WriteLedger() {
    if (m_LedgerPath.empty()) {
        return;
    }
    std::string error;
    if (!engine::ReplaceFileAtomically(m_LedgerPath, LedgerText(m_Channels, m_Scheduled), &error)) {
        // A failed write is only logged. The lists stay in memory, and the next write tries again
        // with all of them.
        engine::LogWarning("Notification ledger cannot be written (" + error + ")");
    }
}

void NotificationManager::ReadLedger(const std::string& path, std::vector<Channel>& channels,
                                     std::vector<Notification>& scheduled) {
    channels.clear();
    scheduled.clear();
    std::string bytes;
    std::string error;
    // A missing file is the normal first run and stays silent; a failed read is logged. Both leave
    // the lists empty, so the next write puts a new ledger in place.
    switch (engine::ReadWholeFile(path, bytes, &error)) {
        case engine::ReadResult::kMissing:
            return;
        case engine::ReadResult::kFailed:
            engine::LogWarning("Notification ledger cannot be read (" + error + "); starting a new one");
            return;
        case engine::ReadResult::kRead:
            break;
    }
    ParseLedger(bytes, channels, scheduled);
}

void NotificationManager::ParseLedger(std::string_view text, std::vector<Channel>& channels,
                                      std::vector<Notification>& scheduled) {
    channels.clear();
    scheduled.clear();
    Json root;
    const std::optional<engine::JsonFault> fault = engine::ParseJson(text, root);
    if (fault || !root.is_object()) {
        engine::LogWarning("Notification ledger is damaged (" + (fault ? fault->Text() : "not an object") +
                           "); starting a new one");
        return;
    }
    bool damaged = false;
    if (const auto it = root.find("channels"); it != root.end() && it->is_array()) {
        for (const Json& c : *it) {
            if (c.is_object()) {
                // The range lets 1 through although no enumerator has that value. The cast is
                // still well defined because the enum has a fixed underlying type, and LedgerText
                // writes the 1 back unchanged.
                const auto importance = Number<std::int32_t>(c, "importance", 3, 0, 4, damaged);
                channels.push_back({Field<std::string>(c, "id", ""), Field<std::string>(c, "name", ""),
                                    Field<std::string>(c, "description", ""),
                                    static_cast<Importance>(importance)});
            }
        }
    }
    if (const auto it = root.find("scheduled"); it != root.end() && it->is_array()) {
        for (const Json& n : *it) {
            if (!n.is_object()) {
                continue;
            }
            Notification notification;
            // The next notification's id is one more than the largest: that one must still fit.
            notification.id =
                Number<std::int32_t>(n, "id", 0, 0, std::numeric_limits<std::int32_t>::max() - 1, damaged);
            notification.channel = Field<std::string>(n, "channel", "");
            notification.title = Field<std::string>(n, "title", "");
            notification.text = Field<std::string>(n, "text", "");
            notification.smallIcon = Field<std::string>(n, "smallIcon", "");
            notification.largeIcon = Field<std::string>(n, "largeIcon", "");
            notification.fireTimeLocal = Field<std::string>(n, "fireTimeLocal", "");
            notification.fireTimeUtcTicks =
                Number<std::int64_t>(n, "fireTimeUtcTicks", 0, 0, WallClock::kMaxTicks, damaged);
            notification.scheduledAtUtcTicks =
                Number<std::int64_t>(n, "scheduledAtUtcTicks", 0, 0, WallClock::kMaxTicks, damaged);
            scheduled.push_back(std::move(notification));
        }
    }
    // One bad number discards both lists, even when the other records were good: an id of -1 among
    // ten records leaves none. The check waits for the end so that the warning is logged once.
    if (damaged) {
        channels.clear();
        scheduled.clear();
        engine::LogWarning("Notification ledger is damaged (a number out of its range); starting a new one");
    }
}

}  // namespace game
