// Gold texts, as the profile stores them and the catalogue prices them. Whatever the reader accepts must be
// an amount the game can hold, and every amount it holds (the one read, its sum, difference and product with
// itself) must be written as text that reads back to exactly the same fields.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/core/BigNumber.h"

namespace {

void RoundTrips(const game::BigNumber& held) {
    const game::BigNumber normal = held.Normalize();
    const std::string text = normal.ToString();
    const std::optional<game::BigNumber> read = game::BigNumber::TryParse(text);
    if (!read) {
        std::abort();  // written as text no reader takes
    }
    const game::BigNumber back = read->Normalize();
    if (back.v != normal.v || back.m != normal.m || back.ToString() != text) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<game::BigNumber> amount = game::BigNumber::TryParse(text);
    if (!amount) {
        return 0;
    }
    RoundTrips(*amount);
    RoundTrips(*amount + *amount);
    RoundTrips(*amount - game::BigNumber(1000) * *amount);
    RoundTrips(*amount * *amount);
    return 0;
}
