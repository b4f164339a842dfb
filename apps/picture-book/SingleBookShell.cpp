/*
 * Assembles the app around one book player and joins its parts with callbacks. The constructor
 * makes the user state first, then the models, the player's bindings, the drawn screens and the
 * hub, because later stages borrow pointers from earlier ones. Start() hands control to the store
 * controller, which calls back through its hooks to read the catalogue, open the book and show the
 * grown-ups' buttons. Messages from the book arrive through the player's entity and can change the
 * language, which reloads the book. These paths share one loading screen, and the reloading flag
 * says whether the next scene change must take it down.
 */
#include "apps/picture-book/SingleBookShell.h"

#include <utility>

#include "apps/picture-book/ShellArt.h"
#include "apps/picture-book/ShellScreens.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/MessageReceiver.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "engine/platform/Localization.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/misc/ComponentExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/Scene.h"
#include "player/actions/ChangeLocaleAction.h"
#include "store/AccountManager.h"
#include "store/LanguageUtils.h"
#include "store/Misc.h"
#include "store/Preferences.h"
#include "store/StoreSettings.h"
#include "store/ScenesManager.h"
#include "store/UIController.h"
#include "store/UserPreferences.h"
#include "store/files/AssetsManager.h"
#include "store/shell/AlertPopup.h"
#include "store/shell/BookEditorAPIHandler.h"
#include "store/shell/ButtonSound.h"
#include "store/shell/ConnectionErrorPopup.h"
#include "store/shell/ExitPopup.h"
#include "store/shell/ForParentsPopup.h"
#include "store/shell/LanguagesPoup.h"
#include "store/shell/LoadingScreen.h"
#include "store/shell/Mail.h"
#include "store/shell/ParentsGatePopup.h"
#include "store/shell/SceneController.h"
#include "store/shell/SettingsPopup.h"
#include "store/shell/SingleStore.h"
#include "store/structure/Data.h"

namespace app {
namespace {

// The shell's once-a-frame work: the back key, the UI input switched off while a popup moves, and
// the texts of the drawn popups.
class ShellFrame : public engine::Behaviour {
public:
    // Both pointers are borrowed from the shell and used without a null check, so the behaviour is
    // added only once the store and the screens exist.
    ShellFrame(BookStore::Single::SingleStore* store, ShellScreens* screens) : store_(store), screens_(screens) {}
    void Update() override {
        // Read straight from Input and not through the event system, so the back key still reaches
        // the store while the UI input is switched off.
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) store_->OnBackKey();
        if (engine::EventSystem* events = engine::EventSystem::current()) lockedEvents_ = engine::Handle<engine::EventSystem>(events);
        if (engine::EventSystem* events = lockedEvents_.get()) {
            // The wanted state is worked out afresh each frame, but the system is touched only on
            // a change. When a popup locks input, the first frame switches the system off; later
            // frames find it already off and do nothing until the lock ends.
            const bool wanted = !BookStore::BasePopup::InputLocked();
            if (events->enabled() != wanted) events->SetEnabled(wanted);
        }
    }
    void LateUpdate() override { screens_->Refresh(); }

private:
    BookStore::Single::SingleStore* store_;
    ShellScreens* screens_;
    // Kept once seen: a switched-off system is no longer the current one.
    engine::Handle<engine::EventSystem> lockedEvents_;
};

// The shell's own words; the book brings its own. The same in every UI language until the shell
// is translated: a word that is missing would show as its term.
engine::Localization::Terms ShellTerms() {
    engine::Localization::Terms terms = {
        {"Sheet1/translate_of_name", "Picture Book"}, {"Sheet1/user_id", "User id"},
        {"Sheet1/name_of_app", "Application"},        {"Sheet1/version_of_app", "Version"},
        {"alert/ok", "OK"},
    };
    const char* words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    // The keys are the digits as text, so the term "7" translates to "seven". A word's place in
    // the array is its digit, and the loop bound must match the array's length.
    for (int d = 0; d < 10; ++d) terms[std::to_string(d)] = words[d];
    return terms;
}

// A null scene, or one without data, gives an empty name, so the store's sceneName hook can be
// called while no scene is current.
std::string SceneName(const ViziVuzuza::Scene* scene) {
    return scene && scene->data ? HashtableExtensions::GetString(*scene->data, "name") : std::string();
}

// Turns string parameters into the table that SendEvent takes. Values go in as strings and none is
// parsed: "3" stays text.
TablePtr Table(const std::map<std::string, std::string>& params) {
    auto table = std::make_shared<Hashtable>();
    for (const auto& [key, value] : params) table->Set(key, Value(value));
    return table;
}

}  // namespace

