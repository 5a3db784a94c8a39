// Plays a range of levels headless with the autoplay bot and the seekers' avoidance, as the game's
// `--headless --autoplay` run does, and prints for each level the attempts it took:
//
//   seeker_playthrough [--levels A-B] [--attempts N] [--blind-seekers] [--seed N] [--explain] [--verbose]
//
// Exits 0 when every level was won within its attempts.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "engine/runtime/Runtime.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/SeekerAvoidance.h"
#include "game/content/Boot.h"
#include "game/content/SeekerContent.h"
#include "game/core/EventManager.h"
#include "game/core/Tuning.h"
#include "game/enemy/Enemy.h"
#include "game/level/InGameObjectsManager.h"
#include "game/player/Character.h"
#include "game/profile/ProfileManager.h"
#include "tests/support/TempDir.h"

namespace {
// What ended each lost attempt: the seeker that caught the hider, or the ground it fell into.
std::map<std::string, int> g_causes;
// Set by --explain and also by --trace; makes OnSpotted print the level, cause and place of each
// loss.
bool g_explain = false;

// The last moments of play, printed when a level is lost (--trace).
std::vector<std::string> g_ring;
// Index of the oldest line once the ring is full; it stays 0 while the ring is still growing.
std::size_t g_ringAt = 0;
// Losses still to be printed with their trace; OnSpotted counts it down.
int g_traces = 0;
// Game time in seconds up to which Sample prints as it goes; 0 turns this off.
float g_dumpUntil = 0;
int g_dumpCount = 0;

// Runs after every engine step and formats the hider, the bot's heading and the seekers into one
// line, which goes to the ring and, while dumping, to stdout. It does nothing without a hider or
// when neither a trace nor a dump was asked for.
void Sample() {
    const game::InGameObject* hider = game::InGameObjectsManager::Instance()->m_Char.Get();
    if (hider == nullptr || (g_traces <= 0 && g_dumpUntil <= 0)) {
        return;
    }
    char line[768];
    const engine::Vec3 p = hider->transform().position();
    const auto* avoid = engine::Engine::FindService<game::autoplay::SeekerAvoidance>();
    const engine::Vec3 to = avoid != nullptr ? avoid->heading() : engine::Vec3(0);
    int n = std::snprintf(line, sizeof line, "t %.2f %-6s hider (%.2f, %.2f, %.2f) to (%.1f, %.1f)",
                          engine::Time::time(), avoid != nullptr ? avoid->mode() : "-", p.x, p.y, p.z, to.x,
                          to.z);
    for (game::Enemy* e : engine::FindObjectsOfType<game::Enemy>()) {
        const engine::Vec3 q = e->transform().position();
        const engine::Vec3 f = e->transform().forward();
        // Each seeker is appended at offset n. The name is cut to its sixth character, so it must
        // have at least five characters or substr throws; s is the state's number and c the catch
        // time.
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                           " | %s (%.1f,%.1f,%.1f) f(%.1f,%.1f) s%d c%.2f",
                           e->gameObject().name().substr(5, 1).c_str(), q.x, q.y, q.z, f.x, f.z,
                           static_cast<int>(e->m_EnemyState), e->m_CatchTime);
        // Going on only at 600 or less leaves at least 168 of the 768 bytes for the next seeker.
        if (n > 600) {
            break;
        }
    }
    // The counter advances only before the dump's end, so at 90 steps a second this prints three
    // lines a second.
    if (engine::Time::time() < g_dumpUntil && ++g_dumpCount % 30 == 0) {
        std::printf("  %s\n", line);
    }
    // 300 lines hold the last 3.3 seconds of play; after that each new line replaces the oldest.
    if (g_ring.size() < 300) {
        g_ring.emplace_back(line);
    } else {
        g_ring[g_ringAt] = line;
        g_ringAt = (g_ringAt + 1) % g_ring.size();
    }
}

// Listens for CHAR_SPOTTED: prints the trace if one is still due, then names the cause and adds it
// to the tally. The cause stays "deadly ground" unless some seeker is in CATCH with a character.
void OnSpotted() {
    if (g_traces > 0) {
        --g_traces;
        // Starts at the oldest line and takes every tenth, so a full ring gives 30 lines about
        // 0.11 s apart.
        for (std::size_t i = 0; i < g_ring.size(); i += 10) {
            std::printf("    %s\n", g_ring[(g_ringAt + i) % g_ring.size()].c_str());
        }
        // The next trace then holds only frames after this loss; the index must go back to 0 with
        // it, or the refilled ring would print out of order.
        g_ring.clear();
        g_ringAt = 0;
    }
    std::string cause = "deadly ground";
    const game::InGameObject* hider = game::InGameObjectsManager::Instance()->m_Char.Get();
    for (game::Enemy* e : engine::FindObjectsOfType<game::Enemy>()) {
        if (e->m_EnemyState == game::EnemyState::CATCH && e->m_Char) {
            cause = e->gameObject().name();
            // Names that differ only after the first space share one tally; without a space, find
            // gives npos and the whole name stays.
            cause = cause.substr(0, cause.find(' '));
            break;
        }
    }
    const auto* avoid = engine::Engine::FindService<game::autoplay::SeekerAvoidance>();
    // The key joins cause and bot mode, such as "deadly ground while -" when no avoidance is
    // installed.
    ++g_causes[cause + " while " + (avoid != nullptr ? avoid->mode() : "-")];
    if (g_explain && hider != nullptr) {
        const engine::Vec3 p = hider->transform().position();
        std::printf("  level %d lost: %s at (%.1f, %.1f, %.1f)\n", game::ProfileManager::GetLevel(),
                    cause.c_str(), p.x, p.y, p.z);
    }
}
}  // namespace

