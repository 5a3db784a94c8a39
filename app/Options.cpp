/*
 * Turns the argument list into an Options value or a single error line, and works out how long an
 * unattended bot run may last. Parsing goes in two passes: a loop checks each option's own value
 * and stores it only once it is valid, then the checks after the loop look at options that depend
 * on or exclude one another. The first failure ends the parsing, so at most one error is reported.
 * Code that uses the options relies on the ranges enforced here, such as a frame time that is
 * never zero.
 */
#include "app/Options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/runtime/FloatText.h"
#include "game/services/HouseAdNetwork.h"

namespace app {
namespace {

// Bounds that keep every frame count the options lead to (seconds / dt, the autoplay guard) well inside a
// long: 1e6 s at 0.0001 s a frame is 1e10 frames.
constexpr long kMaxFrames = 1'000'000'000;
constexpr double kMaxSeconds = 1'000'000.0;
constexpr double kMinDt = 0.0001;
// 8192 × 8192, the largest window.
constexpr int kMaxScenePixels = 8192 * 8192;

constexpr const char* kMapViewNeeds = "--map-view needs a level number from 1 to 50 or a date YYYY-MM-DD";

// Accepts the text only if all of it is one number that fits T: from_chars skips no spaces and
// takes no plus sign, "12x" fails because parsing stops before the end, and an overflow comes back
// as an error code. `out` may already be written when the result is false ("12x" leaves 12), so
// callers must test the result first.
template <class T>
bool ParseInt(const std::string& s, T& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    auto [p, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && p == last && !s.empty();
}

bool ParseDouble(const std::string& s, double& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    auto [p, ec] = engine::FloatFromChars(first, last, out);
    // The finite test matters to the callers' range checks: a NaN compares false with both bounds,
    // so `s < 0 || s > kMaxSeconds` would let it through.
    return ec == std::errc() && p == last && !s.empty() && std::isfinite(out);
}

// An argument as it can stand in the one line of an error: control characters (a newline, a carriage return
// that would break the line or overwrite it on a terminal) written as \xNN.
std::string Shown(const std::string& arg) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : arg) {
        // Where plain char is signed, the bytes of UTF-8 text are negative and would pass the `<
        // 0x20` test; as unsigned they stay 0x80 or more and are copied unchanged. The cast also
        // keeps the digit indexes below within 0 to 15: a newline, 0x0a, gives '0' and 'a'.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

// Nothing ties this text to the parser: a new option needs both a branch in ParseOptions and its
// words here.
std::string Usage() {
    return "usage: lurkabout [--headless] [--frames N | --seconds S] [--dt SECONDS] [--data-dir DIR]\n"
           "                 [--assets DIR] [--level N | --daily DATE [--reroll N]] [--map-view N|DATE]\n"
           "                 [--autoplay [--levels A-B] [--attempts N]]\n"
           "                 [--blind-seekers] [--cheats] [--debug-lines] [--overdraw] [--seed N] [--demo]\n"
           "                 [--screenshot FILE.png] [--size WxH] [--safe-area T,R,B,L] [--ads fill|nofill|flaky]\n"
           "                 [--msaa 0|2|4] [--scene-pixels N] [--page-pixels N] [--stats] [--unpaced]\n"
           "                 [--log-level info|warning|error] [--help]\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result with the options read so far still in it, so a caller has to
    // look at `error` before using them.
    auto fail = [&](const std::string& msg) {
        r.error = msg;
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, even one starting with dashes, and moves
        // `i` onto it so that the loop does not read it again as an option. With no argument left
        // it returns false and leaves `out` alone. `a` still names the option afterwards, since it
        // refers to the element and not to the index.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--blind-seekers") {
            o.blindSeekers = true;
        } else if (a == "--cheats") {
            o.cheats = true;
        } else if (a == "--debug-lines") {
            o.debugLines = true;
        } else if (a == "--overdraw") {
            o.overdraw = true;
        } else if (a == "--help" || a == "-h") {
            // Only sets the flag; parsing goes on, so a bad argument after it still produces an
            // error.
            o.help = true;
        } else if (a == "--frames") {
            long n = 0;
            // The order of the tests counts: `v` is filled before it is parsed, and `n` is
            // compared only once it holds a full number. Zero is a valid limit, while negative
            // numbers are refused because App uses -1 for a run without a limit.
            if (!value(v) || !ParseInt(v, n) || n < 0 || n > kMaxFrames) {
                return fail("--frames needs a whole number of frames from 0 to 1000000000");
            }
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !ParseDouble(v, s) || s < 0 || s > kMaxSeconds) {
                return fail("--seconds needs a number of seconds from 0 to 1000000");
            }
            o.seconds = s;
        } else if (a == "--dt") {
            double s = 0;
            if (!value(v) || !ParseDouble(v, s) || s < kMinDt || s > 1) {
                return fail("--dt needs a frame time in seconds from 0.0001 to 1");
            }
            o.dt = s;
            o.dtGiven = true;
        } else if (a == "--data-dir") {
            // An empty folder is refused because an empty `dataDir` means that none was chosen;
            // passing it on would act as if the option had not been given.
            if (!value(v) || v.empty()) {
                return fail("--data-dir needs a folder");
            }
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) {
                return fail("--assets needs a folder");
            }
            o.assetsDir = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) {
                return fail("--screenshot needs a file name");
            }
            o.screenshot = v;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > 50) {
                return fail("--level needs a level number from 1 to 50");
            }
            o.level = n;
        } else if (a == "--map-view") {
            int n = 0;
            std::optional<game::CalendarDate> date;
            if (!value(v)) {
                return fail(kMapViewNeeds);
            }
            // The level number is tried first. A date such as 2024-05-01 cannot pass for one,
            // because ParseInt stops at the first dash with text left over; a number out of range,
            // such as 75, also falls through to the date and fails there. The two forms fill
            // different fields.
            if (ParseInt(v, n) && n >= 1 && n <= 50) {
                o.mapView = n;
            } else if ((date = game::CalendarDate::Parse(v))) {
                o.mapViewDaily = date;
            } else {
                return fail(kMapViewNeeds);
            }
        } else if (a == "--daily") {
            std::optional<game::CalendarDate> date;
            if (!value(v) || !(date = game::CalendarDate::Parse(v))) {
                return fail("--daily needs a date YYYY-MM-DD, from 2000-01-01 to 9999-12-31");
            }
            o.daily = date;
        } else if (a == "--reroll") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 0 || n > 99) {
                return fail("--reroll needs a whole number from 0 to 99");
            }
            o.reroll = n;
        } else if (a == "--levels") {
            int from = 0;
            int to = 0;
            // A missing value and a value without a dash both give npos, so one test covers them.
            // "1-50" splits at index 1 into "1" and "50"; "-5" fails on its empty first half, and
            // "1-5-9" on the "5-9" left in the second.
            const auto dash = value(v) ? v.find('-') : std::string::npos;
            if (dash == std::string::npos || !ParseInt(v.substr(0, dash), from) ||
                !ParseInt(v.substr(dash + 1), to) || from < 1 || to > 50 || from > to) {
                return fail("--levels needs a range like 1-50 within 1…50");
            }
            // The range starts at 1 or above, so a `levelsFrom` of 0 can mean that no range was
            // given; the checks after the loop and AutoplayGuardFrames rely on that.
            o.levelsFrom = from;
            o.levelsTo = to;
        } else if (a == "--attempts") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > 100) {
                return fail("--attempts needs a whole number from 1 to 100");
            }
            o.attempts = n;
        } else if (a == "--seed") {
            unsigned n = 0;
            // No range check is needed: from_chars refuses a minus sign for an unsigned type and
            // reports a number too large for it.
            if (!value(v) || !ParseInt(v, n)) {
                return fail("--seed needs a whole number from 0 to 4294967295");
            }
            o.seed = n;
        } else if (a == "--size") {
            int w = 0;
            int h = 0;
            const auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 8192 || h > 8192) {
                return fail("--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192, e.g. 540x960");
            }
            o.width = w;
            o.height = h;
        } else if (a == "--safe-area") {
            // Four whole numbers of pixels, each from 0 to 2048: top, right, bottom, left.
            std::array<int, 4> n{};
            std::size_t at = 0;
            bool ok = value(v);
            // `at` is the start of the current number. The first three end at a comma and the
            // fourth at the end of the text, so a fifth number stays inside the last piece and
            // ParseInt rejects it. For "47,0,34,0", nine characters, `at` goes 0, 3, 5, 8 and
            // finally 10, one past the size. A missing comma clears `ok` before substr is reached.
            for (std::size_t k = 0; ok && k < n.size(); ++k) {
                const std::size_t comma = k + 1 < n.size() ? v.find(',', at) : v.size();
                ok = comma != std::string::npos && ParseInt(v.substr(at, comma - at), n[k]) && n[k] >= 0 &&
                     n[k] <= 2048;
                at = comma + 1;
            }
            if (!ok || at != v.size() + 1) {
                return fail("--safe-area needs TOP,RIGHT,BOTTOM,LEFT in pixels, each from 0 to 2048, e.g. 47,0,34,0");
            }
            o.safeArea = engine::Screen::Insets{static_cast<float>(n[0]), static_cast<float>(n[1]),
                                                static_cast<float>(n[2]), static_cast<float>(n[3])};
        } else if (a == "--ads") {
            // Parsed only to check the word: the text itself is stored, and App::Start parses it
            // again over a default that depends on headless or windowed play.
            game::HouseAdNetwork::Fill fill{};
            if (!value(v) || !game::HouseAdNetwork::ParseFill(v, fill)) {
                return fail("--ads needs fill, nofill or flaky");
            }
            o.ads = v;
        } else if (a == "--msaa") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || (n != 0 && n != 2 && n != 4)) {
                return fail("--msaa needs 0, 2 or 4 samples per pixel");
            }
            o.msaa = n;
        } else if (a == "--scene-pixels") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 0 || n > kMaxScenePixels) {
                return fail("--scene-pixels needs a number of pixels from 0 (no limit) to 67108864");
            }
            o.scenePixels = n;
        } else if (a == "--page-pixels") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n) || n < 0 || n > kMaxScenePixels) {
                return fail("--page-pixels needs a number of pixels from 0 (the screen's own) to 67108864");
            }
            o.pagePixels = n;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--unpaced") {
            o.unpaced = true;
        } else if (a == "--log-level") {
            const std::optional<engine::LogLevel> level = value(v) ? engine::LogLevelNamed(v) : std::nullopt;
            if (!level) {
                return fail("--log-level needs info, warning or error");
            }
            o.logLevel = *level;
        } else {
            return fail("unknown option '" + Shown(a) + "'");
        }
    }
    // These checks wait until every argument is read, so the order on the command line makes no
    // difference: --levels may come before the --autoplay it needs.
    if (o.frames && o.seconds) {
        return fail("--frames and --seconds cannot be combined");
    }
    if (o.headless && !o.screenshot.empty()) {
        return fail("--screenshot needs rendering: drop --headless (it also works without a display)");
    }
    if (o.levelsFrom != 0 && !o.autoplay) {
        return fail("--levels needs --autoplay");
    }
    if ((o.mapView || o.mapViewDaily) && (o.autoplay || o.level || o.daily)) {
        return fail(
            "--map-view shows a map without playing: it cannot be combined with --level, --daily or --autoplay");
    }
    if (o.daily && (o.level || o.levelsFrom != 0)) {
        return fail("--daily plays the day's level: it cannot be combined with --level or --levels");
    }
    // Tests whether the option was given and not its number, so --reroll 0 needs a date too.
    if (o.reroll && !o.daily && !o.mapViewDaily) {
        return fail("--reroll needs --daily DATE or --map-view DATE");
    }
    return r;
}

long AutoplayGuardFrames(const Options& options) {
    // At least four hours of game time; ten minutes an attempt on average for a range of levels.
    constexpr double kAtLeastSeconds = 4.0 * 3600.0;
    constexpr double kSecondsPerAttempt = 10.0 * 60.0;
    // Without a range this is 0 even when a single level or a date is played, which makes the
    // product below 0 and leaves the four-hour minimum.
    const int levels = options.levelsFrom > 0 ? options.levelsTo - options.levelsFrom + 1 : 0;
    // Levels 1-50 with 3 attempts give 150 × 600 = 90,000 s, about 8.1 million frames at 1/90 s.
    // Levels 1-5 with one attempt give 3,000 s, so the minimum of 14,400 s applies, about 1.3
    // million frames.
    const double seconds = std::max(kAtLeastSeconds, levels * options.attempts * kSecondsPerAttempt);
    return static_cast<long>(std::ceil(seconds / options.dt));
}

}  // namespace app
