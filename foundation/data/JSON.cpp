#include "foundation/data/JSON.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "foundation/data/Utf8.h"

namespace Tarnivel {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Parser {
public:
    explicit Parser(std::string_view json) : s_(json) {}

    int LookAhead(size_t& index) const {
        while (index < s_.size() && static_cast<unsigned char>(s_[index]) <= 0x20) {
            ++index;
        }
        if (index >= s_.size()) {
            return JSON::TOKEN_NONE;
        }
        const char c = s_[index];
        const size_t left = s_.size() - index;
        switch (c) {
            case '{': return JSON::TOKEN_CURLY_OPEN;
            case '}': return JSON::TOKEN_CURLY_CLOSE;
            case '[': return JSON::TOKEN_SQUARED_OPEN;
            case ']': return JSON::TOKEN_SQUARED_CLOSE;
            case ':': return JSON::TOKEN_COLON;
            case ',': return JSON::TOKEN_COMMA;
            case '"':
            case '\'': return JSON::TOKEN_STRING;
            case '-': return JSON::TOKEN_NUMBER;
            default: break;
        }
        if (IsDigit(c)) {
            return JSON::TOKEN_NUMBER;
        }
        if (c == 't' && left >= 4 && s_.compare(index, 4, "true") == 0) {
            return JSON::TOKEN_TRUE;
        }
        if (c == 'f' && left >= 5 && s_.compare(index, 5, "false") == 0) {
            return JSON::TOKEN_FALSE;
        }
        if (c == 'n' && left >= 4 && s_.compare(index, 4, "null") == 0) {
            return JSON::TOKEN_NULL;
        }
        if (IsLetter(c) || c == '_') {
            return JSON::TOKEN_KEY_STRING;
        }
        return JSON::TOKEN_NONE;
    }

    Value ParseValue(int token, size_t& index, bool& success, int depth) {
        switch (token) {
            case JSON::TOKEN_CURLY_OPEN: return ParseObject(index, success, depth);
            case JSON::TOKEN_SQUARED_OPEN: return ParseArray(index, success, depth);
            case JSON::TOKEN_STRING: {
                std::string text;
                if (!ParseString(index, text)) {
                    success = false;
                    return Value();
                }
                return Value(std::move(text));
            }
            case JSON::TOKEN_NUMBER: {
                // A number that fails to convert still gives its 0: only a top-level number
                // shows it (Decode), every container fails with it.
                float number = 0.0f;
                if (!ParseNumber(index, number)) {
                    success = false;
                }
                return Value(number);
            }
            case JSON::TOKEN_TRUE: index += 4; return Value(true);
            case JSON::TOKEN_FALSE: index += 5; return Value(false);
            case JSON::TOKEN_NULL: index += 4; return Value();
            case JSON::TOKEN_KEY_STRING: {
                std::string word;
                if (!ParseKey(index, word)) {
                    success = false;
                    return Value();
                }
                return Value(std::move(word));
            }
            default:
                Fail(index, token == JSON::TOKEN_NONE ? "no value" : "unexpected character");
                success = false;
                return Value();
        }
    }

    size_t errorAt = 0;
    std::string reason;

private:
    void Fail(size_t at, const char* why) {
        // The innermost failure names the real cause; outer ones only pass it on.
        if (reason.empty()) {
            errorAt = at;
            reason = why;
        }
    }

    Value ParseObject(size_t& index, bool& success, int depth) {
        if (depth >= JSON::MaxDepth) {
            Fail(index, "nesting too deep");
            success = false;
            return Value();
        }
        auto table = std::make_shared<Hashtable>();
        ++index;
        for (;;) {
            const int token = LookAhead(index);
            if (token == JSON::TOKEN_NONE) {
                Fail(index, "object not closed");
                success = false;
                return Value();
            }
            if (token == JSON::TOKEN_CURLY_CLOSE) {
                ++index;
                return Value(std::move(table));
            }
            if (token == JSON::TOKEN_COMMA) {
                ++index;
                continue;
            }
            std::string key;
            const bool keyOk = token == JSON::TOKEN_KEY_STRING ? ParseKey(index, key) : ParseString(index, key);
            if (!keyOk) {
                success = false;
                return Value();
            }
            while (index < s_.size() && static_cast<unsigned char>(s_[index]) <= 0x20) {
                ++index;
            }
            if (index >= s_.size() || s_[index] != ':') {
                Fail(index, "colon expected");
                success = false;
                return Value();
            }
            ++index;
            const int valueToken = LookAhead(index);
            Value value = ParseValue(valueToken, index, success, depth + 1);
            if (!success) {
                return Value();
            }
            table->Set(std::move(key), std::move(value));
        }
    }

