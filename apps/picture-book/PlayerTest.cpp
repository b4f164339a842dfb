/*
 * Builds and runs a developer screen for opening picture books from the shipped copy, a local
 * folder or a book server. Build creates the UI tree and fills the host's fields; Start then puts
 * the panels, cover and toggles in their opening state. Both load buttons end in Open, which
 * covers the screen, hooks the store binding and hands the player its callbacks; success fades the
 * cover away and shows the in-book panel, failure brings the start panel back. UnloadBook runs the
 * way back, unloading under an opaque cover. Work that finishes later holds a Handle to the host
 * and checks it before use.
 */
#include "apps/picture-book/PlayerTest.h"

#include "apps/picture-book/UiParts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/media/ShareImage.h"
#include "foundation/prefs/Prefs.h"
#include "foundation/tween/Tween.h"
#include "foundation/widgets/BuildDate.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/Project.h"
#include "player/Scene.h"

namespace app {
namespace {

using namespace engine;
using ViziVuzuza::Scene;

// Length of both fades: uncovering a loaded book and covering it again before it is unloaded.
constexpr float kFadeTime = 0.5f;
const Color kPanel(0.08f, 0.1f, 0.16f, 0.9f);
const Color kButton(0.25f, 0.6f, 0.95f, 1);

// Text that is empty or only whitespace gives an empty string, which LoadBook takes as "nothing
// typed". Otherwise the length counts both ends: for " ab " the first kept index is 1 and the last
// is 2, so 2 - 1 + 1 = 2 characters remain.
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

Entity* Rect(const std::string& name, Entity* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
             Vector2 position, Vector2 size) {
    return UiParts::Rect(name, parent, anchorMin, anchorMax, pivot, position, size);
}

Text* Label(Entity* parent, const std::string& text, int size, TextAnchor alignment, const std::string& name = "Label") {
    return UiParts::Label(parent, text, size, alignment, name, 16);
}

// The anchors and pivot are all at the middle, so position is the offset of the button's centre
// from the parent's centre, with positive y upwards.
Button* MakeButton(Entity* parent, const std::string& name, const std::string& text, Vector2 position, Vector2 size,
                   std::function<void()> onClick) {
    Entity* e = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    e->AddBehaviour<UIImage>()->SetColor(kButton);
    auto* button = e->AddBehaviour<Button>();
    Label(e, text, 26, TextAnchor::MiddleCenter);
    button->onClick.Add(std::move(onClick));
    return button;
}

Toggle* MakeToggle(Entity* parent, const std::string& name, const std::string& caption, Vector2 position) {
    Entity* e = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {380, 40});
    Entity* box = Rect("Box", e, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {36, 36});
    box->AddBehaviour<UIImage>()->SetColor(Color(1, 1, 1, 0.9f));
    Entity* check = Rect("Check", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {22, 22});
    auto* mark = check->AddBehaviour<UIImage>();
    mark->SetColor(kButton);
    mark->SetRaycastTarget(false);
    auto* toggle = e->AddBehaviour<Toggle>();
    toggle->SetGraphic(mark);
    toggle->toggleTransition = Toggle::ToggleTransition::None;
    // Stretched over the whole toggle, then moved in by 50 and narrowed by 50: in a toggle 380
    // wide the caption runs from 50 to 380, clear of the 36-wide box on the left.
    Entity* text = Rect("Text", e, {0, 0}, {1, 1}, {0, 0.5f}, {50, 0}, {-50, 0});
    auto* label = text->AddBehaviour<Text>();
    label->SetText(caption);
    label->SetFontSize(24);
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetRaycastTarget(false);
    return toggle;
}

// The hint and the typed text are two separate labels under the same entity; the field has to be
// given both, since it is created before either exists.
InputField* MakeInputField(Entity* parent, const std::string& name, const std::string& hint, Vector2 position,
                           Vector2 size) {
    Entity* e = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    e->AddBehaviour<UIImage>()->SetColor(Color(1, 1, 1, 0.95f));
    auto* field = e->AddBehaviour<InputField>();
    Text* placeholder = Label(e, hint, 24, TextAnchor::MiddleLeft, "Placeholder");
    placeholder->SetColor(Color(0.45f, 0.45f, 0.5f, 1));
    Text* text = Label(e, "", 24, TextAnchor::MiddleLeft, "Text");
    text->SetColor(Color(0.1f, 0.1f, 0.12f, 1));
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    return field;
}

}  // namespace

