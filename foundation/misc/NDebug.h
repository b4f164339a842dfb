#pragma once

#include <charconv>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"

// Logging facade of the store and server-client code: silent unless debugMode is on. Off, no call
// builds any text. debugMode starts false; a developer turns it on in code or with PB_NDEBUG=1.
class NDebug {
public:
    static bool debugMode;

    template <class... Items>
    static void Log(const Items&... items) {
        if (debugMode) engine::Log::Info(ConvertToString(items...));
    }
    template <class... Items>
    static void LogError(const Items&... items) {
        if (debugMode) engine::Log::Error(ConvertToString(items...));
    }
    template <class... Items>
    static void LogWarning(const Items&... items) {
        if (debugMode) engine::Log::Warning(ConvertToString(items...));
    }
    static void LogException(const std::exception& e) {
        if (debugMode) engine::Log::Exception(e.what());
    }
    // Assertions are never written, with the switch on or off.
    template <class... Items>
    static void LogAssertion(const Items&...) {}

    // Each item that is not null, as text, followed by "\n"; null items add nothing at all.
    template <class... Items>
    static std::string ConvertToString(const Items&... items) {
        std::string out;
        (AppendLine(out, items), ...);
        return out;
    }

    // The text form of one item into out; false (and nothing written) for a null item.
    template <class T>
    static bool AppendText(std::string& out, const T& v);

private:
    template <class T>
    static void AppendLine(std::string& out, const T& item) {
        if (AppendText(out, item)) out += '\n';
    }
    template <class T>
    struct IsOptional : std::false_type {};
    template <class T>
    struct IsOptional<std::optional<T>> : std::true_type {};
    template <class T>
    struct IsSmartPointer : std::false_type {};
    template <class T>
    struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
    template <class T, class D>
    struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};
    template <class>
    static constexpr bool kUnsupported = false;

    static void AppendFloat(std::string& out, double v, bool single) {
        char buffer[64];
        auto r = single ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(v))
                        : std::to_chars(buffer, buffer + sizeof(buffer), v);
        out.append(buffer, r.ptr);
    }
};

template <class T>
bool NDebug::AppendText(std::string& out, const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
        return false;
    } else if constexpr (std::is_same_v<D, bool>) {
        out += v ? "True" : "False";
    } else if constexpr (std::is_same_v<D, char>) {
        out += v;
    } else if constexpr (std::is_integral_v<D>) {
        out += std::to_string(v);
    } else if constexpr (std::is_floating_point_v<D>) {
        AppendFloat(out, static_cast<double>(v), std::is_same_v<D, float>);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {  // a character array is never null
            if (!v) return false;
        }
        out += std::string_view(v);
    } else if constexpr (IsOptional<D>::value || IsSmartPointer<D>::value || std::is_pointer_v<D>) {
        if (!v) return false;
        return AppendText(out, *v);
    } else if constexpr (requires { v.ToString(); }) {
        out += v.ToString();
    } else if constexpr (requires { v.x; v.y; }) {
        // Vectors, quaternions: "(x, y[, z[, w]])".
        out += '(';
        AppendText(out, v.x);
        out += ", ";
        AppendText(out, v.y);
        if constexpr (requires { v.z; }) {
            out += ", ";
            AppendText(out, v.z);
        }
        if constexpr (requires { v.w; }) {
            out += ", ";
            AppendText(out, v.w);
        }
        out += ')';
    } else if constexpr (requires(std::ostream& os) { os << v; }) {
        std::ostringstream os;
        os << v;
        out += os.str();
    } else if constexpr (requires { v.name; }) {
        out += v.name;
    } else if constexpr (requires { v.GetInstanceID(); }) {
        out += "Object " + std::to_string(v.GetInstanceID());
    } else {
        static_assert(kUnsupported<D>, "NDebug cannot print this type");
    }
    return true;
}