// The order follows what each step reads: MakeModels copies the pointers set by MakeUserState,
// BindPlayer reads the volumes at once, and the screens are built over popups that must exist by
// then. The player is kept by reference and has to outlive the shell's use of it.
SingleBookShell::SingleBookShell(ViziVuzuza::Player& player, Options options)
    : player_(player), options_(std::move(options)) {
    MakeUserState();
    art_ = std::make_unique<ShellArt>();
    MakeModels();
    BindPlayer();
    screens_ = std::make_unique<ShellScreens>(*this);
    root_->AddBehaviour<ShellFrame>(store_.get(), screens_.get());
    // The hub the shell's parts reach: the gate, the loading screen, the grown-ups' buttons.
    ui_ = std::make_unique<UIController>();
    ui_->parentalGatePopup = gate_.get();
    ui_->loadingScreen = loadingScreen_.get();
    ui_->forParentsCanvasGroup = engine::Handle<engine::CanvasGroup>(screens_->hud());
    UIController::clickSoundPlayer = [this] { ComponentExtensions::PlaySound(preferences_, art_->click(), 0.7f); };
    // The hub is made directly and not added to an entity, so Awake is called by hand, after its
    // fields have been filled.
    ui_->Awake();
    // The book's main menu and the history of its non-page scenes; the loading screen stays out of
    // page turns (it covers start-up and language reloads only), so the page curl is seen.
    scenes_ = std::make_unique<ScenesManager>(player_, nullptr, nullptr);
}

// These callbacks are static and outlive the shell. onShown and clickSoundPlayer hold lambdas that
// capture it, so left in place they would call into a destroyed object.
SingleBookShell::~SingleBookShell() {
    BookStore::BasePopup::onShown = nullptr;
    UIController::clickSoundPlayer = nullptr;
    UIController::forParents = {};
    BookStore::Mail::opener = nullptr;
}

// The stored line is bare and the logged one carries a prefix: "splash" is kept as it is and
// logged as "picture-book: shell: splash".
void SingleBookShell::Trace(const std::string& line) {
    trace_.push_back(line);
    engine::Log::Info("picture-book: shell: " + line);
}

void SingleBookShell::MakeUserState() {
    // Languages are added only when none is registered, so a table filled earlier keeps its own
    // words.
    if (engine::Localization::Languages().empty()) {
        for (const auto& [code, name] : LanguageUtils::languagesDictionary())
            engine::Localization::AddLanguage(name, ShellTerms());
    }
    // Every analytics event carries the book it came from: the one this app ships.
    BookStore::UserPreferences::bookId = "single";
    // This entity owns the three behaviours held below as raw pointers. Keeping it through scene
    // loads is what keeps those pointers valid when the book changes scene.
    root_ = engine::Entity::Create("Shell");
    engine::Entity::DontDestroyOnLoad(root_);
    user_ = root_->AddBehaviour<BookStore::UserPreferences>();
    preferences_ = root_->AddBehaviour<BookStore::Preferences>();
    assets_ = root_->AddBehaviour<BookStore::AssetsManager>();
}