// Gives the address of a book's build folder. With id "a/b" and low set, the part after the server
// is "/builds/out/a%2Fb-lowres": the typed slash is escaped and so adds no folder level. LoadBook
// handles an empty id before calling this.
std::string PlayerTest::ServerBookAddress(const std::string& serverUrl, const std::string& id, bool low) {
    // The id is typed by a person: every byte outside the unreserved set is escaped, so it can
    // only name a book below the server's builds folder.
    static const char* hex = "0123456789ABCDEF";
    std::string escaped;
    // The bytes must be unsigned: where char is signed, a non-ASCII byte would be negative and c
    // >> 4 would index outside the hex table. Byte 0xE9 splits into 14 and 9 and is written as
    // %E9; a multi-byte UTF-8 character becomes one such group per byte.
    for (unsigned char c : id) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hex[c >> 4];
            escaped += hex[c & 15];
        }
    }
    if (escaped == "." || escaped == "..") escaped = escaped == "." ? "%2E" : "%2E%2E";
    // Trailing slashes are dropped because the path appended below starts with its own, so a
    // server given with or without them yields the same address.
    std::string base = serverUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/builds/out/" + escaped + (low ? "-lowres" : "");
}

// Formats the time in UTC, not the machine's time zone. For example 90061 seconds is one day, one
// hour, one minute and one second after the epoch, giving "Jan 02 01:01:01 1970". The result is
// empty when the time cannot be converted.
std::string PlayerTest::FormatBuildTime(int64_t unixSeconds) {
    // Month names in English whatever the user's locale: strftime's "%b" in the C locale.
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) return {};
    char text[64];
    // tm_mon runs from 0 to 11 and so indexes the month table directly, while tm_year counts from
    // 1900 and needs that added back.
    std::snprintf(text, sizeof text, "%s %02d %02d:%02d:%02d %d", months[parts.tm_mon], parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, parts.tm_year + 1900);
    return text;
}

