/*
 * Converts between Value trees and typed JSON, in which a one-key object such as {"$f32": 1.5}
 * carries the type that plain JSON would lose. Writing walks the tree recursively and appends to
 * one string. Reading takes two passes: Parser turns the text into Nodes that remember their byte
 * offsets, then Builder turns Nodes into Values, interpreting tags and pulling in included files.
 * Both passes keep their first error as an offset and a reason, which become the failed
 * DecodeResult. The tags written by WriteKind and those accepted by Builder::Tag have to stay in
 * step.
 */
#include "tools/bookpack/TypedJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "foundation/data/Utf8.h"
#include "tools/bookpack/Base64.h"

namespace {

// Seconds from the start of 1970 to the start of 1980: 3652 days of 86400 seconds, counting the
// leap days of 1972 and 1976. "$date" numbers count from 1980, so the writer subtracts this and
// the reader adds it back.
constexpr int64_t kEpoch1980 = 315532800;
// Shared by the writer, which puts null in place of a container at this depth, and the parser,
// which refuses one. Both recurse once per level, so this also bounds their use of the stack.
constexpr int kMaxDepth = 512;

// ---- writing ----

template <class F, class Bits>
std::string FloatText(F f) {
    // JSON has no infinities or NaN, so these go out as quoted strings that Builder::Real
    // recognises by their exact spelling.
    if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    Bits bits;
    std::memcpy(&bits, &f, sizeof f);
    if (std::isnan(f)) {
        // Just the usual quiet NaN gets the short name. A NaN with other bits, a different payload
        // or sign, is written as its bits in hexadecimal, for example "0x7fc00001", so that
        // reading restores it bit for bit.
        const Bits plain = sizeof(F) == 4 ? Bits(0x7FC00000u) : Bits(0x7FF8000000000000ull);
        if (bits == plain) return "\"NaN\"";
        char hex[24];
        std::snprintf(hex, sizeof hex, sizeof(F) == 4 ? "\"0x%08llx\"" : "\"0x%016llx\"",
                      static_cast<unsigned long long>(bits));
        return hex;
    }
    char text[64];
    // Without a precision argument to_chars gives the shortest text that reads back as the same F,
    // independent of locale. The type matters: 0.1f gives "0.1" here, but widened to double first
    // it would give a long tail of digits.
    const auto r = std::to_chars(text, text + sizeof text, f);
    std::string s(text, r.ptr);
    // Keep it a JSON fraction, so that 1.0 does not read back as the integer 1.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string F32(float f) { return FloatText<float, uint32_t>(f); }
std::string F64(double d) { return FloatText<double, uint64_t>(d); }

// Writes a quoted JSON string. Invalid UTF-8 is sanitized first, because the parser refuses
// strings that are not valid UTF-8.
void String(std::string& out, const std::string& raw) {
    const std::string s = Utf8::Examine(raw).valid ? raw : Utf8::Sanitize(raw);
    out += '"';
    // Unsigned, so that the bytes of multi-byte characters, 0x80 and up, pass through unchanged;
    // as negative chars they would satisfy c < 0x20 and be escaped one by one.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void Indent(std::string& out, int depth) {
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

// Writes a tagged array on one line. The callback has to append its item to the same string as
// out, since the separators are added here between the calls.
template <class T, class Each>
void Array(std::string& out, const char* tag, const std::vector<T>& items, Each each) {
    out += "{\"";
    out += tag;
    out += "\": [";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        each(items[i]);
    }
    out += "]}";
}

// Declared ahead because WriteValue and WriteKind call each other: WriteValue guards against
// cycles and depth, WriteKind does the formatting. Children have to go through WriteValue, or the
// guard is bypassed.
void WriteValue(std::string& out, const Value& v, int depth, std::vector<const void*>& path);

// "[a, b, c]" appended to out.
void Bracketed(std::string& out, std::initializer_list<std::string> parts) {
    out += '[';
    bool first = true;
    for (const std::string& part : parts) {
        if (!first) out += ", ";
        first = false;
        out += part;
    }
    out += ']';
}

std::string Bracketed(std::initializer_list<std::string> parts) {
    std::string out;
    Bracketed(out, parts);
    return out;
}
void WriteKind(std::string& out, const Value& v, int depth, std::vector<const void*>& path);

// The payload goes in as it is, so it must already be valid JSON, with its own quotes if it is a
// string.
void Tagged(std::string& out, const char* tag, const std::string& payload) {
    out += "{\"";
    out += tag;
    out += "\": ";
    out += payload;
    out += '}';
}

// Plain objects only when every key is a string and the object cannot be mistaken for a tag.
bool PlainObject(const Hashtable& t) {
    for (const auto& e : t) {
        if (!e.key.IsString()) return false;
    }
    // The reader takes an object with exactly one key starting with '$' for a tag. A real table
    // {"$f32": 1} is therefore written as {"$table": [["$f32", 1]]}, while an empty key or a
    // second key beside it rules out that reading.
    return !(t.Count() == 1 && !t.EntryAt(0).key.AsString().empty() && t.EntryAt(0).key.AsString()[0] == '$');
}

void WriteValue(std::string& out, const Value& v, int depth, std::vector<const void*>& path) {
    // A table or list that holds itself (or nests absurdly deep) is cut off as null.
    const void* container = v.IsTable() ? static_cast<const void*>(v.AsTable().get())
                            : v.IsList() ? static_cast<const void*>(v.AsList().get())
                                         : nullptr;
    // The path holds just the containers now being written, not those already finished. A list
    // that appears twice side by side is thus written out twice, and null replaces it only where
    // it occurs inside itself.
    if (container && (depth >= kMaxDepth || std::find(path.begin(), path.end(), container) != path.end())) {
        out += "null";
        return;
    }
    if (container) path.push_back(container);
    WriteKind(out, v, depth, path);
    // Has to match the push above; a container left on the path would make its next appearance
    // elsewhere look like a cycle.
    if (container) path.pop_back();
}

void WriteKind(std::string& out, const Value& v, int depth, std::vector<const void*>& path) {
    switch (v.GetKind()) {
        case Value::Kind::Null:
        case Value::Kind::Long: out += "null"; return;
        case Value::Kind::Bool: out += v.AsBool() ? "true" : "false"; return;
        case Value::Kind::Int: out += std::to_string(v.AsInt()); return;
        // Floats and doubles are tagged because a bare JSON number does not tell 32 bits from 64;
        // a bare number in this format is a 32-bit integer.
        case Value::Kind::Float: Tagged(out, "$f32", F32(v.AsFloat())); return;
        case Value::Kind::Double: Tagged(out, "$f64", F64(v.AsDouble())); return;
        case Value::Kind::String: String(out, v.AsString()); return;
        case Value::Kind::Date: {
            // Measured from 1980 in microseconds, then cut to whole seconds: half a second past
            // midnight on 2 January 1980 becomes 86400, and the fraction is dropped.
            const int64_t micros = v.AsDate().UnixMicroseconds() - kEpoch1980 * DateTime::MicrosPerSecond;
            Tagged(out, "$date", std::to_string(micros / DateTime::MicrosPerSecond));
            return;
        }
        case Value::Kind::Vector2: {
            const auto p = v.AsVector2();
            Tagged(out, "$v2", Bracketed({F32(p.x), F32(p.y)}));
            return;
        }
        case Value::Kind::Vector3: {
            const auto p = v.AsVector3();
            Tagged(out, "$v3", Bracketed({F32(p.x), F32(p.y), F32(p.z)}));
            return;
        }
        case Value::Kind::Vector4: {
            const auto p = v.AsVector4();
            Tagged(out, "$v4", Bracketed({F32(p.x), F32(p.y), F32(p.z), F32(p.w)}));
            return;
        }
        case Value::Kind::Color32: {
            const auto c = v.AsColor32();
            Tagged(out, "$c32", Bracketed({std::to_string(c.r), std::to_string(c.g), std::to_string(c.b), std::to_string(c.a)}));
            return;
        }
        case Value::Kind::Bools: {
            const BoolArray& items = *v.AsBools();
            out += "{\"$bools\": [";
            for (size_t i = 0; i < items.size(); ++i) {
                if (i) out += ", ";
                out += items[i] ? "true" : "false";
            }
            out += "]}";
            return;
        }
        case Value::Kind::Bytes: {
            std::string quoted = "\"";
            // Base64 text has no character that JSON must escape, so the quotes are put on
            // directly without going through String.
            quoted += Base64::Encode(*v.AsBytes());
            quoted += '"';
            Tagged(out, "$bytes", quoted);
        } return;
        case Value::Kind::Ints:
            Array(out, "$ints", *v.AsInts(), [&](int32_t x) { out += std::to_string(x); });
            return;
        case Value::Kind::Floats: Array(out, "$floats", *v.AsFloats(), [&](float x) { out += F32(x); }); return;
        case Value::Kind::Vector2s:
            Array(out, "$v2s", *v.AsVector2s(), [&](const DataVector2& p) { Bracketed(out, {F32(p.x), F32(p.y)}); });
            return;
        case Value::Kind::Vector3s:
            Array(out, "$v3s", *v.AsVector3s(), [&](const DataVector3& p) {
                Bracketed(out, {F32(p.x), F32(p.y), F32(p.z)});
            });
            return;
        case Value::Kind::Vector4s:
            Array(out, "$v4s", *v.AsVector4s(), [&](const DataVector4& p) {
                Bracketed(out, {F32(p.x), F32(p.y), F32(p.z), F32(p.w)});
            });
            return;
        case Value::Kind::Color32s:
            Array(out, "$c32s", *v.AsColor32s(), [&](const DataColor32& c) {
                Bracketed(out, {std::to_string(c.r), std::to_string(c.g), std::to_string(c.b), std::to_string(c.a)});
            });
            return;
        case Value::Kind::List: {
            const ArrayList& list = *v.AsList();
            // Empty containers return early to stay on one line; the general path would put a line
            // break between the brackets.
            if (list.Empty()) {
                out += "[]";
                return;
            }
            out += '[';
            for (size_t i = 0; i < list.Count(); ++i) {
                if (i) out += ',';
                Indent(out, depth + 1);
                WriteValue(out, list[i], depth + 1, path);
            }
            Indent(out, depth);
            out += ']';
            return;
        }
        case Value::Kind::Table: {
            const Hashtable& table = *v.AsTable();
            if (table.Empty()) {
                out += "{}";
                return;
            }
            // Decides the form for the whole table. With one key that is not a string, every entry
            // becomes a [key, value] pair, so an integer key 1 stays distinct from the string "1".
            const bool plain = PlainObject(table);
            out += plain ? "{" : "{\"$table\": [";
            for (size_t i = 0; i < table.Count(); ++i) {
                if (i) out += ',';
                Indent(out, depth + 1);
                const auto& e = table.EntryAt(i);
                if (plain) {
                    String(out, e.key.AsString());
                    out += ": ";
                    WriteValue(out, e.value, depth + 1, path);
                } else {
                    out += '[';
                    // Keys go through WriteValue as well, so a tagged key such as a float keeps
                    // its type and a container used as a key is covered by the cycle check.
                    WriteValue(out, e.key, depth + 1, path);
                    out += ", ";
                    WriteValue(out, e.value, depth + 1, path);
                    out += ']';
                }
            }
            Indent(out, depth);
            out += plain ? "}" : "]}";
            return;
        }
    }
}

// ---- reading ----

// A parsed JSON value, before tags are interpreted; numbers keep their text.
struct Node {
    enum class Type { Null, Bool, Integer, Fraction, String, Array, Object } type = Type::Null;
    // Byte offset of the value's first character in the text, used for error positions and for the
    // table positions handed to the caller.
    size_t position = 0;
    bool boolean = false;
    // Numbers stay text until Builder knows the target type, so a 32-bit float is converted
    // straight from the digits and not rounded through a double first.
    std::string text;  // string content, or the number as written
    std::vector<Node> items;
    // Kept in the order written, with no key twice, since the parser refuses repeats. Builder
    // fills the table in this order.
    std::vector<std::pair<std::string, Node>> members;
};

// Recursive-descent JSON parser, strict about the grammar: no comments, trailing commas or
// unquoted keys. It views the text without copying it, so the text has to outlive the parser, but
// the Nodes own their strings. An instance is meant for one Document call, as the position and
// error are not reset.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    bool Document(Node& root) {
        Space();
        if (!Parse(root, 0)) return false;
        Space();
        // A value may be followed by white space alone, so that two values in a row or a stray
        // bracket at the end is an error.
        if (i_ != s_.size()) return Fail(i_, "unexpected text after the value");
        return true;
    }

