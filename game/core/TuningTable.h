#pragma once
// A section of the tuning file as one table: each row names a key of the file, the field it fills, its
// default (what the game plays with when the file says nothing) and the range its value must lie in. The
// section's values are read through the table, the range check at start-up (content/TuningRanges) refuses a
// value outside the table's range, and the seekers, the patrols and the bot all read the filled fields: a new
// tuning value is a field, a row beside it and a line in assets/data/tuning.json.
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/runtime/Math.h"

namespace game {

// What the range check knows of one row.
struct TuningKey {
    // Any number, a whole number, or three numbers (a list in the file, each within the range).
    enum class Kind { Number, Whole, Vector };
    std::string path;  // dot-separated names in the file, "*" for any one name: "seekers.kinds.*.agentRadius"
    Kind kind = Kind::Number;
    double lo = 0;
    double hi = 0;
};

template <class Values>
class TuningRow {
  public:
    // The key in the file, the field it fills, the default, and the range lo…hi the file's value must lie in.
    constexpr TuningRow(std::string_view key, float Values::*field, float fallback, double lo, double hi)
        : key_(key), field_(Field<float>{field, fallback}), lo_(lo), hi_(hi) {}
    constexpr TuningRow(std::string_view key, int Values::*field, int fallback, double lo, double hi)
        : key_(key), field_(Field<int>{field, fallback}), lo_(lo), hi_(hi) {}
    constexpr TuningRow(std::string_view key, engine::Vec3 Values::*field, engine::Vec3 fallback, double lo,
                        double hi)
        : key_(key), field_(Field<engine::Vec3>{field, fallback}), lo_(lo), hi_(hi) {}

    void SetDefault(Values& values) const {
        std::visit([&values](const auto& f) { values.*f.member = f.fallback; }, field_);
    }

    // The file's value, when `object` holds one of the row's kind; otherwise the field keeps what it has.
    void Read(const nlohmann::json& object, Values& values) const {
        const auto it = object.find(key_);
        if (it == object.end()) {
            return;
        }
        std::visit([&values, &value = *it](const auto& f) { ReadInto(value, values.*f.member); }, field_);
    }

    // For the table's own checks when it is made (MakeTuningTable).
    constexpr std::string_view key() const { return key_; }
    constexpr bool DefaultInRange() const {
        return std::visit(
            [this](const auto& f) {
                if constexpr (std::is_same_v<decltype(f.fallback), engine::Vec3>) {
                    return InRange(f.fallback.x) && InRange(f.fallback.y) && InRange(f.fallback.z);
                } else {
                    return InRange(f.fallback);
                }
            },
            field_);
    }
    constexpr bool SameField(const TuningRow& other) const {
        return field_.index() == other.field_.index() &&
               std::visit(
                   [&other](const auto& f) {
                       using F = std::decay_t<decltype(f)>;
                       return f.member == std::get<F>(other.field_).member;
                   },
                   field_);
    }

    TuningKey Key(std::string_view section) const {
        const TuningKey::Kind kind = std::holds_alternative<Field<float>>(field_) ? TuningKey::Kind::Number
                                     : std::holds_alternative<Field<int>>(field_) ? TuningKey::Kind::Whole
                                                                                  : TuningKey::Kind::Vector;
        return {std::string(section) + "." + std::string(key_), kind, lo_, hi_};
    }

  private:
    constexpr bool InRange(double value) const { return value >= lo_ && value <= hi_; }

    template <class T>
    struct Field {
        T Values::*member;
        T fallback;
    };

    static void ReadInto(const nlohmann::json& value, float& field) {
        if (value.is_number()) {
            field = value.get<float>();
        }
    }
    // A whole number, also when the file writes it as 6.0; anything else leaves the default.
    static void ReadInto(const nlohmann::json& value, int& field) {
        if (!value.is_number()) {
            return;
        }
        const double number = value.get<double>();
        if (std::trunc(number) == number && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            field = static_cast<int>(number);
        }
    }
    static void ReadInto(const nlohmann::json& value, engine::Vec3& field) {
        if (!value.is_array() || value.size() != 3) {
            return;
        }
        for (const auto& v : value) {
            if (!v.is_number()) {
                return;
            }
        }
        field = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
    }

    std::string_view key_;
    std::variant<Field<float>, Field<int>, Field<engine::Vec3>> field_;
    double lo_;
    double hi_;
};

// The object at a dot-separated path of the loaded tuning file, `name` standing for a "*" in it (a character,
// a seeker kind); an empty object when the file has none there.
const nlohmann::json& TuningObjectAt(std::string_view path, std::string_view name = {});

template <class Values, std::size_t N>
struct TuningTable {
    std::string_view path;  // where the section sits in the file: "seekers", "characters.*"
    std::array<TuningRow<Values>, N> rows;

    void SetDefaults(Values& values) const {
        for (const TuningRow<Values>& row : rows) {
            row.SetDefault(values);
        }
    }

    // The defaults, with what `object` (the section's object in a file) holds over them.
    Values Read(const nlohmann::json& object) const {
        Values values;
        for (const TuningRow<Values>& row : rows) {
            row.Read(object, values);
        }
        return values;
    }

    // Read() of the section in the loaded tuning file; `name` stands for the "*" of the path.
    Values Load(std::string_view name = {}) const { return Read(TuningObjectAt(path, name)); }

    std::vector<TuningKey> Keys() const {
        std::vector<TuningKey> keys;
        for (const TuningRow<Values>& row : rows) {
            keys.push_back(row.Key(path));
        }
        return keys;
    }
};

// The table of section `path`, its rows written as a list:
//   inline constexpr auto kTable = MakeTuningTable<Values>("section", {{"key", &Values::field, 1.5f, 0, 10}});
// Made while compiling, so a table with a default outside its range, or two rows of one key or one field,
// does not compile: the error points at the throw below that says which.
template <class Values, std::size_t N>
consteval TuningTable<Values, N> MakeTuningTable(std::string_view path, const TuningRow<Values> (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!rows[i].DefaultInRange()) {
            throw "a tuning row's default lies outside its range";
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[i].key() == rows[j].key()) {
                throw "two rows of one tuning table have the same key";
            }
            if (rows[i].SameField(rows[j])) {
                throw "two rows of one tuning table fill the same field";
            }
        }
    }
    return {path, std::to_array(rows)};
}

}  // namespace game
