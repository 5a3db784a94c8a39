#pragma once
// JSON text that comes from outside the program (the player's stored files, the content a modder can
// edit): one depth-limited parse for every reader, and the one string escaper of the writers that lay out
// their text by hand.
//
// Every walk of a parsed tree (the readers' own, the library's dump, a range check) recurses once per
// level, so a text nested some ten thousand deep would overflow the stack of whoever walks it. The parse
// stops at the first array or object deeper than the limit, before anything deeper is built, and the
// reader refuses the text as it refuses any other it cannot read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Deeper than any file the game writes or ships (a map: five levels; the settings: three).
inline constexpr int kJsonMaxDepth = 64;

// Why a text was refused, and where.
struct JsonFault {
    bool tooDeep = false;
    std::size_t byte = 0;    // bytes read up to and with the fault (a bracket too deep: its offset)
    std::size_t line = 1;    // 1-based
    std::size_t column = 1;  // 1-based, in bytes
    std::string detail;      // the parser's own words for a syntax fault
    int maxDepth = kJsonMaxDepth;
    // "not JSON at line 3, column 7 (syntax error ...)" or "nested deeper than 64 levels at line 1,
    // column 65".
    std::string Text() const;
};

// The line and column of `byte` in `text`, as JsonFault holds them.
void LocateInText(std::string_view text, std::size_t byte, JsonFault& fault);
// The offset of the first bracket that opens an array or object deeper than `maxDepth` (strings skipped),
// or the text's length when there is none.
std::size_t FindTooDeep(std::string_view text, int maxDepth);

namespace json_detail {

// The library's own tree builder, with a count of open arrays and objects that refuses one too many.
template <class BasicJson>
class DepthLimitedBuilder {
  public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    DepthLimitedBuilder(BasicJson& root, int maxDepth) : dom_(root, /*allow_exceptions=*/false), max_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) { return dom_.number_float(value, text); }
    bool string(string_t& value) { return dom_.string(value); }
    bool binary(binary_t& value) { return dom_.binary(value); }
    bool key(string_t& value) { return dom_.key(value); }
    bool start_object(std::size_t size) { return Open() && dom_.start_object(size); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return Open() && dom_.start_array(size); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t byte, const std::string& /*lastToken*/, const nlohmann::detail::exception& e) {
        syntaxByte_ = byte;
        detail_ = e.what();
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    std::optional<std::size_t> syntaxByte() const { return syntaxByte_; }
    const std::string& detail() const { return detail_; }

  private:
    bool Open() {
        if (++depth_ > max_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<BasicJson> dom_;
    int max_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::optional<std::size_t> syntaxByte_;
    std::string detail_;
};

// The parser's message without its own code and position, which JsonFault gives in its own words.
std::string SyntaxDetail(const std::string& what);

}  // namespace json_detail

// Parses `text` as one JSON value into `out` (json or ordered_json). Nothing is refused but a text that
// is not JSON or that nests arrays and objects deeper than `maxDepth`; on refusal `out` is discarded and
// the fault says why and where.
template <class BasicJson>
std::optional<JsonFault> ParseJson(std::string_view text, BasicJson& out, int maxDepth = kJsonMaxDepth) {
    out = BasicJson();
    json_detail::DepthLimitedBuilder<BasicJson> builder(out, maxDepth);
    const char* begin = text.data();
    if (BasicJson::sax_parse(begin, begin + text.size(), &builder) && !builder.tooDeep() &&
        !builder.syntaxByte()) {
        return std::nullopt;
    }
    out = BasicJson(nlohmann::detail::value_t::discarded);
    JsonFault fault;
    fault.maxDepth = maxDepth;
    if (builder.tooDeep()) {
        fault.tooDeep = true;
        fault.byte = FindTooDeep(text, maxDepth);
    } else {
        fault.byte = builder.syntaxByte().value_or(text.size());
        fault.detail = json_detail::SyntaxDetail(builder.detail());
    }
    // The parser counts the bytes it has read, the faulty one included: the fault is at the last of them.
    LocateInText(text, fault.tooDeep || fault.byte == 0 ? fault.byte : fault.byte - 1, fault);
    return fault;
}

// The whole number `value` holds, when it holds one from `lo` to `hi`: an integer, or a number with a
// fraction of zero (3.0). Anything else (1e30, 2.5, a text, a list) is nothing, checked before any
// conversion, since converting a number its type cannot hold is undefined.
template <class Int, class BasicJson>
std::optional<Int> JsonWholeNumber(const BasicJson& value, Int lo = std::numeric_limits<Int>::min(),
                                   Int hi = std::numeric_limits<Int>::max()) {
    static_assert(std::is_integral_v<Int> && std::is_signed_v<Int>);
    if (value.is_number_unsigned()) {
        const auto u = value.template get<std::uint64_t>();
        if (hi >= 0 && u <= static_cast<std::uint64_t>(hi) && static_cast<Int>(u) >= lo) {
            return static_cast<Int>(u);
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto i = value.template get<std::int64_t>();
        if (i >= static_cast<std::int64_t>(lo) && i <= static_cast<std::int64_t>(hi)) {
            return static_cast<Int>(i);
        }
        return std::nullopt;
    }
    if (value.is_number_float()) {
        const double d = value.template get<double>();
        // Every Int from its least value to just under its greatest's successor is exact in a double.
        constexpr double kBelow = static_cast<double>(std::numeric_limits<Int>::min());
        if (std::isfinite(d) && std::trunc(d) == d && d >= kBelow && d < -kBelow) {
            const auto i = static_cast<Int>(d);
            if (i >= lo && i <= hi) {
                return i;
            }
        }
    }
    return std::nullopt;
}

// Appends `text` as a JSON string: quotes, backslashes and control characters escaped, every other byte
// (UTF-8 included) as it is. The caller makes sure the text is valid UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace engine
