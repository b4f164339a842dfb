#include "store/shell/SwitchTextAppStore.h"

#include "engine/core/Log.h"
#include "engine/platform/Localization.h"

void SwitchTextAppStore::Start() {
    translatedText_ = engine::Localization::Translate(term);
    // The package answers an unknown term with the term itself: that is no question to show.
    if (translatedText_ == term) translatedText_.clear();
    engine::Log::Info(translatedText_);
    MakeLocolizeStore();
}

void SwitchTextAppStore::MakeLocolizeStore() {
    if (!setText || translatedText_.empty()) return;
    std::string text = translatedText_;
    const std::string from = "AppStore", to = "Google Play";
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    setText(text);
}