    Value ParseArray(size_t& index, bool& success, int depth) {
        if (depth >= JSON::MaxDepth) {
            Fail(index, "nesting too deep");
            success = false;
            return Value();
        }
        auto list = std::make_shared<ArrayList>();
        ++index;
        for (;;) {
            const int token = LookAhead(index);
            if (token == JSON::TOKEN_COMMA) {
                ++index;
                continue;
            }
            if (token == JSON::TOKEN_SQUARED_CLOSE) {
                ++index;
                return Value(std::move(list));
            }
            if (token == JSON::TOKEN_NONE) {
                Fail(index, "array not closed");
                success = false;
                return Value();
            }
            Value item = ParseValue(token, index, success, depth + 1);
            if (!success) {
                return Value();
            }
            list->Add(std::move(item));
        }
    }

    // Four hexadecimal digits, spaces around them allowed.
    static bool ParseHex4(std::string_view digits, uint32_t& code) {
        size_t b = 0, e = digits.size();
        while (b < e && digits[b] == ' ') ++b;
        while (e > b && digits[e - 1] == ' ') --e;
        if (b == e) {
            return false;
        }
        code = 0;
        for (size_t i = b; i < e; ++i) {
            const char c = digits[i];
            uint32_t d;
            if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
            else return false;
            code = code * 16 + d;
        }
        return true;
    }

