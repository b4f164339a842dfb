#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

class SceneController;
namespace Orchel {
class LoadingScreen;
}

// Text messages from book content to the shell, such as "method=gotoscene event=barn". A message is
// white-space separated key=value tokens; "method" names the handler, the rest are its arguments.
// Handlers are found by exact, case-sensitive name only; a message naming none is logged and
// dropped. The parser walks the text once by hand, so long book text costs linear time.
class BookEditorAPIHandler {
public:
    using Args = std::map<std::string, std::string>;
    using Handler = std::function<void(const Args&)>;

    struct Parsed {
        bool ok = false;
        std::string method;
        Args args;
        std::string error;  // why the message was refused, when not ok
    };

    // Tokens are split at runs of spaces, tabs and line breaks; each must hold "=". A token's text
    // after a second "=" is dropped. A token without "=" (also an empty message) or a key given
    // twice refuses the whole message; a later "method" token wins over an earlier one.
    static Parsed ParseMessage(std::string_view message);

    // What the shell's own methods act on; each may be left empty.
    struct Shell {
        SceneController* scenes = nullptr;                                // "gotoscene", "switchscene"
        std::function<void(const std::string&, const Args&)> sendEvent;  // "analytics"
        std::function<std::string()> language;                            // the UI language name
        // "changeLocale": false when the name is no UI language (nothing will reload).
        std::function<bool(const std::string&)> setLanguage;
        Orchel::LoadingScreen* loadingScreen = nullptr;
        std::function<void()> contactUs;  // behind the parents' gate
        std::function<void()> rateShow;
        std::function<void()> rateHide;
    };
    // Registers the seven methods books send to the shell: gotoscene, switchscene, analytics,
    // changeLocale, contactUsPressed, rateBtnShow and rateBtnHide.
    void RegisterShellMethods(Shell shell);

    // Registers (or replaces) the handler of one method name.
    void Register(const std::string& method, Handler handler);
    bool Has(const std::string& method) const { return handlers_.count(method) != 0; }

    // The entry point the book's send-message action reaches: parse, then run the handler of the
    // method. Returns whether a handler ran; refusals and unknown methods log one error line.
    bool RecieveMessage(const std::string& message);

private:
    std::map<std::string, Handler> handlers_;
};