    // Both are meaningful only after Document has returned false.
    size_t errorAt = 0;
    std::string reason;

private:
    // Keeps the first failure, the one closest to the cause, and returns false so that callers can
    // fail in a single return statement.
    bool Fail(size_t at, std::string why) {
        if (reason.empty()) {
            errorAt = at;
            reason = std::move(why);
        }
        return false;
    }

    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }

    bool Literal(const char* word) {
        const size_t n = std::strlen(word);
        // compare stops at the end of the text, so input cut off in the middle of a word, such as
        // "nul", is a mismatch and not a read past the end. What follows the word is checked by
        // the caller: in "nullx" the x is reported next.
        if (s_.compare(i_, n, word) != 0) return Fail(i_, "unexpected character");
        i_ += n;
        return true;
    }

    // Expects white space already skipped and, on success, leaves i_ just past the value. After a
    // failure the node may be half filled and is not to be used.
    bool Parse(Node& node, int depth) {
        if (i_ >= s_.size()) return Fail(i_, "input ends where a value should start");
        node.position = i_;
        const char c = s_[i_];
        switch (c) {
            case 'n': node.type = Node::Type::Null; return Literal("null");
            case 't': node.type = Node::Type::Bool; node.boolean = true; return Literal("true");
            case 'f': node.type = Node::Type::Bool; return Literal("false");
            case '"': node.type = Node::Type::String; return String(node.text);
            case '[': {
                // The root has depth 0, so 512 containers inside one another are accepted and the
                // 513th is refused before the recursion goes deeper.
                if (depth >= kMaxDepth) return Fail(i_, "nesting too deep");
                node.type = Node::Type::Array;
                ++i_;
                Space();
                if (i_ < s_.size() && s_[i_] == ']') {
                    ++i_;
                    return true;
                }
                // After a comma the loop demands another value, so "[1,]" fails at the closing
                // bracket. The empty array has to be handled before the loop for the same reason.
                for (;;) {
                    Node item;
                    Space();
                    if (!Parse(item, depth + 1)) return false;
                    node.items.push_back(std::move(item));
                    Space();
                    if (i_ < s_.size() && s_[i_] == ',') {
                        ++i_;
                        continue;
                    }
                    if (i_ < s_.size() && s_[i_] == ']') {
                        ++i_;
                        return true;
                    }
                    return Fail(i_, "',' or ']' expected");
                }
            }
            case '{': {
                if (depth >= kMaxDepth) return Fail(i_, "nesting too deep");
                node.type = Node::Type::Object;
                ++i_;
                Space();
                if (i_ < s_.size() && s_[i_] == '}') {
                    ++i_;
                    return true;
                }
                for (;;) {
                    Space();
                    if (i_ >= s_.size() || s_[i_] != '"') return Fail(i_, "a string key expected");
                    const size_t keyAt = i_;
                    std::string key;
                    if (!String(key)) return false;
                    for (const auto& m : node.members) {
                        if (m.first == key) return Fail(keyAt, "repeated key \"" + key + "\"");
                    }
                    Space();
                    if (i_ >= s_.size() || s_[i_] != ':') return Fail(i_, "':' expected");
                    ++i_;
                    Space();
                    Node value;
                    if (!Parse(value, depth + 1)) return false;
                    node.members.emplace_back(std::move(key), std::move(value));
                    Space();
                    if (i_ < s_.size() && s_[i_] == ',') {
                        ++i_;
                        continue;
                    }
                    if (i_ < s_.size() && s_[i_] == '}') {
                        ++i_;
                        return true;
                    }
                    return Fail(i_, "',' or '}' expected");
                }
            }
            default:
                // Numbers start with a minus sign or a digit alone, so "+1" and ".5" are refused
                // as unexpected characters.
                if (c == '-' || (c >= '0' && c <= '9')) return Number(node);
                return Fail(i_, "unexpected character");
        }
    }

    // Skips a run of digits and tells whether there was at least one, which is how "1." and "1e"
    // are caught.
    bool Digits() {
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        return i_ > start;
    }

    bool Number(Node& node) {
        const size_t start = i_;
        bool fraction = false;
        if (s_[i_] == '-') ++i_;
        // A leading zero stands alone. In "012" the number ends after the 0 and the caller then
        // reports the 1 as unexpected.
        if (i_ < s_.size() && s_[i_] == '0') {
            ++i_;
        } else if (!Digits()) {
            return Fail(start, "malformed number");
        }
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            fraction = true;
            if (!Digits()) return Fail(start, "malformed number");
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            fraction = true;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!Digits()) return Fail(start, "malformed number");
        }
        // The spelling decides, not the value: 1.0 and 1e2 are both fractions although they are
        // whole, and so need a float tag. That is why the writer adds ".0" to whole floats.
        node.type = fraction ? Node::Type::Fraction : Node::Type::Integer;
        node.text = std::string(s_.substr(start, i_ - start));
        return true;
    }

    bool Hex4(uint32_t& code) {
        // i_ is never past the end here, so the unsigned subtraction cannot wrap.
        if (s_.size() - i_ < 4) return Fail(i_, "\\u escape cut short");
        code = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_ + static_cast<size_t>(k)];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return Fail(i_, "\\u escape is not hexadecimal");
            code = code * 16 + static_cast<uint32_t>(d);
        }
        i_ += 4;
        return true;
    }

    // Starts on the opening quote and ends just past the closing one. It appends to out, which
    // callers pass in empty.
    bool String(std::string& out) {
        const size_t start = i_;
        ++i_;
        for (;;) {
            if (i_ >= s_.size()) return Fail(start, "string not closed");
            const unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                ++i_;
                break;
            }
            // Raw control characters, including a line break inside the quotes, have to be written
            // as escapes.
            if (c < 0x20) return Fail(i_, "control character in a string");
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                ++i_;
                continue;
            }
            const size_t escapeAt = i_;
            ++i_;
            if (i_ >= s_.size()) return Fail(start, "string not closed");
            const char e = s_[i_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t code;
                    if (!Hex4(code)) return false;
                    // A low surrogate means something only after a high one. Half a pair is
                    // refused because it is not a character and has no valid UTF-8 form.
                    if (code >= 0xDC00 && code <= 0xDFFF) return Fail(escapeAt, "unpaired surrogate in \\u escape");
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        uint32_t low;
                        if (s_.compare(i_, 2, "\\u") != 0) return Fail(escapeAt, "unpaired surrogate in \\u escape");
                        i_ += 2;
                        if (!Hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return Fail(escapeAt, "unpaired surrogate in \\u escape");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    Utf8::Append(out, code);
                    break;
                }
                default: return Fail(escapeAt, "unknown escape");
            }
        }
        // The loop copies raw bytes unchecked, so the encoding is examined once here for the whole
        // string, and an error points at the opening quote rather than at the bad byte.
        if (!Utf8::Examine(out).valid) return Fail(start, "string is not valid UTF-8");
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
};

