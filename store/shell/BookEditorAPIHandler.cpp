/*
 * Splits a text message into a method name and arguments, then runs the handler stored under that
 * name. RecieveMessage ties the two halves together: ParseMessage either yields a complete result
 * or an error with nothing in it, and the map filled by Register supplies the handler.
 * RegisterShellMethods fills that map with small adapters around the shell's hooks.
 */
#include "store/shell/BookEditorAPIHandler.h"

#include <utility>

#include "engine/core/Log.h"
#include "foundation/misc/NDebug.h"
#include "store/shell/LoadingScreen.h"
#include "store/shell/SceneController.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

BookEditorAPIHandler::Parsed BookEditorAPIHandler::ParseMessage(std::string_view message) {
    Parsed out;
    size_t i = 0;
    const size_t n = message.size();
    bool sawToken = false;
    while (true) {
        while (i < n && IsSpace(message[i])) ++i;
        // Trailing white space ends the loop once a token has been read. With none read yet, an
        // empty or blank message goes on with an empty token, which the "=" test below refuses.
        if (i == n && sawToken) break;
        size_t start = i;
        while (i < n && !IsSpace(message[i])) ++i;
        std::string_view token = message.substr(start, i - start);
        sawToken = true;
        size_t eq = token.find('=');
        if (eq == std::string_view::npos) {
            out.error = "the message part \"" + std::string(token) + "\" has no \"=\"; write key=value";
            out.args.clear();
            out.method.clear();
            return out;
        }
        std::string key(token.substr(0, eq));
        std::string_view rest = token.substr(eq + 1);
        // Without a second "=" find returns npos and the whole rest is taken; "a=b=c" gives key
        // "a" and value "b".
        std::string value(rest.substr(0, rest.find('=')));
        if (key == "method") {
            // The method name stays out of args, so the duplicate check does not apply to it.
            out.method = std::move(value);
        } else if (!out.args.emplace(key, std::move(value)).second) {
            out.error = "the message gives the key \"" + key + "\" twice; give each key once";
            out.args.clear();
            out.method.clear();
            return out;
        }
        if (i == n) break;
    }
    out.ok = true;
    return out;
}

void BookEditorAPIHandler::Register(const std::string& method, Handler handler) {
    handlers_[method] = std::move(handler);
}

// True means a handler was called, not that it achieved anything: "analytics" without an event
// still returns true. A message without a method looks up the empty name.
bool BookEditorAPIHandler::RecieveMessage(const std::string& message) {
    Parsed parsed = ParseMessage(message);
    if (!parsed.ok) {
        engine::Log::Error("Book message refused: " + parsed.error);
        return false;
    }
    NDebug::Log(parsed.method);
    auto it = handlers_.find(parsed.method);
    if (it == handlers_.end() || !it->second) {
        engine::Log::Error("Action with this method name '" + parsed.method + "' is not defined");
        return false;
    }
    it->second(parsed.args);
    return true;
}

// The handlers copy the hooks they need, but scenes and loadingScreen stay plain pointers, so both
// objects must outlive the handlers.
void BookEditorAPIHandler::RegisterShellMethods(Shell shell) {
    auto changeScene = [scenes = shell.scenes](const Args& args) {
        if (scenes) scenes->ChangeScene(args);
    };
    Register("gotoscene", changeScene);
    Register("switchscene", changeScene);
    Register("analytics", [send = shell.sendEvent](const Args& args) {
        auto it = args.find("event");
        if (it == args.end() || it->second.empty() || !send) return;
        // The arguments are read-only, so the event name is removed from a copy: "event=open
        // page=3" sends "open" with just page=3.
        Args params = args;
        params.erase("event");
        send(it->second, params);
    });
    Register("changeLocale", [shell](const Args& args) {
        auto it = args.find("locale");
        if (it == args.end()) {
            engine::Log::Error("Book message \"changeLocale\" has no \"locale\"; write method=changeLocale locale=English");
            return;
        }
        const std::string& name = it->second;
        // Choosing the current language returns before the loading screen comes up, since no
        // reload would follow to take it down.
        if (shell.language && shell.language() == name) return;
        if (shell.loadingScreen) shell.loadingScreen->Show();
        // The book reloads in the new language and its scene change takes the screen down; a
        // name that is no UI language reloads nothing, so the screen goes at once.
        bool known = shell.setLanguage && shell.setLanguage(name);
        if (!known) {
            engine::Log::Error("Book message \"changeLocale\" names \"" + name + "\", which is no UI language; the language stays");
            if (shell.loadingScreen) shell.loadingScreen->Hide();
        }
    });
    // Adapts a hook without arguments; an empty one becomes a handler that does nothing, so the
    // method still counts as defined.
    auto call = [](std::function<void()> f) {
        return [f = std::move(f)](const Args&) {
            if (f) f();
        };
    };
    Register("contactUsPressed", call(shell.contactUs));
    Register("rateBtnShow", call(shell.rateShow));
    Register("rateBtnHide", call(shell.rateHide));
}