// The loading screen and the scene controller come first because the store takes references to
// them and the message handler takes their addresses. The popups come before the hooks that use
// them.
void SingleBookShell::MakeModels() {
    loadingScreen_ = std::make_unique<Orchel::LoadingScreen>();

    SceneController::Hooks areas;
    areas.now = [] { return static_cast<double>(engine::Time::time()); };
    areas.sendEvent = [this](const std::string& name) { user_->SendEvent(name); };
    areas.callBookMethod = [this](const std::string& method) { player_.CallMethod(method); };
    areas.showForParents = [this] { ShowForParents(); };
    areas.hideForParents = [this] { HideForParents(); };
    areas.countGameVisit = [this] {
        user_->isGameEntered = true;
        ++user_->orchelCounSession;
    };
    sceneController_ = std::make_unique<SceneController>(std::move(areas));

    // The popups' sounds: the pop of a popup at the sound-effect volume, the gate's keys at half.
    auto pop = [this] { ComponentExtensions::PlaySound(preferences_, art_->pop(), ButtonSound::Volume()); };
    gate_ = std::make_unique<BookStore::ParentsGatePopup>();
    gate_->translate = [](const std::string& term) { return engine::Localization::Translate(term); };
    // The factor applies on top of the current effect volume: at 0.8 a key sounds at 0.4.
    gate_->playDigitSound = [this] {
        ComponentExtensions::PlaySound(preferences_, art_->click(), ButtonSound::Volume() * 0.5f);
    };
    settings_ = std::make_unique<BookStore::SettingsPopup>();
    settings_->preferences = preferences_;
    exit_ = std::make_unique<BookStore::ExitPopup>();
    exit_->quit = [] { engine::Engine::Instance().Quit(); };
    forParents_ = std::make_unique<BookStore::ForParentsPopup>();
    forParents_->loadingScreen = loadingScreen_.get();
    forParents_->currentLangugae = user_->Language();
    // The popup gives a language code while ChangeLanguage wants a name, so the dictionary is
    // searched for the pair. On success the loading screen is left to ChangeLanguage; an unknown
    // code, or a name with no registered language, falls out of the loop and hides it here.
    forParents_->reloadBook = [this](const std::string& code) {
        for (const auto& [known, name] : LanguageUtils::languagesDictionary())
            if (known == code && ChangeLanguage(name)) return;
        loadingScreen_->Hide();
    };
    // Shared by the parents section and the store. A failure is only logged, so callers are not
    // told of it.
    auto open = [](const std::string& link) {
        if (!engine::UrlOpener::Open(link))
            engine::Log::Error("The page " + link + " could not be opened: no program answered (set PB_URL_OPENER)");
    };
    forParents_->openLink = open;
    forParents_->openMail = [] { BookStore::Mail::OpenContactUs(); };
    forParents_->sendEvent = [this](const std::string& name) { user_->SendEvent(name); };
    languages_ = std::make_unique<BookStore::LanguagesPoup>();
    alert_ = std::make_unique<BookStore::AlertPopup>();
    connectionError_ = std::make_unique<BookStore::ConnectionErrorPopup>();
    // The list's type is spelled out because the pointers have different types and a plain braced
    // list could not be deduced.
    for (BookStore::BasePopup* popup : std::initializer_list<BookStore::BasePopup*>{
             gate_.get(), settings_.get(), exit_.get(), forParents_.get(), alert_.get(), connectionError_.get()})
        popup->playSound = pop;
    // What only a grown-up may open.
    settings_->parentsGatePopup = gate_.get();
    exit_->parentsGatePopup = gate_.get();
    forParents_->parentsGatePopup = gate_.get();

    using BookStore::Single::SingleStore;
    SingleStore::Hooks hooks;
    // Decided once and copied into the hook: the same answer picks the catalogue's source and
    // whether initializeServer is set at all. Without a server address that hook stays empty.
    const bool server = !BookStore::StoreSettings::Url().empty();
    hooks.loadCatalogue = [this, server](SingleStore::OnCatalogue done) {
        if (server) assets_->LoadData(std::move(done));
        else assets_->LoadLocalData(std::move(done));
    };
    // The store supplies the id, but the address comes from the options; the hook's second
    // argument is ignored.
    hooks.loadBook = [this](const std::string& id, const std::string&, std::function<void()> done) {
        Trace("open " + options_.book);
        player_.Load(
            id, options_.book,
            [this, done] {
                // The store's own step runs before the app is told, so onBookOpen sees the store
                // already past the load.
                done();
                if (onBookOpen) onBookOpen();
            },
            [this](ViziVuzuza::Player::Error error) {
                // done is not called on this path, so the store's sequence does not go on as if
                // the book were open.
                Trace("book failed");
                // Nothing will take the loading screen down otherwise.
                loadingScreen_->Hide();
                if (onBookFailed) onBookFailed(error, player_.lastError);
            });
    };
    hooks.language = [this] { return user_->Language(); };
    hooks.setPlayerLocale = [this](const std::string& code) {
        // A locale given in the options wins over the UI language: with "fr" there and "en" passed
        // in, the player gets "fr".
        player_.locale = options_.locale.empty() ? code : options_.locale;
        // The user state has started by now: the section compares choices with this language.
        forParents_->currentLangugae = user_->Language();
    };
    hooks.internetAvailable = [] { return BookStore::Misc::Misc::InternetAvailable(); };
    if (server)
        hooks.initializeServer = [this](std::function<void(bool)> done) {
            // The account manager is made on the first call and reused by later ones.
            auto* account = root_->GetOrAddBehaviour<BookStore::AccountManager>();
            account->Initialize(std::move(done));
        };
    hooks.showForParents = [this] {
        bookShown_ = true;
        ShowForParents();
    };
    hooks.sendEvent = [this](const std::string& name, const SingleStore::Params& params) {
        user_->SendEvent(name, Table(params));
    };
    hooks.gate = [this](std::function<void()> onSuccess, std::function<void()> onFail) {
        gate_->Show(std::move(onSuccess), std::move(onFail));
    };
    hooks.openLink = open;
    hooks.isRated = [this] { return preferences_->RateUs(); };
    hooks.setRated = [this] { preferences_->SetRateUs(true); };
    hooks.pageIndex = [this] { return player_.GetCurrentPageIndex(); };
    hooks.sceneName = [this] { return SceneName(player_.GetCurrentScene()); };
    hooks.bookOpen = [this] { return player_.Loaded(); };
    hooks.playerLoading = [this] { return player_.loading; };
    hooks.playerPopupShown = [this] { return player_.GetCurrentPopup() != nullptr; };
    hooks.hidePlayerPopup = [this] { player_.HidePopup(); };
    hooks.showExitPopup = [this] { exit_->Show(); };
    hooks.quit = [] { engine::Engine::Instance().Quit(); };
    hooks.trace = [this](const std::string& line) {
        if (line != "offline") Trace(line);  // once a second while offline
    };
    // The store keeps to objects the shell owns. In the header it is declared after them, so it is
    // destroyed before them; keep that order when moving members.
    store_ = std::make_unique<SingleStore>(std::move(hooks), *loadingScreen_, *sceneController_);
    store_->assetsFolder = engine::Paths::assetsPath();
    BookStore::BasePopup::onShown = [this](BookStore::BasePopup* popup) { store_->currentPopup = popup; };
    // Read once, here: an empty id leaves the popup's text alone, and "42" gives "User id 42".
    if (!user_->UserID().empty()) settings_->deviceIdText = "User id " + user_->UserID();

    messages_ = std::make_unique<BookEditorAPIHandler>();
    BookEditorAPIHandler::Shell shell;
    shell.scenes = sceneController_.get();
    shell.sendEvent = [this](const std::string& name, const BookEditorAPIHandler::Args& params) {
        user_->SendEvent(name, Table(params));
    };
    shell.language = [this] { return user_->Language(); };
    shell.setLanguage = [this](const std::string& name) { return ChangeLanguage(name); };
    shell.loadingScreen = loadingScreen_.get();
    // Mail opens only from the gate's success callback; no failure callback is given.
    shell.contactUs = [this] { gate_->Show([] { BookStore::Mail::OpenContactUs(); }); };
    messages_->RegisterShellMethods(std::move(shell));
}