// Creates the host on a root entity that survives scene loads, with every panel below it. The
// player and binding are kept as plain pointers that the host does not own; the other methods
// check them for null. The panels are left as created here, and Start decides which of them show.
PlayerTest* PlayerTest::Build(ViziVuzuza::Player* player, ViziVuzuza::PlayerStoreBinding* binding,
                              const std::string& shippedBook, const std::string& serverUrl) {
    Entity* root = Entity::Create("PlayerTest");
    Entity::DontDestroyOnLoad(root);
    auto* host = root->AddBehaviour<PlayerTest>();
    host->player = player;
    host->playerStoreBinding = binding;
    host->shippedBook = shippedBook;
    host->serverUrl = serverUrl;

    Entity* canvasEntity = Entity::Create<RectTransform>("Canvas", root);
    auto* canvas = canvasEntity->AddBehaviour<Canvas>();
    canvas->SetSortingOrder(1000);  // above the book and its overlay
    auto* scaler = canvasEntity->AddBehaviour<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Positions and sizes below are in units of a 1280 by 720 screen. On a 2560 by 1440 display
    // both ratios are 2, so a button 520 units wide covers 1040 pixels.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    canvasEntity->AddBehaviour<GraphicRaycaster>();

    // The cover faded in and out around loading and closing; it takes no taps.
    Entity* fade = Rect("FadeScreen", canvasEntity, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fade->AddBehaviour<UIImage>()->SetColor(Color(0, 0, 0, 1));
    host->fadeScreen = fade->AddBehaviour<CanvasGroup>();
    host->fadeScreen->SetBlocksRaycasts(false);

    // Start panel.
    Entity* go = Rect("Go", canvasEntity, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 520});
    go->AddBehaviour<UIImage>()->SetColor(kPanel);
    host->uiGo = go;
    Entity* title = Rect("Title", go, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -16}, {720, 50});
    Label(title, "<b>Picture book</b> developer host", 32, TextAnchor::MiddleCenter);
    // A plain pointer is enough for the button callbacks: the buttons sit below the root entity
    // that carries the host. The callbacks Open gives to the player have no such tie and use a
    // Handle.
    PlayerTest* self = host;
    MakeButton(go, "LoadDefault", "Open the shipped book", {0, 150}, {520, 64}, [self] { self->LoadDefault(); });
    host->inputField = MakeInputField(go, "BookId", "book id on the server, or a book folder", {-80, 60}, {520, 56});
    MakeButton(go, "LoadBook", "Open", {250, 60}, {150, 56}, [self] { self->LoadBook(); });
    Entity* server = Rect("Server", go, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {700, 30});
    Label(server, serverUrl.empty() ? "no developer book server set (--dev-server URL)" : "server: " + serverUrl, 18,
          TextAnchor::MiddleCenter)
        ->SetColor(Color(0.8f, 0.85f, 0.9f, 1));
    host->lowQuality = MakeToggle(go, "LowQuality", "Low-resolution variant", {0, -50});
    host->defaultArPaintToggle = MakeToggle(go, "DefaultArPaint", "Default AR painting", {0, -100});
    host->defaultArPaintToggle->onValueChanged.Add([self](bool) { self->ToggleDefaultArPaint(); });
    // This toggle has no change callback, unlike the one above: Open reads it, so a change takes
    // effect with the next book opened.
    host->multitouchToggle = MakeToggle(go, "Multitouch", "Multi-touch", {0, -150});
    Entity* version = Rect("BuildDate", go, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 12}, {720, 30});
    host->buildDate = version->AddBehaviour<BuildDate>();
    host->buildDate->SetFontSize(18);
    host->buildDate->SetAlignment(TextAnchor::MiddleCenter);
    host->buildDate->SetRaycastTarget(false);

    // In-book panel: two buttons in the top right corner.
    Entity* book = Rect("Book", canvasEntity, {1, 1}, {1, 1}, {1, 1}, {-12, -12}, {340, 60});
    host->uiBook = book;
    // Offsets are from the centre of the 340-wide panel: this button spans -165 to -15 and Close
    // spans 5 to 155, so both fit within the half width of 170 with a gap of 20 between them.
    MakeButton(book, "Contents", "Scenes", {-90, 0}, {150, 56}, [self] { self->ShowContents(); });
    MakeButton(book, "Close", "Close", {80, 0}, {150, 56}, [self] { self->UnloadBook(); });

    // Contents panel: a scrolled list of every scene.
    Entity* panel = Rect("ContentsPanel", canvasEntity, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {620, 640});
    panel->AddBehaviour<UIImage>()->SetColor(kPanel);
    host->contents = panel;
    MakeButton(panel, "Hide", "Back", {0, 280}, {200, 56}, [self] { self->HideContents(); });
    // The negative size shrinks the view against the 620 by 640 panel to 580 by 520. Moved down by
    // 40, its top edge is at 220 above the centre, which leaves room for the Back button, whose
    // lower edge is at 252.
    Entity* view = Rect("View", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -40}, {-40, -120});
    view->AddBehaviour<UIImage>()->SetColor(Color(1, 1, 1, 0.05f));
    view->AddBehaviour<RectMask2D>();
    Entity* wrapper = Rect("Wrapper", view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* list = wrapper->AddBehaviour<VerticalLayoutGroup>();
    list->SetSpacing(6);
    // The layout leaves row heights alone, so each row keeps the 48 set on the template below;
    // with the spacing of 6, rows start 54 apart.
    list->SetChildControlHeight(false);
    list->SetChildForceExpandHeight(false);
    auto* scroll = view->AddBehaviour<ScrollRect>();
    scroll->SetContent(wrapper->transformAs<RectTransform>());
    scroll->SetHorizontal(false);
    host->contentsWrapper = wrapper;
    // This row is a template, not a scene: UpdateContents keeps it inactive and clones it once per
    // scene, and both list loops skip it by comparing with contentsButton.
    Entity* entry = Rect("Entry", wrapper, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 48});
    entry->AddBehaviour<UIImage>()->SetColor(Color(0.2f, 0.26f, 0.36f, 1));
    entry->AddBehaviour<Button>();
    // The order of these two labels matters: UpdateContents writes the name to child 0 and
    // ShowContents writes the state to child 1.
    Label(entry, "", 24, TextAnchor::MiddleLeft, "Name");
    Label(entry, "", 20, TextAnchor::MiddleRight, "State");
    host->contentsButton = entry;
    return host;
}