    bool ParseString(size_t& index, std::string& out) {
        const size_t start = index;
        const char quote = s_[index++];
        for (;;) {
            if (index >= s_.size()) {
                Fail(start, "string not closed");
                return false;
            }
            const char c = s_[index++];
            if (c == quote) {
                break;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (index >= s_.size()) {
                Fail(index, "string not closed");
                return false;
            }
            const char e = s_[index++];
            switch (e) {
                case '"':
                case '\'':
                case '\\':
                case '/': out.push_back(e); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    const size_t escapeAt = index - 2;
                    uint32_t code;
                    if (!ReadEscape(index, escapeAt, code)) {
                        return false;
                    }
                    if (code >= 0xDC00 && code <= 0xDFFF) {
                        Fail(escapeAt, "unpaired surrogate in \\u escape");
                        return false;
                    }
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        // The writer escapes characters beyond U+FFFF as a pair of UTF-16 units.
                        uint32_t low;
                        if (index + 1 >= s_.size() || s_[index] != '\\' || s_[index + 1] != 'u') {
                            Fail(escapeAt, "unpaired surrogate in \\u escape");
                            return false;
                        }
                        index += 2;
                        if (!ReadEscape(index, index - 2, low)) {
                            return false;
                        }
                        if (low < 0xDC00 || low > 0xDFFF) {
                            Fail(escapeAt, "unpaired surrogate in \\u escape");
                            return false;
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    Utf8::Append(out, code);
                    break;
                }
                default: break;  // an unknown escape drops both characters
            }
        }
        if (!Utf8::Examine(out).valid) {
            out = Utf8::Sanitize(out);
        }
        return true;
    }

    bool ReadEscape(size_t& index, size_t escapeAt, uint32_t& code) {
        if (s_.size() - index < 4) {
            Fail(escapeAt, "\\u escape cut short");
            return false;
        }
        if (!ParseHex4(s_.substr(index, 4), code)) {
            Fail(escapeAt, "\\u escape is not hexadecimal");
            return false;
        }
        index += 4;
        return true;
    }

    bool ParseKey(size_t& index, std::string& out) {
        const size_t start = index;
        while (index < s_.size()) {
            const char c = s_[index];
            if (!(IsLetter(c) || IsDigit(c) || c == '_')) {
                out.assign(s_.substr(start, index - start));
                return true;
            }
            ++index;
        }
        Fail(start, "input ends inside a bare word");
        return false;
    }

    bool ParseNumber(size_t& index, float& result) {
        const size_t start = index;
        while (index < s_.size()) {
            const char c = s_[index];
            if (!(IsDigit(c) || c == '+' || c == '-' || c == '.')) {
                break;
            }
            ++index;
        }
        if (!ParseFloatSpan(s_.substr(start, index - start), result)) {
            Fail(start, "malformed number");
            return false;
        }
        return true;
    }

    // The span holds only + - . and digits. The reader's own rule, kept so values match what
    // the rest of the system reads: an optional leading minus, then whole digits accumulated in
    // single precision (value x 10 + digit), then after a dot the fraction's digits in a 64-bit
    // integer f with their count n, and the result sign x (value + f / 10^n) in single precision.
    // That is not always the float nearest the decimal ("1.593" is one place below it). A lone
    // minus reads as -0; any other placement of + - or . fails with 0. Fraction digits past the
    // 17th cannot change a float and are not counted (the power table ends at 10^17).
    static bool ParseFloatSpan(std::string_view span, float& result) {
        static constexpr int64_t kPow[18] = {1,
                                             10,
                                             100,
                                             1000,
                                             10000,
                                             100000,
                                             1000000,
                                             10000000,
                                             100000000,
                                             1000000000,
                                             10000000000,
                                             100000000000,
                                             1000000000000,
                                             10000000000000,
                                             100000000000000,
                                             1000000000000000,
                                             10000000000000000,
                                             100000000000000000};
        result = 0.0f;
        size_t i = 0;
        float sign = 1.0f;
        if (i < span.size() && span[i] == '-') {
            sign = -1.0f;
            ++i;
        }
        float value = 0.0f;
        for (; i < span.size() && IsDigit(span[i]); ++i) {
            value = value * 10.0f + static_cast<float>(span[i] - '0');
        }
        if (i == span.size()) {
            result = sign * value;
            return true;
        }
        if (span[i] != '.') {
            return false;
        }
        ++i;
        int64_t fraction = 0;
        size_t digits = 0;
        for (; i < span.size() && IsDigit(span[i]); ++i) {
            if (digits < 17) {
                fraction = fraction * 10 + (span[i] - '0');
                ++digits;
            }
        }
        if (i != span.size()) {
            return false;
        }
        result = sign * (value + static_cast<float>(fraction) / static_cast<float>(kPow[digits]));
        return true;
    }

    std::string_view s_;
};

class Writer {
public:
    bool Write(const Value& v, int depth) {
        switch (v.GetKind()) {
            case Value::Kind::Null: out_ += "null"; return true;
            case Value::Kind::String: String(v.AsString()); return true;
            case Value::Kind::Table: {
                const Hashtable* table = v.AsTable().get();
                if (!Enter(table, depth)) return false;
                out_ += '{';
                bool first = true;
                for (const auto& entry : *table) {
                    if (!first) out_ += ", ";
                    first = false;
                    String(entry.key.IsString() ? entry.key.AsString() : entry.key.ToText());
                    out_ += ':';
                    if (!Write(entry.value, depth + 1)) return false;
                }
                out_ += '}';
                path_.pop_back();
                return true;
            }
            case Value::Kind::List: {
                const ArrayList* list = v.AsList().get();
                if (!Enter(list, depth)) return false;
                out_ += '[';
                bool first = true;
                for (const Value& item : *list) {
                    if (!first) out_ += ", ";
                    first = false;
                    if (!Write(item, depth + 1)) return false;
                }
                out_ += ']';
                path_.pop_back();
                return true;
            }
            case Value::Kind::Ints: {
                out_ += '[';
                bool first = true;
                for (int32_t x : *v.AsInts()) {
                    if (!first) out_ += ", ";
                    first = false;
                    out_ += std::to_string(x);
                }
                out_ += ']';
                return true;
            }
            case Value::Kind::Int: out_ += std::to_string(v.AsInt()); return true;
            case Value::Kind::Float: Number(v.AsFloat(), 7); return true;
            case Value::Kind::Bool: out_ += v.AsBool() ? "true" : "false"; return true;
            case Value::Kind::Double: Number(v.AsDouble(), 15); return true;
            case Value::Kind::Long: Number(static_cast<double>(v.AsLong()), 15); return true;
            default: error_ = std::string("a ") + v.KindName() + " cannot be written as JSON"; return false;
        }
    }