void SingleBookShell::BindPlayer() {
    // A binding already on the player's entity is reused, and the handlers below are added to it.
    // They look up store_ and messages_ when called, not now.
    auto* binding = player_.entity()->GetOrAddBehaviour<ViziVuzuza::PlayerStoreBinding>();
    player_.playerStoreBinding = binding;
    binding->player = &player_;
    binding->onOpenUrl.Add([this](const std::string& url) { store_->OnOpenUrl(url); });
    // The answer goes back through the reference parameter.
    binding->isRated.Add([this](bool& rated) { rated = store_->IsRated(); });
    binding->onOpenSocialPage.Add(
        [this](const std::string& url, const ViziVuzuza::PlayerStoreBinding::Completion& done) {
            store_->OnOpenSocialPage(url, done);
        });
    // The book plays at the shell's volumes, and follows the settings as they move.
    auto volumes = [this, binding] {
        binding->SetSoundFXVolume(preferences_->SoundFXVolume());
        binding->SetMusicVolume(preferences_->MusicVolume());
    };
    // Applied once by hand, because the change event alone would leave the book at its own volumes
    // until a setting moved.
    volumes();
    preferences_->onAudioVolumeChange.Add(volumes);
    // The name is matched as text, so its spelling must stay the one senders use.
    engine::MessageReceiver::On(*player_.entity()).Register("RecieveMessage", [this](const std::string& message) {
        messages_->RecieveMessage(message);
    });
    // A language reload ends with a scene change; so does the change a "changeLocale" message starts.
    player_.onDoneSceneChange.Add([this] {
        // Ordinary scene changes arrive here too; the flag lets only the one that ends a reload
        // hide the loading screen.
        if (!reloading_) return;
        reloading_ = false;
        loadingScreen_->Hide();
    });
}