// Turns Nodes into Values: Build handles plain JSON and hands tagged objects to Tag, which calls
// Build again for the contents of a "$table". Every failure names the Node to blame, whose offset
// becomes the error position. The options are held by reference and have to outlive the Builder.
class Builder {
public:
    explicit Builder(const TypedJson::ReadOptions& options) : options_(options) {}

    bool Build(const Node& n, Value& out) {
        switch (n.type) {
            case Node::Type::Null: out = Value(); return true;
            case Node::Type::Bool: out = Value(n.boolean); return true;
            case Node::Type::String: out = Value(n.text); return true;
            case Node::Type::Integer: {
                int32_t v;
                // A bare integer has to fit 32 bits: 2147483647 is accepted and 2147483648 is an
                // error, not wrapped or turned into a float.
                if (!Int32(n, v)) return false;
                out = Value(v);
                return true;
            }
            case Node::Type::Fraction:
                // The format does not guess between 32 and 64 bits, so the message shows both ways
                // to write the number.
                return Fail(n, "a number with a fraction needs a tag: {\"$f32\": " + n.text + "} or {\"$f64\": " +
                                   n.text + "}");
            case Node::Type::Array: {
                auto list = std::make_shared<ArrayList>();
                list->Reserve(n.items.size());
                for (const Node& item : n.items) {
                    Value v;
                    if (!Build(item, v)) return false;
                    list->Add(std::move(v));
                }
                out = Value(std::move(list));
                return true;
            }
            case Node::Type::Object:
                // The counterpart of PlainObject: one key starting with '$' is always a tag, and
                // an unknown one is an error, so a mistyped tag does not pass as a table.
                if (n.members.size() == 1 && !n.members[0].first.empty() && n.members[0].first[0] == '$') {
                    return Tag(n.members[0].first, n.members[0].second, out);
                }
                auto table = std::make_shared<Hashtable>();
                // Has to come before anything is stored, because it may replace the new table with
                // the included one.
                if (!IncludeBeneath(n, table)) return false;
                // Keyed by the table's address, so an entry is of use only while that table lives.
                // For a table built on an include, this records the position of the object here,
                // not the one in the included file. Tables written with "$table" get no entry.
                if (options_.tablePositions) (*options_.tablePositions)[table.get()] = n.position;
                table->Reserve(n.members.size());
                for (const auto& [key, node] : n.members) {
                    // Already merged by IncludeBeneath. Without an include callback the name has
                    // no special meaning beside other keys and is stored like the rest.
                    if (options_.include && key == "$include") continue;
                    Value v;
                    if (!Build(node, v)) return false;
                    table->Set(key, std::move(v));
                }
                out = Value(std::move(table));
                return true;
        }
        return false;
    }

