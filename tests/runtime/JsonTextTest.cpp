// The one parse of outside JSON (its depth limit and where it says a fault is) and the one string escaper.
#include "engine/runtime/JsonText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using engine::JsonFault;
using engine::ParseJson;

// Nested(3) gives "[[[1]]]". The bracket at zero-based offset k opens level k + 1, which the
// positions expected below are worked out from.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonText, NestingUpToTheLimitReadsAndOneDeeperIsRefusedWhereItStarts) {
    nlohmann::json root;
    // An empty result means the text was read; a fault is returned only on refusal. Hence
    // EXPECT_FALSE for success.
    EXPECT_FALSE(ParseJson(Nested(engine::kJsonMaxDepth), root));
    EXPECT_TRUE(root.is_array());

    // The object is not closed, yet the fault reported is the depth: the parse stops at the
    // bracket that goes too deep, before it reaches the missing brace.
    const std::optional<JsonFault> fault = ParseJson("{\"a\":\n  " + Nested(engine::kJsonMaxDepth), root);
    ASSERT_TRUE(fault);
    EXPECT_TRUE(fault->tooDeep);
    // `root` held the array from the first parse; a refused text must replace it with a discarded
    // value, not leave the old one.
    EXPECT_TRUE(root.is_discarded());
    // The object is the first level: the 64th bracket is the 65th level, on line 2 after two spaces.
    EXPECT_EQ(fault->line, 2u);
    // Columns count from 1. The first bracket on the line is at column 3 and the 64th is 63
    // further on, at 66.
    EXPECT_EQ(fault->column, 3u + 63u);
    EXPECT_EQ(fault->Text(), "nested deeper than 64 levels at line 2, column 66");
}

TEST(JsonText, DeepNestingIsRefusedWithoutBuildingItWhateverItsDepth) {
    // 65 is the smallest depth over the limit; the larger ones must stop at the same place.
    for (int depth : {65, 20'000, 1'000'000}) {
        nlohmann::ordered_json root;
        const std::optional<JsonFault> fault = ParseJson(Nested(depth), root);
        ASSERT_TRUE(fault) << depth;
        EXPECT_TRUE(fault->tooDeep);
        // `byte` counts from 0: offsets 0 to 63 open the 64 permitted levels, so offset 64 is the
        // first one refused.
        EXPECT_EQ(fault->byte, 64u);
    }
    // Cut short, and objects alike.
    nlohmann::json root;
    std::string objects;
    for (int i = 0; i < 100; ++i) {
        objects += "{\"k\":";
    }
    // A hundred objects are opened and none closed. The 65th brace is met before the end of the
    // text, so this counts as too deep, not as a syntax fault.
    EXPECT_TRUE(ParseJson(objects, root)->tooDeep);
}

TEST(JsonText, BracketsInsideStringsAreNotNesting) {
    nlohmann::json root;
    // The real depth is 1 + 10 = 11. The escaped quote must not end the string, or the brackets
    // after it would be taken for structure.
    const std::string text = "[\"" + std::string(200, '[') + "\\\"[[\"," + Nested(10) + "]";
    EXPECT_FALSE(ParseJson(text, root));
    // And where a deep text is refused, the brackets in its strings are not counted either.
    const std::optional<JsonFault> fault = ParseJson("[\"[[[[\"," + Nested(64) + "]", root);
    ASSERT_TRUE(fault);
    // The outer array, the string and the comma take 8 characters, so Nested starts at column 9.
    // Its first bracket is level 2 and its 64th is level 65, at column 72.
    EXPECT_EQ(fault->column, 9u + 63u);
}

TEST(JsonText, ASyntaxFaultNamesItsLineAndColumn) {
    nlohmann::json root;
    const std::optional<JsonFault> fault = ParseJson("{\n  \"a\": 1,\n  \"b\": tru\n}", root);
    ASSERT_TRUE(fault);
    EXPECT_FALSE(fault->tooDeep);
    EXPECT_EQ(fault->line, 3u);
    // rfind from position 0 tests the beginning of the text. The exact column is left open, and
    // the library's own exception tag must not show in the message.
    EXPECT_EQ(fault->Text().rfind("not JSON at line 3, column ", 0), 0u) << fault->Text();
    EXPECT_NE(fault->Text().find("syntax error"), std::string::npos) << fault->Text();
    EXPECT_EQ(fault->Text().find("json.exception"), std::string::npos) << fault->Text();

    // Covers empty and blank text, a text cut short, a trailing comma, an incomplete word, and a
    // whole value with something left over after it.
    for (const char* bad : {"", "   ", "{", "[1,]", "{\"a\":1}}", "nul"}) {
        EXPECT_TRUE(ParseJson(bad, root)) << bad;
        EXPECT_TRUE(root.is_discarded());
    }
}

TEST(JsonText, WholeNumbersAreReadOnlyInsideTheirRange) {
    const auto read = [](const char* text) {
        return engine::JsonWholeNumber<std::int32_t>(nlohmann::json::parse(text));
    };
    EXPECT_EQ(read("2147483647"), 2147483647);
    EXPECT_EQ(read("-2147483648"), std::numeric_limits<std::int32_t>::min());
    // A number written with a fraction part still counts as whole when that part is zero.
    EXPECT_EQ(read("3.0"), 3);
    EXPECT_EQ(read("-0.0"), 0);
    // 18446744073709551615 is held as unsigned; cast carelessly to a signed type it would become
    // -1 and seem to fit. Strings, booleans, null and arrays are not converted.
    for (const char* outside : {"2147483648", "-2147483649", "1e30", "-1e30", "2.5", "18446744073709551615",
                                "\"3\"", "true", "null", "[1]"}) {
        EXPECT_FALSE(read(outside)) << outside;
    }
    const auto read64 = [](const char* text) {
        return engine::JsonWholeNumber<std::int64_t>(nlohmann::json::parse(text));
    };
    EXPECT_EQ(read64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(read64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(read64("-9.223372036854775808e18"), std::numeric_limits<std::int64_t>::min());
    // The largest 64-bit value rounds up to 2^63 as a double, so a plain comparison in doubles
    // would let 9.223372036854775808e18 through. The negative bound, -2^63, is exact and is
    // accepted above.
    for (const char* outside : {"9223372036854775808", "9.223372036854775808e18", "1e30", "1e300"}) {
        EXPECT_FALSE(read64(outside)) << outside;
    }
    // A range of the caller's own.
    EXPECT_FALSE(engine::JsonWholeNumber<std::int32_t>(nlohmann::json(5), 0, 4));
    // Both ends of the range belong to it: 4 passes for 0 to 4, whether the number is held as
    // signed or unsigned.
    EXPECT_EQ(engine::JsonWholeNumber<std::int32_t>(nlohmann::json(4u), 0, 4), 4);
    EXPECT_FALSE(engine::JsonWholeNumber<std::int32_t>(nlohmann::json(-1), 0, 4));
}

TEST(JsonText, EscapedStringsReadBackByteForByte) {
    // Every ASCII character but NUL, followed by one two-byte and one three-byte UTF-8 character.
    std::string every;
    for (int c = 1; c < 128; ++c) {
        every += static_cast<char>(c);
    }
    every += "\xC3\xA9\xE2\x82\xAC";
    std::string out;
    engine::AppendJsonString(out, every);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), every);
    // The escaper appends to what is there and writes the surrounding quotes itself, so the buffer
    // is emptied before it is used again.
    out.clear();
    engine::AppendJsonString(out, "a\"b\\c\n\x01");
    EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u0001\"");
}

}  // namespace
