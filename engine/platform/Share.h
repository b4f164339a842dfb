#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

// Hands an image and a text to the user for sharing. A phone would show its share sheet; the
// desktop has none, so the image is copied into a share folder the user can pick it up from (PB_SHARE_DIR,
// else $XDG_PICTURES_DIR, else ~/Pictures, then "Picture Book"), with the text in a ".txt" file of
// the same name beside it. Nothing is opened: the desktop opener takes only web and mail links.
class Share {
public:
    struct Item {
        std::string imagePath;
        std::string text;
        std::string subject;   // the share sheet's title; the first line of the text file
        std::string mimeType;  // "image/png", "image/jpeg"
    };
    // Replaces the desktop behaviour (tests, another front end). Returns where the item went, or
    // nullopt when it was not shared.
    using Handler = std::function<std::optional<std::string>(const Item&)>;

    // Shares an existing image file; nullopt (and a log line) when the file is missing or cannot
    // be copied. Returns the path of the copy.
    static std::optional<std::string> ShareImage(const std::string& imagePath, const std::string& text,
                                                 const std::string& subject);

    static void SetFolder(std::string folder);  // empty: the default above
    static std::string Folder();
    static void SetHandler(Handler handler);    // empty: the desktop behaviour
};

}  // namespace engine