    size_t errorAt = 0;
    std::string reason;

private:
    const TypedJson::ReadOptions& options_;

    // A table with "$include" among other keys starts as the included table; its own keys are
    // added on top (a generated mesh with the page's own materials, say).
    bool IncludeBeneath(const Node& n, TablePtr& table) {
        if (!options_.include) return true;
        const auto found = std::find_if(n.members.begin(), n.members.end(),
                                        [](const auto& member) { return member.first == "$include"; });
        if (found == n.members.end()) return true;
        Value included;
        // Goes through Tag so that a lone "$include" and one beside other keys are checked and
        // loaded in the same way.
        if (!Tag("$include", found->second, included)) return false;
        if (!included.IsTable()) return Fail(found->second, "$include beside other keys needs a file holding a table");
        // Takes the included table object itself, not a copy, so the keys that Build sets
        // afterwards go into the object the callback returned.
        table = included.AsTable();
        return true;
    }

    bool Fail(const Node& at, std::string why) {
        if (reason.empty()) {
            errorAt = at.position;
            reason = std::move(why);
        }
        return false;
    }

    // Reads an integer within lo to hi, both inclusive; what opens the error message.
    bool Integer(const Node& n, int64_t lo, int64_t hi, int64_t& v, const char* what) {
        if (n.type != Node::Type::Integer) return Fail(n, std::string(what) + " must be an integer");
        const auto r = std::from_chars(n.text.data(), n.text.data() + n.text.size(), v);
        // The error code has to be tested first: when the digits overflow 64 bits, from_chars
        // leaves v unset. The end of the parse needs no check, as the parser lets only a minus
        // sign and digits into an Integer's text.
        if (r.ec != std::errc() || v < lo || v > hi) {
            return Fail(n, std::string(what) + " out of range " + std::to_string(lo) + " to " + std::to_string(hi));
        }
        return true;
    }

