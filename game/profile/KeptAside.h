#pragma once
// Stored values that cannot be read are never written over: each is kept in the settings store under a key of
// its own, the prefix and the UTC moment it was found ("SuperFetch.corrupt.20260301-093000", "-2" and on
// within one second), so it can still be recovered by hand. Only the newest few of a prefix are kept.
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

struct KeptAside {
    std::string key;        // where the text went
    std::string forgotten;  // the oldest kept ones dropped to make room, comma-separated (empty: none)
};

// Keeps `text` under "<prefix>.<moment>" and forgets the oldest of the prefix beyond `keep`.
KeptAside KeepAside(std::string_view prefix, std::string_view text, std::size_t keep);

}  // namespace game
