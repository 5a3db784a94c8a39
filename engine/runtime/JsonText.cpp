/*
 * Explains why a JSON text was refused, and writes strings as JSON. On a refusal ParseJson takes
 * the offset from FindTooDeep or from the parser, whose message SyntaxDetail shortens;
 * LocateInText turns that offset into the line and column that JsonFault::Text prints.
 * AppendJsonString is independent of this path.
 */
#include "engine/runtime/JsonText.h"

#include <algorithm>

namespace engine {

std::string JsonFault::Text() const {
    const std::string where = "at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (tooDeep) {
        return "nested deeper than " + std::to_string(maxDepth) + " levels " + where;
    }
    return "not JSON " + where + (detail.empty() ? std::string() : " (" + detail + ")");
}

void LocateInText(std::string_view text, std::size_t byte, JsonFault& fault) {
    // An offset past the end is clamped, so the fault then lies just after the last byte.
    const std::string_view before = text.substr(0, std::min(byte, text.size()));
    fault.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t newline = before.find_last_of('\n');
    fault.column = newline == std::string_view::npos ? before.size() + 1 : before.size() - newline;
}

// Counts brackets without checking the syntax or whether they match. ParseJson calls it after the
// parser stopped for depth, so the text up to that bracket has already been read as JSON. With
// maxDepth 1, "[[" gives 1.
std::size_t FindTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

namespace json_detail {

std::string SyntaxDetail(const std::string& what) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while ..."
    const std::size_t column = what.find("column ");
    // Searches from the column onwards, so the example yields "syntax error while ..."; a message
    // without ": " is returned whole.
    const std::size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace json_detail

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
        // control characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace engine
