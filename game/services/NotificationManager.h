#pragma once
// The daily reminder's way out to the device. Registers the game's notification channel when it is created
// and turns a request (delay in seconds, kind of countdown) into one scheduled notification.
//
// Desktop and headless builds have no notification service: this stand-in records the channel and every
// scheduled notification in a ledger file, "notifications.json", in the same data directory as the
// settings store (kept in memory only when the store is), and writes a log line for each. The ledger
// outlives the process, like a phone's scheduled notifications do, so a restart sees what was scheduled
// before. Scheduled notifications are never cancelled; the ledger keeps the newest kLedgerLimit.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "game/profile/CdType.h"

namespace game {

class NotificationManager : public Singleton<NotificationManager> {
  public:
    // Importance levels of a channel.
    enum class Importance : std::int32_t { NONE = 0, LOW = 2, DEFAULT = 3, HIGH = 4 };

    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        Importance importance = Importance::DEFAULT;
    };

    struct Notification {
        std::int32_t id = 0;
        std::string channel;
        std::string title;
        std::string text;
        std::string smallIcon;
        std::string largeIcon;
        // When it fires: local date and time as the device shows it ("2025-03-01T09:30:00"), and the same
        // moment as UTC ticks (100 ns since 0001-01-01), which a change of zone does not move.
        std::string fireTimeLocal;
        std::int64_t fireTimeUtcTicks = 0;
        // When it was scheduled, UTC ticks.
        std::int64_t scheduledAtUtcTicks = 0;
    };

    static constexpr std::string_view kChannelId = "Default Channel";
    static constexpr std::string_view kChannelName = "Default Noti Channel";
    static constexpr std::string_view kChannelDescription = "Generic notifications";
    static constexpr std::string_view kTitle = "Lurkabout";
    static constexpr std::string_view kSmallIcon = "icon";
    static constexpr std::string_view kLargeIcon = "icon_0";
    static constexpr std::string_view kLedgerFileName = "notifications.json";
    static constexpr std::size_t kLedgerLimit = 64;

    // Text of each kind of notification; filled by the notification's owner (GameManager registers
    // "Let's do KIVO escape together!!!" for NOTI_DAILY).
    std::map<CdType, std::string> m_NotiDict;

    // Reads the ledger, then registers the channel.
    void Awake() override;

    // Registers "Default Channel" (importance high). Registering it again replaces it.
    void CreateFreeNormalBoxNotiChannel();
    // Schedules one notification with the text of `cdType`, `seconds` from now. A kind without a text is
    // not scheduled (logged): a reminder with nothing to say would only puzzle the player.
    void SendNoti(int seconds, CdType cdType);

    // What the ledger holds, oldest first.
    const std::vector<Channel>& Channels() const { return m_Channels; }
    const std::vector<Notification>& Scheduled() const { return m_Scheduled; }
    // The ledger file; empty when kept in memory only.
    const std::string& LedgerPath() const { return m_LedgerPath; }

    // Reads a ledger file (for tests and tools); a missing or unreadable file gives empty lists.
    static void ReadLedger(const std::string& path, std::vector<Channel>& channels,
                           std::vector<Notification>& scheduled);
    // The ledger's text as the file holds it, and the lists it holds: a damaged text (not JSON, nested too
    // deep, not an object, a number outside its range) gives empty lists and one log line.
    static void ParseLedger(std::string_view text, std::vector<Channel>& channels,
                            std::vector<Notification>& scheduled);
    static std::string LedgerText(const std::vector<Channel>& channels, const std::vector<Notification>& scheduled);

  private:
    void WriteLedger();

    std::vector<Channel> m_Channels;
    std::vector<Notification> m_Scheduled;
    std::string m_LedgerPath;
};

}  // namespace game
