#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/Image.h"

namespace engine {

// Pictures shipped inside the program, looked up by name (a name from a book is a key here, never
// a file path). Builders run on first lookup; the result is kept. Main thread only.
class BuiltinImages {
public:
    using Builder = std::function<Image()>;

    // Replaces an earlier builder of the same name.
    static void Register(std::string name, Builder builder);
    static const Image* Find(std::string_view name);
    static bool Contains(std::string_view name);
    static std::vector<std::string> Names();

private:
    static void RegisterDefaults();
};

}  // namespace engine