    std::string Take() { return std::move(out_); }
    const std::string& Error() const { return error_; }

private:
    bool Enter(const void* container, int depth) {
        if (depth >= JSON::MaxDepth) {
            error_ = "nesting deeper than " + std::to_string(JSON::MaxDepth);
            return false;
        }
        if (std::find(path_.begin(), path_.end(), container) != path_.end()) {
            error_ = "a table or list contains itself";
            return false;
        }
        path_.push_back(container);
        return true;
    }

    // General numeric form with up to `digits` significant digits, exponent form as in 1E+07.
    void Number(double v, int digits) {
        if (std::isnan(v)) {
            out_ += "NaN";
            return;
        }
        if (std::isinf(v)) {
            out_ += v > 0 ? "Infinity" : "-Infinity";
            return;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.*G", digits, v);
        out_ += text;
    }

    void String(const std::string& s) {
        static const char* hex = "0123456789abcdef";
        out_ += '"';
        size_t i = 0;
        while (i < s.size()) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c <= 0x7E) {
                if (c == '"') out_ += "\\\"";
                else if (c == '\\') out_ += "\\\\";
                else out_ += static_cast<char>(c);
                ++i;
                continue;
            }
            switch (c) {
                case '\b': out_ += "\\b"; ++i; continue;
                case '\t': out_ += "\\t"; ++i; continue;
                case '\n': out_ += "\\n"; ++i; continue;
                case '\f': out_ += "\\f"; ++i; continue;
                case '\r': out_ += "\\r"; ++i; continue;
                default: break;
            }
            const uint32_t cp = Utf8::Next(s, i);
            auto unit = [&](uint32_t u) {
                out_ += "\\u";
                out_ += hex[(u >> 12) & 0xF];
                out_ += hex[(u >> 8) & 0xF];
                out_ += hex[(u >> 4) & 0xF];
                out_ += hex[u & 0xF];
            };
            if (cp >= 0x10000) {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                unit(cp);
            }
        }
        out_ += '"';
    }

    std::string out_;
    std::vector<const void*> path_;
    std::string error_;
};

}  // namespace

Value JSON::JsonDecode(std::string_view json, size_t& index, bool& success) {
    success = true;
    Parser parser(json);
    const int token = parser.LookAhead(index);
    Value value = parser.ParseValue(token, index, success, 0);
    // Failed containers give null; a failed top-level number keeps its 0.
    return success || value.IsFloat() ? value : Value();
}

DecodeResult JSON::TryDecode(std::string_view json) {
    Parser parser(json);
    size_t index = 0;
    bool success = true;
    const int token = parser.LookAhead(index);
    Value value = parser.ParseValue(token, index, success, 0);
    if (!success) {
        return DecodeResult::Failure(parser.errorAt, parser.reason);
    }
    return DecodeResult::Success(std::move(value));
}

Value JSON::Decode(std::string_view json) {
    size_t index = 0;
    bool success = true;
    return JsonDecode(json, index, success);
}

Value JSON::JsonDecode(std::string_view json) {
    Value v = Decode(json);
    return v.IsTable() ? v : Value();
}

TextResult JSON::JsonEncode(const Value& value) {
    Writer writer;
    if (!writer.Write(value, 0)) {
        return TextResult::Failure(writer.Error());
    }
    return TextResult::Success(writer.Take());
}

}  // namespace Tarnivel