    bool Int32(const Node& n, int32_t& v) {
        int64_t wide;
        if (!Integer(n, INT32_MIN, INT32_MAX, wide, "an integer")) return false;
        v = static_cast<int32_t>(wide);
        return true;
    }

    // Accepts whatever FloatText writes, and bare integers too, so {"$f32": 1} works by hand.
    template <class F>
    bool Real(const Node& n, F& v) {
        using Bits = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
        if (n.type == Node::Type::Integer || n.type == Node::Type::Fraction) {
            const auto r = std::from_chars(n.text.data(), n.text.data() + n.text.size(), v);
            // The range is that of the target type: 1e39 is refused for "$f32" but is fine for
            // "$f64".
            if (r.ec == std::errc::result_out_of_range) {
                return Fail(n, "number out of range for a " + std::string(sizeof(F) == 4 ? "32" : "64") + "-bit float");
            }
            return r.ec == std::errc() || Fail(n, "malformed number");
        }
        if (n.type == Node::Type::String) {
            if (n.text == "NaN") {
                v = std::numeric_limits<F>::quiet_NaN();
                return true;
            }
            if (n.text == "Infinity" || n.text == "-Infinity") {
                v = n.text[0] == '-' ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
                return true;
            }
            // The length has to match the type exactly: 10 characters for a float, 18 for a
            // double. The "0x" is skipped because from_chars does not accept a prefix, and the end
            // pointer is compared because it would otherwise stop quietly at the first character
            // that is not hexadecimal.
            if (n.text.size() == 2 + 2 * sizeof(F) && n.text.compare(0, 2, "0x") == 0) {
                Bits bits = 0;
                const auto r = std::from_chars(n.text.data() + 2, n.text.data() + n.text.size(), bits, 16);
                if (r.ec == std::errc() && r.ptr == n.text.data() + n.text.size()) {
                    std::memcpy(&v, &bits, sizeof v);
                    return true;
                }
            }
        }
        return Fail(n, "a number, \"NaN\", \"Infinity\", \"-Infinity\" or the bits as \"0x...\" expected");
    }

