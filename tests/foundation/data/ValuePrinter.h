/*
 * Turns Value trees into text for test failures. GoogleTest calls PrintTo, which passes the tree
 * to the recursive PrintValue; FirstDifference walks two trees side by side and uses PrintValue on
 * the smallest pair it can single out.
 */
#pragma once

// Lets GoogleTest print data trees in failure messages.

#include <ostream>
#include <sstream>

#include "foundation/data/Value.h"

inline void PrintValue(const Value& v, std::ostream& os, int depth = 0) {
    // Ends the output for a table that contains itself, which would otherwise recurse without end.
    if (depth > 20) {
        os << "...";
        return;
    }
    switch (v.GetKind()) {
        case Value::Kind::String: os << '"' << v.AsString() << '"'; return;
        case Value::Kind::List: {
            os << '[';
            bool first = true;
            for (const Value& item : *v.AsList()) {
                if (!first) os << ", ";
                first = false;
                PrintValue(item, os, depth + 1);
            }
            os << ']';
            return;
        }
        case Value::Kind::Table: {
            os << '{';
            bool first = true;
            for (const auto& e : *v.AsTable()) {
                if (!first) os << ", ";
                first = false;
                PrintValue(e.key, os, depth + 1);
                os << ": ";
                PrintValue(e.value, os, depth + 1);
            }
            os << '}';
            return;
        }
        default: os << v.KindName() << ' ' << v.ToText(); return;
    }
}

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Value.
inline void PrintTo(const Value& v, std::ostream* os) { PrintValue(v, *os); }

#include <string>

// The path to the first place where two trees differ, with both values, or "" when equal.
inline std::string FirstDifference(const Value& a, const Value& b, const std::string& path = "$") {
    if (a == b) return "";
    // Descends only when the counts agree, since positions could not be paired otherwise.
    if (a.IsList() && b.IsList() && a.AsList()->Count() == b.AsList()->Count()) {
        for (size_t i = 0; i < a.AsList()->Count(); ++i) {
            std::string d = FirstDifference((*a.AsList())[i], (*b.AsList())[i], path + "[" + std::to_string(i) + "]");
            if (!d.empty()) return d;
        }
    }
    if (a.IsTable() && b.IsTable() && a.AsTable()->Count() == b.AsTable()->Count()) {
        for (size_t i = 0; i < a.AsTable()->Count(); ++i) {
            const auto& ea = a.AsTable()->EntryAt(i);
            const auto& eb = b.AsTable()->EntryAt(i);
            // Entries are paired by position, because order is part of equality. With different
            // keys the whole tables are reported.
            if (!(ea.key == eb.key)) break;
            // For {"a": [1, 2]} against {"a": [1, 3]} the path grows to $.a[1].
            std::string d = FirstDifference(ea.value, eb.value, path + "." + ea.key.ToText());
            if (!d.empty()) return d;
        }
    }
    std::ostringstream out;
    out << path << ": ";
    PrintValue(a, out);
    out << " != ";
    PrintValue(b, out);
    // Two dates can print the same text and still differ by a fraction of a second, so the
    // microseconds are added.
    if (a.IsDate() && b.IsDate()) {
        out << " (" << a.AsDate().UnixMicroseconds() << " != " << b.AsDate().UnixMicroseconds() << ")";
    }
    return out.str();
}