// Multi-touch starts off and stays a choice for the next Open. The cover is left on at 0.6, so it
// dims what lies behind the start panel instead of hiding it.
void PlayerTest::Start() {
    Engine::Instance().targetFrameRate = 30;
    Input::SetMultiTouchEnabled(false);
    if (contents) contents->SetActive(false);
    if (uiBook) uiBook->SetActive(false);
    if (uiGo) uiGo->SetActive(true);
    if (fadeScreen) {
        fadeScreen->entity()->SetActive(true);
        fadeScreen->SetAlpha(0.6f);
    }
    if (player) player->locale = locale;
    // The player's value is the source here. Setting the toggle without notification keeps
    // ToggleDefaultArPaint from writing that value straight back.
    if (defaultArPaintToggle && player) defaultArPaintToggle->SetIsOnWithoutNotify(player->arDefaultPainting);
    if (multitouchToggle) multitouchToggle->SetIsOnWithoutNotify(Input::multiTouchEnabled());
    // Added once here and not removed by UnloadPlayerStoreBinding, so it stays across books. It
    // captures nothing and therefore does not depend on the host being alive.
    if (playerStoreBinding)
        playerStoreBinding->onScreenshot.Add([](const std::string& path) {
            Log::Info("Screenshot " + path);
            BookStore::ShareImage::Share("Sharing text", path, "", "");
        });
}

// The value is kept in the host as well as the player, because Start and LoadDefault copy the
// host's locale to the player again and would undo a change made only there.
void PlayerTest::SetLanguage(const std::string& value) {
    locale = value;
    if (player) player->locale = value;
}

void PlayerTest::ToggleDefaultArPaint() {
    if (player && defaultArPaintToggle) player->arDefaultPainting = defaultArPaintToggle->isOn();
}

void PlayerTest::LoadDefault() {
    if (contents) contents->SetActive(false);
    if (uiBook) uiBook->SetActive(false);
    if (uiGo) uiGo->SetActive(false);
    if (player) player->locale = locale;
    const bool low = lowQuality && lowQuality->isOn();
    // The id is "out" for both variants, so the normal and the low-resolution copy share one saved
    // state, under "book-state-out".
    Open("out", shippedBook + (low ? "-lowres" : ""));
}

// Chooses the source from the typed text. Empty text opens the shipped book; text with a slash
// that names an existing directory opens that folder; the rest is a server id. A bare "abc" is
// therefore an id even if a folder of that name is at hand, while "./abc" reaches the folder.
void PlayerTest::LoadBook() {
    const std::string typed = inputField ? Trim(inputField->text()) : std::string();
    if (typed.empty()) {
        LoadDefault();
        return;
    }
    if (uiGo) uiGo->SetActive(false);
    const bool low = lowQuality && lowQuality->isOn();
    // A folder on this machine opens as it is; anything else is a book id on the server.
    if (typed.find('/') != std::string::npos && Files::IsDirectory(typed)) {
        Open(typed, typed + (low ? "-lowres" : ""));
        return;
    }
    if (serverUrl.empty()) {
        Log::Error("PlayerTest: no developer book server is set; start the host with --dev-server URL to open book " +
                   typed + " (or type a book folder)");
        // The panel was hidden above before the source was known, so it has to come back here or
        // there would be nothing left to try again with.
        if (uiGo) uiGo->SetActive(true);
        return;
    }
    Open(typed, ServerBookAddress(serverUrl, typed, low));
}