int main(int argc, char** argv) {
    int from = 1, to = 50, attempts = 5;
    unsigned seed = 7;
    bool quiet = true;
    bool avoid = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--levels" && i + 1 < argc) {
            // "5-9" sets both ends, while a lone "5" sets only the first and leaves the last at
            // 50.
            std::sscanf(argv[++i], "%d-%d", &from, &to);
        } else if (a == "--attempts" && i + 1 < argc) {
            attempts = std::atoi(argv[++i]);
        } else if (a == "--blind-seekers") {
            game::Enemy::s_BlindForDebug = true;
        } else if (a == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::atoi(argv[++i]));
        } else if (a == "--verbose") {
            quiet = false;
        } else if (a == "--trace" && i + 1 < argc) {
            g_traces = std::atoi(argv[++i]);
            g_explain = true;
        } else if (a == "--no-avoidance") {
            avoid = false;
        } else if (a == "--dump" && i + 1 < argc) {
            g_dumpUntil = static_cast<float>(std::atof(argv[++i]));
        } else if (a == "--explain") {
            g_explain = true;
        } else {
            // An option whose value is missing also ends up here, because its test needs i + 1 <
            // argc.
            std::fprintf(stderr, "usage: %s [--levels A-B] [--attempts N] [--blind-seekers] [--seed N]\n",
                         argv[0]);
            return 2;
        }
    }
    // Settings live in a directory of this run's own; declared here, it outlasts the store, which
    // is closed before main returns.
    const testutil::TempDir dir;
    if (dir.path().empty()) {
        return 2;
    }
    engine::Resources::SetAssetRoot(LURKABOUT_TEST_ASSETS);
    engine::Random::InitState(seed);
    engine::SettingsStore::Options options;
    options.directory = dir.path();
    engine::SettingsStore::Open(options);
    game::Tuning::Load();

    int code = 1;
    {
        // The capture covers the whole run, since its lines are read again after the loop.
        engine::LogCapture log(!quiet);
        game::content::RegisterSeekerContent();
        game::content::RegisterAll();
        engine::SceneManager::LoadScene(game::content::kBootScene);
        game::autoplay::Configure(from, to, attempts);
        if (avoid) {
            game::autoplay::InstallSeekerAvoidance();
        }
        game::EventManager::AddListener(game::GameEvent::CHAR_SPOTTED, game::Listener::Of<&OnSpotted>());
        // Generous: four minutes of game time a level an attempt.
        const long limit = static_cast<long>(90) * 240 * (to - from + 1) * attempts + 90 * 30;
        long frame = 0;
        std::size_t reported = 0;
        // With the defaults the limit is 21600 * 50 * 5 + 2700 = 5402700 frames; a run that
        // reaches it is reported as not finished.
        for (; frame < limit && !game::autoplay::Finished(); ++frame) {
            engine::Engine::Step(1.0f / 90.0f);
            // Sampling follows the step, so a loss announced during Step prints a ring that ends
            // with the frame before.
            Sample();
            // The bot is looked up anew each frame, and reported counts the results already
            // printed, so each is printed once.
            if (const auto* b = engine::Engine::FindService<game::autoplay::AutoplayBot>();
                b != nullptr && b->results().size() > reported) {
                const auto& r = b->results()[reported++];
                std::printf("level %2d %-8s %s attempts %d  %6.1f s\n", r.level, r.caption.c_str(),
                            r.won ? "WIN " : "LOSE", r.attempt, r.seconds);
                // Shows progress at once even when stdout goes to a pipe or a file.
                std::fflush(stdout);
            }
        }
        const auto* bot = engine::Engine::FindService<game::autoplay::AutoplayBot>();
        std::map<int, int> lost;
        for (const std::string& line : log.Lines()) {
            int level = 0, attempt = 0;
            if (std::sscanf(line.c_str(), "Autoplay: level %d lost at attempt %d", &level, &attempt) == 2) {
                ++lost[level];
            }
        }
        int won = 0, played = 0;
        if (bot != nullptr) {
            for (const auto& r : bot->results()) {
                ++played;
                won += r.won ? 1 : 0;
            }
        }
        std::printf("%d of %d levels won (%ld frames)%s\n", won, played, frame,
                    game::autoplay::Finished() ? "" : ", not finished");
        for (const auto& [cause, count] : g_causes) {
            std::printf("  lost %d times to %s\n", count, cause.c_str());
        }
        game::EventManager::RemoveListener(game::GameEvent::CHAR_SPOTTED, game::Listener::Of<&OnSpotted>());
        // Winning every played level is not enough: levels 1-50 need 50 results, so a run cut
        // short or without a bot exits 1.
        code = game::autoplay::Finished() && won == played && played == to - from + 1 ? 0 : 1;
    }
    // The engine is shut down before the store closes, so anything that runs on quit still finds
    // the settings open.
    engine::Engine::SendQuit();
    engine::Engine::Reset();
    engine::SettingsStore::Close();
    return code;
}
