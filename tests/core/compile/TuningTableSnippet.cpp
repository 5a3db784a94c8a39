// A tuning table, for the build's compile-fail check: with no case chosen its rows are right and the file
// must build; each TUNING_CASE_… writes one row wrong, and the table must then stop the build.
#include "game/core/TuningTable.h"

namespace {

struct Looks {
    Looks();
    float reach;
    float opening;
    int rays;
};

// clang-format off
inline constexpr auto kLooks = game::MakeTuningTable<Looks>("looks", {
    {"reach",   &Looks::reach,   4.0f,  0.1, 50},
    {"opening", &Looks::opening, 60.0f, 1, 360},
#if defined(TUNING_CASE_DEFAULT_OUTSIDE_ITS_RANGE)
    {"rays",    &Looks::rays,    0,     2, 200},
#elif defined(TUNING_CASE_TWO_ROWS_OF_ONE_KEY)
    {"reach",   &Looks::rays,    20,    2, 200},
#elif defined(TUNING_CASE_TWO_ROWS_OF_ONE_FIELD)
    {"rays",    &Looks::opening, 20.0f, 2, 200},
#else
    {"rays",    &Looks::rays,    20,    2, 200},
#endif
});
// clang-format on

}  // namespace

Looks::Looks() {
    kLooks.SetDefaults(*this);
}

float TuningTableSnippet() {
    return Looks().reach;
}