// Common end of both load paths. The id names the saved state and the folder says where the book
// is read from, so variants opened under one id resume from the same state. The cover goes opaque
// first and stays so until one of the two callbacks runs.
void PlayerTest::Open(const std::string& id, const std::string& folder) {
    if (!player) return;
    if (fadeScreen) {
        fadeScreen->entity()->SetActive(true);
        fadeScreen->SetAlpha(1);
    }
    player->developerMode = true;
    Input::SetMultiTouchEnabled(multitouchToggle && multitouchToggle->isOn());
    // Hooked before Load, so requests the book makes while it is loading already find their
    // handlers.
    LoadPlayerStoreBinding();
    const Value saved = Prefs::Get("book-state-" + id);
    // A missing or non-table preference becomes a null state, so the player is told there is
    // nothing to resume from.
    const TablePtr state = saved.IsTable() ? saved.AsTable() : nullptr;
    // Loading can end after the host has been destroyed; the callbacks go through this handle and
    // do nothing once it yields null.
    Handle<PlayerTest> self(this);
    player->Load(
        id, folder,
        [self, id] {
            PlayerTest* host = self.get();
            if (!host || !host->player) return;
            if (host->player->state) host->player->state->Set("id", Value(id));
            host->UpdateContents();
            if (host->buildDate) {
                const int64_t built = host->player->builtTime.UnixSecondsFloor();
                // A build time of zero or less counts as unknown. The suffix is then set to empty,
                // which also clears the date left by the book opened before.
                host->buildDate->SetSuffix(built > 0 ? ", Book: " + FormatBuildTime(built) : std::string());
            }
            // The in-book buttons appear only when the fade has finished, and the cover's entity
            // is switched off then instead of staying on fully transparent.
            host->Fade(1, 0, [self] {
                PlayerTest* h = self.get();
                if (!h) return;
                if (h->fadeScreen) h->fadeScreen->entity()->SetActive(false);
                if (h->uiBook) h->uiBook->SetActive(true);
            });
        },
        [self](ViziVuzuza::Player::Error) {
            PlayerTest* host = self.get();
            if (!host) return;
            // The player has said why; the host goes back to where a developer can try again.
            host->UnloadPlayerStoreBinding();
            // There is no fade here, unlike in UnloadBook: the cover has been opaque since Open,
            // and the in-book panel has not been shown yet. The handlers are already unhooked, so
            // the next Open can hook them afresh.
            if (host->player) host->player->Unload();
            if (host->uiGo) host->uiGo->SetActive(true);
            if (host->fadeScreen) {
                host->fadeScreen->entity()->SetActive(true);
                host->fadeScreen->SetAlpha(0.6f);
            }
        },
        state);
}

// Closes the book in a fixed order: the panels go first so nothing more can be tapped on them,
// then the store handlers, then the cover fades in, and only under the opaque cover does the
// player unload. The start panel returns from the unload callback, not before it.
void PlayerTest::UnloadBook() {
    if (uiBook) uiBook->SetActive(false);
    if (contents) contents->SetActive(false);
    if (fadeScreen) {
        fadeScreen->entity()->SetActive(true);
        fadeScreen->SetAlpha(0);
    }
    UnloadPlayerStoreBinding();
    Handle<PlayerTest> self(this);
    Fade(0, 1, [self] {
        PlayerTest* host = self.get();
        if (!host || !host->player) return;
        host->player->Unload([self] {
            PlayerTest* h = self.get();
            if (!h) return;
            // Taken from the player again, without notification, so the toggle shows the value the
            // player holds after the book rather than the one it had before.
            if (h->defaultArPaintToggle && h->player)
                h->defaultArPaintToggle->SetIsOnWithoutNotify(h->player->arDefaultPainting);
            h->UpdateContents();
            if (h->uiGo) h->uiGo->SetActive(true);
            if (h->inputField) h->inputField->SetText("");
            if (h->fadeScreen) h->fadeScreen->SetAlpha(0.6f);
        });
    });
}