    // A size of 0 stands for any length, the empty array included; the list tags use that.
    bool ArrayOf(const Node& n, size_t size, const char* what) {
        if (n.type != Node::Type::Array || (size && n.items.size() != size)) {
            return Fail(n, std::string(what) + (size ? " needs an array of " + std::to_string(size) : " needs an array"));
        }
        return true;
    }

    // N comes from the caller's array, so the number of components demanded cannot differ from the
    // room for them.
    template <size_t N>
    bool Floats(const Node& n, float (&out)[N], const char* what) {
        if (!ArrayOf(n, N, what)) return false;
        for (size_t i = 0; i < N; ++i) {
            if (!Real(n.items[i], out[i])) return false;
        }
        return true;
    }

    bool Color(const Node& n, DataColor32& c, const char* what) {
        if (!ArrayOf(n, 4, what)) return false;
        int64_t p[4];
        for (size_t i = 0; i < 4; ++i) {
            // The range is checked before the narrowing below, so 256 is an error and does not
            // become 0.
            if (!Integer(n.items[i], 0, 255, p[i], "a colour component")) return false;
        }
        c = DataColor32{static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]), static_cast<uint8_t>(p[2]),
                        static_cast<uint8_t>(p[3])};
        return true;
    }

    // Builds a typed array, with each reading one element into a fresh item. The first bad element
    // ends it, and out is assigned only once all elements have been read.
    template <class T, class Each>
    bool List(const Node& n, const char* tag, Value& out, Each each) {
        if (!ArrayOf(n, 0, tag)) return false;
        auto items = std::make_shared<std::vector<T>>(n.items.size());
        for (size_t i = 0; i < n.items.size(); ++i) {
            T item{};
            if (!each(n.items[i], item)) return false;
            (*items)[i] = item;
        }
        out = Value(std::move(items));
        return true;
    }

    // Interprets one tag with its payload p, undoing what WriteKind writes. A kind added there
    // needs a branch here, or its output will fail as an unknown tag.
    bool Tag(const std::string& tag, const Node& p, Value& out) {
        if (tag == "$f32") {
            float f;
            if (!Real(p, f)) return false;
            out = Value(f);
            return true;
        }
        if (tag == "$f64") {
            double d;
            if (!Real(p, d)) return false;
            out = Value(d);
            return true;
        }
        if (tag == "$v2") {
            float f[2];
            if (!Floats(p, f, tag.c_str())) return false;
            out = Value(DataVector2{f[0], f[1]});
            return true;
        }
        if (tag == "$v3") {
            float f[3];
            if (!Floats(p, f, tag.c_str())) return false;
            out = Value(DataVector3{f[0], f[1], f[2]});
            return true;
        }
        if (tag == "$v4") {
            float f[4];
            if (!Floats(p, f, tag.c_str())) return false;
            out = Value(DataVector4{f[0], f[1], f[2], f[3]});
            return true;
        }
        if (tag == "$c32") {
            DataColor32 c;
            if (!Color(p, c, "$c32")) return false;
            out = Value(c);
            return true;
        }
        if (tag == "$date") {
            int64_t seconds;
            // The count of seconds has to fit an unsigned 32-bit number and cannot be negative, so
            // no date before 1980 is accepted. 86400 gives 2 January 1980.
            if (!Integer(p, 0, 0xFFFFFFFF, seconds, "$date")) return false;
            out = Value(DateTime::FromUnixSeconds(kEpoch1980 + seconds, DateTime::Kind::Local));
            return true;
        }
        if (tag == "$bytes") {
            auto bytes = std::make_shared<ByteArray>();
            if (p.type != Node::Type::String || !Base64::Decode(p.text, *bytes)) {
                return Fail(p, "$bytes needs a base64 string");
            }
            out = Value(std::move(bytes));
            return true;
        }
        if (tag == "$bools") {
            if (!ArrayOf(p, 0, "$bools")) return false;
            auto items = std::make_shared<BoolArray>(p.items.size());
            for (size_t i = 0; i < p.items.size(); ++i) {
                if (p.items[i].type != Node::Type::Bool) return Fail(p.items[i], "$bools needs true or false");
                (*items)[i] = p.items[i].boolean;
            }
            out = Value(std::move(items));
            return true;
        }
        if (tag == "$ints") {
            return List<int32_t>(p, "$ints", out, [&](const Node& n, int32_t& v) { return Int32(n, v); });
        }
        if (tag == "$floats") {
            return List<float>(p, "$floats", out, [&](const Node& n, float& v) { return Real(n, v); });
        }
        if (tag == "$v2s") {
            return List<DataVector2>(p, "$v2s", out, [&](const Node& n, DataVector2& v) {
                float f[2];
                if (!Floats(n, f, "$v2s element")) return false;
                v = {f[0], f[1]};
                return true;
            });
        }
        if (tag == "$v3s") {
            return List<DataVector3>(p, "$v3s", out, [&](const Node& n, DataVector3& v) {
                float f[3];
                if (!Floats(n, f, "$v3s element")) return false;
                v = {f[0], f[1], f[2]};
                return true;
            });
        }
        if (tag == "$v4s") {
            return List<DataVector4>(p, "$v4s", out, [&](const Node& n, DataVector4& v) {
                float f[4];
                if (!Floats(n, f, "$v4s element")) return false;
                v = {f[0], f[1], f[2], f[3]};
                return true;
            });
        }
        if (tag == "$c32s") {
            return List<DataColor32>(p, "$c32s", out, [&](const Node& n, DataColor32& c) { return Color(n, c, "$c32s element"); });
        }
        // Recognised only when the caller supplied an include callback; otherwise it falls through
        // to the unknown tag error. The callback gets the name as written, and finding the file is
        // its business.
        if (tag == "$include" && options_.include) {
            if (p.type != Node::Type::String) return Fail(p, "$include needs a file name");
            DecodeResult included = options_.include(p.text);
            // The failure is placed at the file name in this text, since an offset inside the
            // included file would mean nothing here. Only the callback's reason can tell where in
            // that file the trouble is.
            if (!included) return Fail(p, included.reason);
            // A lone "$include" may stand for any kind of value, a list or a string as well as a
            // table; only the form with other keys needs a table.
            out = std::move(included.value);
            return true;
        }
        if (tag == "$table") {
            if (!ArrayOf(p, 0, "$table")) return false;
            auto table = std::make_shared<Hashtable>();
            for (const Node& entry : p.items) {
                // Each entry is exactly a [key, value] pair. The key may be of any kind except
                // null.
                if (!ArrayOf(entry, 2, "$table entry")) return false;
                Value key, value;
                if (!Build(entry.items[0], key) || !Build(entry.items[1], value)) return false;
                if (key.IsNull()) return Fail(entry.items[0], "a table key cannot be null");
                // The parser compares only object keys, so repeats among these pairs have to be
                // caught here: [["a", 1], ["a", 2]] is an error at the second "a".
                if (table->Contains(key)) return Fail(entry.items[0], "repeated key " + key.ToText());
                table->Set(std::move(key), std::move(value));
            }
            out = Value(std::move(table));
            return true;
        }
        // The hint is for a real table whose single key starts with '$', which has to be written
        // in the "$table" form.
        return Fail(p, "unknown tag \"" + tag + "\" (a table with this one key is written as {\"$table\": ...})");
    }
};

}  // namespace

std::string TypedJson::Write(const Value& value) {
    std::string out;
    std::vector<const void*> path;
    WriteValue(out, value, 0, path);
    out += '\n';
    return out;
}

DecodeResult TypedJson::Read(std::string_view text) { return Read(text, ReadOptions{}); }

// The whole text is parsed before any tag is looked at, so a syntax error near the end is reported
// ahead of a bad tag near the start. The failure position is a byte offset, which LineColumn can
// turn into a line and column.
DecodeResult TypedJson::Read(std::string_view text, const ReadOptions& options) {
    Parser parser(text);
    Node root;
    if (!parser.Document(root)) {
        return DecodeResult::Failure(parser.errorAt, parser.reason);
    }
    Builder builder(options);
    Value v;
    if (!builder.Build(root, v)) {
        return DecodeResult::Failure(builder.errorAt, builder.reason);
    }
    return DecodeResult::Success(std::move(v));
}

// Counts lines and columns from 1, and columns in bytes, so a tab is one column and an accented
// letter usually two. In "a\nbc" position 3 gives "2:2". A position past the end gives the place
// just after the last character.
std::string TypedJson::LineColumn(std::string_view text, size_t position) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < position && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}