// playSplash must call the function it is given, since nothing else starts the store. Set
// playSplash and the book callbacks before calling this.
void SingleBookShell::Start() {
    auto rest = [this] { store_->Start(); };
    // The splash video plays first, when there is a player for it; the loading screen follows.
    if (playSplash) {
        Trace("splash");
        playSplash(rest);
    } else {
        rest();
    }
}

// bookShown_ is set once, by the store's showForParents hook, and never cleared, so a later
// language reload makes this false only while the loading screen is active.
bool SingleBookShell::Up() const { return bookShown_ && !loadingScreen_->active(); }

engine::Button* SingleBookShell::FindButton(const std::string& name) const { return screens_->FindButton(name); }

std::string SingleBookShell::ShownPopup() const {
    std::string shown = "none";
    // There is no early exit: with two popups active, the later entry replaces the earlier one.
    for (const auto& [name, popup] : screens_->popups())
        if (popup->active()) shown = name;  // the last built is drawn on top
    return shown;
}

void SingleBookShell::ShowForParents() { UIController::ShowForParents(); }
void SingleBookShell::HideForParents() { UIController::HideForParents(); }

// An unregistered name returns before anything has changed. The loading screen is only hidden from
// here, never shown, so a caller that wants it up must show it first.
bool SingleBookShell::ChangeLanguage(const std::string& name) {
    if (!engine::Localization::HasLanguage(name)) return false;
    const std::string code = LanguageUtils::ConvertLanguageToCode(name);
    Trace("language " + name + " (" + code + ")");
    user_->SetLanguage(name);
    forParents_->currentLangugae = name;
    // ReloadProject takes no locale, so the static is set before the call.
    ViziVuzuza::Actions::ChangeLocaleAction::Locale = code;
    // Raised before the call, so a scene change that finishes inside ReloadProject is still
    // recognised.
    reloading_ = true;
    player_.ReloadProject();
    // A player that is busy or on no scene starts nothing; the screen must not wait for it.
    if (!player_.loading && !player_.busy) {
        reloading_ = false;
        loadingScreen_->Hide();
    }
    // True means the language was switched, even when the player had nothing to reload.
    return true;
}

}  // namespace app