// Sets the starting alpha at once and animates from there. Without a cover, done runs immediately
// inside this call, so loading and closing still go through to their next step.
void PlayerTest::Fade(float from, float to, std::function<void()> done) {
    if (!fadeScreen) {
        if (done) done();
        return;
    }
    // The tween keeps updating after this method returns, so it holds the group by handle and
    // skips the update if the group is gone.
    Handle<CanvasGroup> group(fadeScreen);
    group->SetAlpha(from);
    Tween::Value(kFadeTime)
        ->From(from)
        ->To(to)
        ->Target(this)
        ->OnUpdate([group](float v) {
            if (CanvasGroup* g = group.get()) g->SetAlpha(v);
        })
        ->OnComplete(std::move(done))
        ->Start();
}

// Refreshes the rows UpdateContents built; it does not create any. Each row is matched to its
// scene by the id in the entity's name, and the rows of the current scene and popup are made
// untappable, since they are already showing.
void PlayerTest::ShowContents() {
    if (!contents) return;
    contents->SetActive(true);
    if (!player || !player->project || !contentsWrapper) return;
    const Scene* current = player->GetCurrentScene();
    const Scene* popup = player->GetCurrentPopup();
    for (int i = 0; i < contentsWrapper->childCount(); ++i) {
        Entity* entry = contentsWrapper->GetChild(i);
        if (entry == contentsButton) continue;
        const Scene* scene = nullptr;
        for (const Scene* s : player->project->scenes)
            if (s && std::to_string(s->id) == entry->name) scene = s;
        if (!scene) continue;
        if (auto* button = entry->GetBehaviour<Button>()) button->SetInteractable(scene != current && scene != popup);
        // Only 2D and 3D scenes are marked as disabled; for HUDs and popups the state text stays
        // empty whatever their isEnabled says.
        const bool page = scene->type == Scene::Type::Scene3D || scene->type == Scene::Type::Scene2D;
        if (entry->childCount() > 1)
            if (auto* state = entry->GetChild(1)->GetBehaviour<Text>())
                state->SetText(page && !scene->isEnabled ? "disabled" : "");
    }
}

void PlayerTest::HideContents() {
    if (contents) contents->SetActive(false);
}

// Rebuilds the list from the player's project. Old rows are removed before the project is checked,
// so without a project the list ends up with just the hidden template.
void PlayerTest::UpdateContents() {
    if (!contentsWrapper || !contentsButton) return;
    contentsButton->SetActive(false);
    // Runs backwards because DestroyImmediate takes the child out at once. Going forwards,
    // removing child 1 would move child 2 into its place and the loop would step over it.
    for (int i = contentsWrapper->childCount() - 1; i >= 0; --i) {
        Entity* child = contentsWrapper->GetChild(i);
        if (child != contentsButton) Object::DestroyImmediate(child);
    }
    if (!player || !player->project) return;
    for (const Scene* scene : player->project->scenes) {
        if (!scene) continue;
        Entity* entry = Entity::Clone(contentsButton, contentsWrapper);
        // The id as a name is what ShowContents uses to find the scene again; renaming rows would
        // leave their state stale.
        entry->name = std::to_string(scene->id);
        entry->transform().SetLocalScale({1, 1, 1});
        entry->transform().SetLocalPosition({0, 0, 0});
        // The template was switched off above and the clone is made from it, so each row has to be
        // switched on.
        entry->SetActive(true);
        const std::string name = scene->data ? HashtableExtensions::GetString(*scene->data, "name") : std::string();
        std::string label = name;
        if (scene->type == Scene::Type::HUD || scene->type == Scene::Type::HUDPopup)
            label = "<color=#ff0000>" + name + "</color>";
        else if (scene->type == Scene::Type::Popup)
            label = "<color=#c0c000>" + name + "</color>";
        if (auto* text = entry->GetChild(0)->GetBehaviour<Text>()) text->SetText(label);
        // The callback keeps the id instead of the scene pointer; OnEntryClicked looks it up in
        // the project loaded at the time of the tap and ignores an id it cannot find.
        const int32_t id = scene->id;
        Handle<PlayerTest> self(this);
        if (auto* button = entry->GetBehaviour<Button>())
            button->onClick.Add([self, id] {
                if (PlayerTest* host = self.get()) host->OnEntryClicked(id);
            });
    }
}

// While a fullscreen popup is up, the tap only closes that popup and the chosen scene is not
// opened; it takes a second choice from the list to get there. A popup that is not fullscreen does
// not stop the switch.
void PlayerTest::OnEntryClicked(int32_t sceneId) {
    HideContents();
    if (!player || !player->project) return;
    if (Scene* popup = player->GetCurrentPopup(); popup && popup->fullscreen) {
        player->HidePopup();
        return;
    }
    Scene* scene = player->project->SceneById(sceneId);
    if (!scene) return;
    if (scene->type == Scene::Type::Popup)
        player->ShowPopup(scene);
    else
        player->SwitchToScene(scene, nullptr, false);
}

// The hooked_ flag makes repeated calls harmless: a second round would add every handler twice and
// overwrite the tokens needed to remove the first set. The rating is reset here, so it lasts only
// from one hooking to the next.
void PlayerTest::LoadPlayerStoreBinding() {
    if (!playerStoreBinding || hooked_) return;
    hooked_ = true;
    isRated = false;
    Handle<PlayerTest> self(this);
    // The answer goes back through the reference; if the host is gone, the caller's value is left
    // as it was.
    ratedToken_ = playerStoreBinding->isRated.Add([self](bool& rated) {
        if (PlayerTest* host = self.get()) rated = host->IsRated();
    });
    rateToken_ = playerStoreBinding->onRate.Add([self](const std::function<void()>& done) {
        if (PlayerTest* host = self.get()) host->OnRate(done);
    });
    socialToken_ = playerStoreBinding->onOpenSocialPage.Add(
        [self](const std::string& url, const std::function<void()>& done) {
            if (PlayerTest* host = self.get()) host->OnOpenSocialPage(url, done);
        });
    urlToken_ = playerStoreBinding->onOpenUrl.Add([self](const std::string& url) {
        if (PlayerTest* host = self.get()) host->OnOpenUrl(url);
    });
}

// The tokens are meaningful only while hooked_ is set, so the early return covers both a second
// unload and one without a load before it.
void PlayerTest::UnloadPlayerStoreBinding() {
    if (!playerStoreBinding || !hooked_) return;
    hooked_ = false;
    playerStoreBinding->isRated.Remove(ratedToken_);
    playerStoreBinding->onRate.Remove(rateToken_);
    playerStoreBinding->onOpenSocialPage.Remove(socialToken_);
    playerStoreBinding->onOpenUrl.Remove(urlToken_);
}

// Only remembers that the book was rated and opens no store page; the completion callback runs at
// once so the book can go on.
void PlayerTest::OnRate(const std::function<void()>& onComplete) {
    isRated = true;
    if (onComplete) onComplete();
}

// The completion callback runs whether or not the link could be opened, so a refused link does not
// leave the book waiting.
void PlayerTest::OnOpenSocialPage(const std::string& url, const std::function<void()>& onComplete) {
    OnOpenUrl(url);
    if (onComplete) onComplete();
}

void PlayerTest::OnOpenUrl(const std::string& url) {
    // The opener refuses anything but http, https and mailto, and never goes through a shell;
    // the link itself is not logged.
    if (!UrlOpener::Open(Trim(url))) Log::Warning("PlayerTest: a link from the book was not opened");
}

}  // namespace app
