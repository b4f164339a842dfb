/*
 * Puts a shelf of books on the screen and joins it to the store logic, the file layer and the book
 * player. The constructor makes the settings and file behaviours, then the screens, then the store
 * with its hooks, and last the top bar; later steps use what earlier ones made. A catalogue comes
 * in through a hook and is laid out as tiles. A tap on a tile ends in Choose, which either starts
 * a download or asks the store to switch to the player, and the store answers through the hooks
 * that load the book and hide the shelf. Callbacks that may come late look their tile up again by
 * key, because a new catalogue replaces the tiles.
 */
#include "apps/picture-book/LibraryApp.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "apps/picture-book/UiParts.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Color32.h"
#include "engine/platform/Localization.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "player/Player.h"
#include "player/Scene.h"
#include "store/LanguageUtils.h"
#include "store/Preferences.h"
#include "store/UserPreferences.h"
#include "store/files/AssetsManager.h"
#include "store/shell/BookStore.h"
#include "store/shell/LoadingScreen.h"
#include "store/shell/ScreenSleepBlocker.h"
#include "store/shell/ui/Book.h"
#include "store/shell/ui/Coins.h"
#include "store/shell/ui/Present.h"
#include "store/structure/Book.h"
#include "store/structure/Data.h"
#include "store/structure/Language.h"

namespace app {

using namespace engine;
using BookStore::Structure::Book;

namespace {

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;
constexpr float kTileWidth = 300;
constexpr float kTileHeight = 330;
constexpr float kTileGap = 40;
// Used both as the radius drawn into the texture and as the border of the sliced sprites. The two
// must agree, or the curved part would be stretched with the middle.
constexpr int kCorner = 24;
// Upper limit on books in a row; LayOut starts another row beyond it.
constexpr int kMaxColumns = 5;  // the rounded shapes' corner radius in texture pixels

// The casts keep only the low byte, so components have to lie between 0 and 255.
Color Rgb(int r, int g, int b) { return Color(Color32(uint8_t(r), uint8_t(g), uint8_t(b), 255)); }

// The UI language's code, which names the catalogue's locale of the store's books.
std::string LanguageCode() {
    // Looked up on every call, so a language changed later is seen the next time the store asks.
    // Without user preferences, or when the conversion gives nothing, the answer is "en".
    const BookStore::UserPreferences* user = BookStore::UserPreferences::instance;
    const std::string code = user ? LanguageUtils::ConvertLanguageToCode(user->Language()) : std::string();
    return code.empty() ? std::string("en") : code;
}

// Tile colours, one after the other along the shelf.
const Color kTileColours[] = {Rgb(255, 201, 71), Rgb(122, 204, 255), Rgb(255, 143, 171), Rgb(140, 222, 120), Rgb(196, 160, 255)};

// A white rounded rectangle with soft edges, sliced so it stretches to any size.
std::shared_ptr<Texture2D> RoundedTexture() {
    // Two corners of 24 and four flat pixels between them, 52 in all; the flat part is what
    // stretches.
    constexpr int kSize = kCorner * 2 + 4;
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    std::vector<Color32> pixels(static_cast<size_t>(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The pixel's centre is pulled into the inner square from 24 to 28, so d is the
            // distance to the nearest corner centre and 0 in the middle. Pixel (0, 0) has d of
            // about 33.2 and alpha 0; pixel (0, 26) has d = 23.5 and alpha 1. The edge fades over
            // one pixel.
            const float cx = std::clamp(x + 0.5f, float(kCorner), float(kSize - kCorner));
            const float cy = std::clamp(y + 0.5f, float(kCorner), float(kSize - kCorner));
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float alpha = std::clamp(kCorner - d + 0.5f, 0.0f, 1.0f);
            pixels[static_cast<size_t>(y * kSize + x)] = Color32(255, 255, 255, uint8_t(alpha * 255));
        }
    texture->SetPixels32(pixels);
    texture->Apply();
    return texture;
}

// The sky behind the shelf: light blue at the top to a warm cream at the foot.
std::shared_ptr<Texture2D> SkyTexture() {
    constexpr int kHeight = 64;
    auto texture = std::make_shared<Texture2D>(1, kHeight);
    std::vector<Color32> pixels(kHeight);
    const Color top = Rgb(150, 214, 255), bottom = Rgb(255, 243, 214);
    // Row 0 is the foot. Dividing by 63 and not 64 lets the last row reach the full top colour.
    for (int y = 0; y < kHeight; ++y) pixels[static_cast<size_t>(y)] = Color32(Color::Lerp(bottom, top, y / float(kHeight - 1)));
    texture->SetWrapMode(TextureWrapMode::Clamp);  // no blue seam along the foot
    texture->SetPixels32(pixels);
    texture->Apply();
    return texture;
}

// The canvas size in reference units for a screen, as the scaler (matching width and height
// halfway) gives it.
Vector2 CanvasSize(int width, int height) {
    // The geometric mean of the two ratios. A 2560 x 1440 screen gives scale 2 and a canvas of
    // 1280 x 720; 1280 x 1440 gives about 1.41 and roughly 905 x 1018. Both sizes must be above
    // zero, as the result is divided by the scale.
    const float scale = std::sqrt(width / kReferenceWidth * (height / kReferenceHeight));
    return {width / scale, height / scale};
}

// The sorting order decides what covers what: the shelf uses 0, the button over an open book 900
// and the loading cover 1000.
Entity* Canvas(const std::string& name, Entity* parent, int sortingOrder) {
    Entity* e = Entity::Create<RectTransform>(name, parent);
    // The engine's class needs its full name here, because this function hides the short one.
    auto* canvas = e->AddBehaviour<engine::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    auto* scaler = e->AddBehaviour<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    scaler->matchWidthOrHeight = 0.5f;
    e->AddBehaviour<GraphicRaycaster>();
    return e;
}

// A rounded shape of one colour stretched over the object; `taps` lets it take taps.
UIImage* Sliced(Entity* e, const std::shared_ptr<Sprite>& rounded, const Color& colour, bool taps = false) {
    auto* image = e->AddBehaviour<UIImage>();
    image->SetSprite(rounded);
    image->SetType(UIImage::Type::Sliced);
    image->SetColor(colour);
    // Off unless asked for, so decorations do not catch taps meant for the tile or button beneath.
    image->SetRaycastTarget(taps);
    return image;
}

// Once a frame while the library is up: the back key (Escape; Android's back button) brings the
// reader from the book to the shelf, and the top bar's counters move.
class EachFrame : public Behaviour {
public:
    // Either callback may be empty and is then skipped. The library's destructor empties both,
    // since they refer to it.
    std::function<void()> back;
    std::function<void()> step;
    void Update() override {
        if (back && Input::GetKeyDown(KeyCode::Escape)) back();
        if (step) step();
    }
};

}  // namespace

// What the library remembers about one book on the shelf. The book is borrowed from the catalogue,
// and the widget and status handles give null once their objects are destroyed. `downloading`
// keeps a second tap from starting a second download; `failed` holds the outcome of the latest
// attempt until the next one starts.
struct LibraryApp::Tile {
    std::string key;
    Book* book = nullptr;
    Handle<BookStore::UI::Book> widget;
    Handle<Text> status;
    bool downloading = false;
    bool failed = false;
};

LibraryApp::LibraryApp(ViziVuzuza::Player* player, int width, int height) : player_(player), width_(width), height_(height) {
    root_ = Entity::Create("Library");
    // Keeps the shelf and its behaviours alive while the player loads and unloads scenes.
    Entity::DontDestroyOnLoad(root_);
    // The user's state and settings, then the file layer, as the shell's scene orders them: the
    // file layer reads the UI language while it prepares its folders.
    // The UI languages the shell knows; a first run reads the development server's books, which
    // are English (a stored choice from the parents section wins).
    for (const auto& [code, name] : LanguageUtils::languagesDictionary())
        if (!Localization::HasLanguage(name)) Localization::AddLanguage(name);
    auto* user = root_->AddBehaviour<BookStore::UserPreferences>();
    // Set only when nothing is stored, and before the file layer is added below.
    if (user->Language().empty()) user->SetLanguage("English");
    root_->AddBehaviour<BookStore::Preferences>();
    assets_ = root_->AddBehaviour<BookStore::AssetsManager>();

    // Both screens have to exist before the store is made: the hooks use the store canvas and the
    // back button, and the store is given a reference to the loading screen.
    BuildScreen();
    BuildLoadingScreen();
    auto* eachFrame = root_->AddBehaviour<EachFrame>();
    eachFrame->back = [this] { Back(); };
    eachFrame_ = eachFrame;
    root_->AddBehaviour<ScreenSleepBlocker>();

    BookStore::BookStore::Hooks hooks;
    hooks.loadCatalogue = [this](BookStore::BookStore::OnCatalogue done) { assets_->LoadData(std::move(done)); };
    // An empty path is how the store learns that the book is not on the device.
    hooks.bookPath = [this](const Book& book) { return assets_->IsBookDownloaded(&book) ? assets_->GetBookPath(&book) : std::string(); };
    hooks.loadBook = [this](const std::string& folder, std::function<void()> done, std::function<void()> failed) {
        // The player's error value is dropped here; the store hears only that loading failed.
        player_->Load("library", folder, std::move(done), [failed](ViziVuzuza::Player::Error) { failed(); });
    };
    hooks.unloadBook = [this](std::function<void()> done) { player_->Unload(std::move(done)); };
    hooks.showStoreCanvas = [this](bool shown) {
        storeCanvas_->SetActive(shown);
        // The opposite of the shelf's state, so the button shows just while the shelf is hidden.
        backButton_->SetActive(!shown);
        // Back on the shelf: a day may have passed while the book was open.
        if (shown && present_) present_->OnEnable();
    };
    hooks.languageCode = LanguageCode;
    hooks.setPlayerLocale = [this](const std::string& code) { player_->locale = code; };
    hooks.savePreferences = [] {
        if (BookStore::Preferences* p = BookStore::Preferences::instance) p->Save();
    };
    hooks.onCatalogue = [this](const BookStore::Structure::Data& data) { LayOut(data); };
    // The hooks capture this object, and the loading screen is passed by reference, so both must
    // outlast the store's use of them.
    store_ = std::make_unique<BookStore::BookStore>(std::move(hooks), *loadingScreen_);
    // Runs before the top bar is built, so a hook called from here may find present_ still null;
    // showStoreCanvas tests for that.
    store_->Create(width, height);
    BuildTopBar();
}

LibraryApp::~LibraryApp() {
    // The callbacks capture this object, so they are emptied before it goes. A null handle means
    // the behaviour has already been destroyed.
    if (auto* each = static_cast<EachFrame*>(eachFrame_.get())) {
        each->back = nullptr;
        each->step = nullptr;
    }
    if (store_) store_->OnApplicationQuit();
}

LibraryApp::Shown LibraryApp::shown() const {
    // Tested first, because during a switch the current book alone does not say what is on the
    // screen. The loading cover counts only when no switch runs and no book is open.
    if (store_->loading()) return Shown::Switching;
    if (store_->currentBook()) return Shown::Book;
    return loadingScreen_->active() ? Shown::Loading : Shown::Store;
}

void LibraryApp::BuildScreen() {
    // The order matters: index 0 is used as the rounded shape and index 1 as the sky throughout.
    // The list also keeps the textures alive, as sprites and images get plain pointers.
    textures_.push_back(RoundedTexture());
    textures_.push_back(SkyTexture());
    storeCanvas_ = Canvas("StoreCanvas", root_, 0);

    Entity* sky = UiParts::Rect("Sky", storeCanvas_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* skyImage = sky->AddBehaviour<RawImage>();
    skyImage->SetTexture(textures_[1].get());
    skyImage->SetRaycastTarget(false);

    // A few round clouds drifting at the top, for a friendly sky.
    auto rounded = Sprite::Create(textures_[0].get(), Rect(), {0.5f, 0.5f}, 100, Vector4(kCorner, kCorner, kCorner, kCorner));
    const Vector3 clouds[] = {{200, -250, 0.8f}, {300, -170, 0.7f}, {-130, -90, 0.85f}, {-280, -190, 0.6f}};
    for (const Vector3& c : clouds) {
        // The sign of x picks the side: negative offsets are measured from the right edge, others
        // from the left. {-130, -90, 0.85} is 130 left of the right edge and 90 below the top, 153
        // units wide and 47.6 high.
        Entity* cloud = UiParts::Rect("Cloud", storeCanvas_, {c.x < 0 ? 1.0f : 0.0f, 1}, {c.x < 0 ? 1.0f : 0.0f, 1}, {0.5f, 0.5f},
                                      {c.x, c.y}, {180 * c.z, 56 * c.z});
        auto* image = cloud->AddBehaviour<UIImage>();
        image->SetSprite(rounded);
        image->SetType(UIImage::Type::Sliced);
        image->SetColor(Color(1, 1, 1, 0.85f));
        image->SetRaycastTarget(false);
    }

    Entity* title = UiParts::Rect("Heading", storeCanvas_, {0, 1}, {1, 1}, {0.5f, 1}, {0, -28}, {0, 80});
    heading_ = UiParts::Label(title, "<b>Our Book Shelf</b>", 56, TextAnchor::MiddleCenter);
    heading_->SetColor(Rgb(58, 76, 140));
    Entity* hint = UiParts::Rect("Hint", storeCanvas_, {0, 1}, {1, 1}, {0.5f, 1}, {0, -104}, {0, 40});
    UiParts::Label(hint, "Tap a book to fetch it, then tap it again to read", 26, TextAnchor::MiddleCenter)->SetColor(Rgb(90, 104, 150));

    // A point without size, 40 units below the screen's centre. Tiles and planks are placed around
    // it, and LayOut scales them together through it.
    shelf_ = UiParts::Rect("Shelf", storeCanvas_, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {0, 0});

    // Over the open book: a round button in the corner that goes back to the shelf.
    Entity* overlay = Canvas("ShelfButtonCanvas", root_, 900);
    backButton_ = UiParts::Rect("ShelfButton", overlay, {0, 1}, {0, 1}, {0, 1}, {20, -20}, {150, 64});
    auto* backImage = backButton_->AddBehaviour<UIImage>();
    backImage->SetSprite(rounded);
    backImage->SetType(UIImage::Type::Sliced);
    backImage->SetColor(Rgb(255, 160, 64));
    backButton_->AddBehaviour<Button>()->onClick.Add([this] { Back(); });
    UiParts::Label(backButton_, "<b>Shelf</b>", 30, TextAnchor::MiddleCenter)->SetColor(Color(1, 1, 1, 1));
    // The shelf is what shows first; from then on the showStoreCanvas hook switches the button.
    backButton_->SetActive(false);
}

void LibraryApp::BuildTopBar() {
    auto rounded = Sprite::Create(textures_[0].get(), Rect(), {0.5f, 0.5f}, 100, Vector4(kCorner, kCorner, kCorner, kCorner));
    auto shape = [&rounded](Entity* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, const Color& colour) {
        Entity* e = UiParts::Rect(name, parent, anchor, anchor, {0.5f, 0.5f}, position, size);
        Sliced(e, rounded, colour);
        return e;
    };

    // The coin counter in the top left corner: a gold coin on a white pill with the count beside it.
    Entity* pill = UiParts::Rect("Coins", storeCanvas_, {0, 1}, {0, 1}, {0, 1}, {24, -24}, {210, 64});
    // Same size as the white pill but 4 units lower, which leaves a thin orange rim along its
    // foot.
    shape(pill, "Edge", {0.5f, 0.5f}, {0, -4}, {210, 64}, Rgb(255, 190, 90));
    shape(pill, "Back", {0.5f, 0.5f}, {0, 0}, {210, 64}, Color(1, 1, 1, 1));
    Entity* coin = shape(pill, "Coin", {0, 0.5f}, {34, 0}, {48, 48}, Rgb(255, 196, 40));
    shape(coin, "Face", {0.5f, 0.5f}, {0, 0}, {32, 32}, Rgb(255, 222, 110));
    // Stretched over the pill, starting 68 units in to clear the coin. The width is 210 - 80 =
    // 130, so 12 units stay free at the right end.
    Entity* countBox = UiParts::Rect("Count", pill, {0, 0}, {1, 1}, {0, 0.5f}, {68, 0}, {-80, 0});
    Text* count = UiParts::Label(countBox, "0", 34, TextAnchor::MiddleLeft);
    count->SetColor(Rgb(200, 110, 10));
    coins_ = std::make_unique<BookStore::UI::Coins>();
    coins_->coinImageText = "";  // the coin is drawn beside the count
    Handle<Text> countHandle(count);
    coins_->setText = [countHandle](const std::string& text) {
        if (Text* t = countHandle.get()) t->SetText("<b>" + text + "</b>");
    };
    BookStore::Preferences* preferences = BookStore::Preferences::instance;
    // Starts from the stored total, or 0 without preferences. Subscribing comes after it, so the
    // first change is applied to a counter that already holds that total.
    coins_->Start(preferences ? preferences->Coins() : 0);
    if (preferences)
        coinsChanged_ = preferences->onCoinsChange.Subscribe([this](int32_t total) { coins_->OnCoinsChange(total); });

    // The daily present in the top right corner: a red parcel with a yellow ribbon; a tap opens it.
    presentButton_ = UiParts::Rect("Present", storeCanvas_, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-70, -68}, {88, 80});
    // One group over all the parcel's shapes, so ShowPresent can fade them and switch their taps
    // together.
    presentButton_->AddBehaviour<CanvasGroup>();
    shape(presentButton_, "Box", {0.5f, 0.5f}, {0, -8}, {80, 62}, Rgb(255, 92, 120));
    shape(presentButton_, "Lid", {0.5f, 0.5f}, {0, 22}, {88, 22}, Rgb(235, 64, 96));
    shape(presentButton_, "RibbonDown", {0.5f, 0.5f}, {0, -2}, {18, 80}, Rgb(255, 214, 60));
    shape(presentButton_, "BowLeft", {0.5f, 0.5f}, {-15, 38}, {30, 20}, Rgb(255, 214, 60));
    shape(presentButton_, "BowRight", {0.5f, 0.5f}, {15, 38}, {30, 20}, Rgb(255, 214, 60));
    Entity* tapArea = UiParts::Rect("Tap", presentButton_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Fully transparent, yet still an image that can be hit; the shapes themselves take no taps.
    tapArea->AddBehaviour<UIImage>()->SetColor(Color(1, 1, 1, 0));  // the whole parcel takes the tap
    tapArea->AddBehaviour<Button>()->onClick.Add([this] { OpenPresent(); });
    // The coins the present gave, rising over the parcel; it sits beside the parcel so it stays
    // while the parcel fades.
    Entity* labelBox = UiParts::Rect("PresentCoins", storeCanvas_, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-150, -68}, {160, 60});
    presentLabel_ = UiParts::Label(labelBox, "", 40, TextAnchor::MiddleCenter);
    presentLabel_->SetColor(Color(1.0f, 0.55f, 0.05f, 0));

    BookStore::UI::Present::Hooks hooks;
    hooks.serverTime = [this](std::function<void(double)> onTime, std::function<void()> onFail) {
        assets_->GetCurrentTimestamp(std::move(onTime), std::move(onFail));
    };
    // Both ends are included, and low must not be above high.
    hooks.random = [this](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); };
    hooks.addCoins = [](int coins) {
        // Adds to the total held at this moment. The counter is not touched here; it follows
        // onCoinsChange.
        if (BookStore::Preferences* p = BookStore::Preferences::instance) p->SetCoins(p->Coins() + coins);
    };
    hooks.setShown = [this](bool shown) {
        // ShowPresent on the next line reads present_, so this hook must not run before the
        // assignment below it; Start is called after that.
        presentButton_->SetActive(shown);
        ShowPresent();  // a tap in the very frame the parcel appears counts
    };
    present_ = std::make_unique<BookStore::UI::Present>(std::move(hooks));
    present_->coinImageText = "+";
    // Hidden before Start and not after it, so that a call to setShown from Start is not undone.
    presentButton_->SetActive(false);
    present_->Start();

    // Attached last, because UpdateTopBar uses coins_ and present_ without testing them.
    static_cast<EachFrame*>(eachFrame_.get())->step = [this] { UpdateTopBar(); };
}

void LibraryApp::UpdateTopBar() {
    coins_->Update(Time::deltaTime());
    ShowPresent();
}

// Copies the present's animated values onto the parcel and its label. The present holds the state
// and this is its only way to the screen, so it runs every frame and once more when the parcel is
// shown or hidden.
void LibraryApp::ShowPresent() {
    const BookStore::UI::Present& p = *present_;
    if (auto* group = presentButton_->GetBehaviour<CanvasGroup>()) {
        group->SetAlpha(p.alpha);
        group->SetInteractable(p.interactable);
        // While the parcel cannot be used it also lets taps through, so a fading one does not
        // block what lies behind it.
        group->SetBlocksRaycasts(p.interactable);
    }
    presentButton_->transform().SetLocalScale({p.scale, p.scale, 1});
    // The text is replaced only when it changes, while colour, size and rotation are set every
    // time. The remembered copy has no bold tags, so it compares directly with the present's text.
    if (p.labelText != presentLabelText_) {
        presentLabelText_ = p.labelText;
        presentLabel_->SetText(p.labelText.empty() ? std::string() : "<b>" + p.labelText + "</b>");
    }
    presentLabel_->SetColor(Color(1.0f, 0.55f, 0.05f, p.labelAlpha));
    presentLabel_->transform().SetLocalScale({p.labelScale, p.labelScale, 1});
    presentLabel_->transform().SetLocalRotation(Quaternion::Euler(0, 0, p.labelRotation));
}

int32_t LibraryApp::shownCoins() const { return coins_->currentCoins(); }

void LibraryApp::OpenPresent() { present_->OnTap(); }

void LibraryApp::BuildLoadingScreen() {
    loadingScreen_ = std::make_unique<Orchel::LoadingScreen>();
    // Order 1000 lies above the shelf button's 900, so the cover hides that button too.
    loadingCanvas_ = Canvas("LoadingCanvas", root_, 1000);
    auto* group = loadingCanvas_->AddBehaviour<CanvasGroup>();
    Entity* cover = UiParts::Rect("Cover", loadingCanvas_, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover->AddBehaviour<UIImage>()->SetColor(Rgb(120, 190, 255));  // takes the taps while it is up
    UiParts::Label(cover, "<b>Loading...</b>", 52, TextAnchor::MiddleCenter)->SetColor(Color(1, 1, 1, 1));
    Handle<CanvasGroup> groupHandle(group);
    Handle<Entity> canvasHandle(loadingCanvas_);
    // The loading screen knows nothing of the canvas; it reports opacity and state here. The
    // handles turn a report into nothing once the canvas has been destroyed.
    loadingScreen_->onChange = [groupHandle, canvasHandle](float opacity, bool active) {
        if (CanvasGroup* g = groupHandle.get()) g->SetAlpha(opacity);
        if (Entity* e = canvasHandle.get()) e->SetActive(active);
    };
    loadingCanvas_->SetActive(false);
}

// Builds the shelf from a catalogue, as often as one arrives. It picks the language, works out
// rows and scale, then makes the planks and one tile for each book. Tiles keep plain pointers to
// the catalogue's books, so the data must live as long as the tiles do.
void LibraryApp::LayOut(const BookStore::Structure::Data& data) {
    // A catalogue that arrives again (a newer one from the server) replaces the whole shelf.
    for (int i = shelf_->transform().childCount() - 1; i >= 0; --i) Object::Destroy(shelf_->transform().GetChild(i)->entity());
    tiles_.clear();
    // Three choices in turn: the catalogue's current language, the one for the interface's code,
    // then English. If none is found the list stays empty and the heading says so.
    const BookStore::Structure::Language* language = data.CurrentLanguageData();
    if (!language) language = data.LanguageFor(LanguageCode());
    if (!language) language = data.LanguageFor("en");
    std::vector<Book*> books;
    if (language && language->books)
        for (const auto& book : *language->books) books.push_back(book.get());
    heading_->SetText(books.empty() ? "<b>Our Book Shelf</b>\n<size=28>No books yet: ask a grown-up to connect</size>"
                                    : "<b>Our Book Shelf</b>");

    // One row of up to five books, more rows beyond; the shelf shrinks to fit below the heading.
    const Vector2 canvas = CanvasSize(width_, height_);
    // At least 1 even with no books, because the rows and the tile positions divide by it.
    const int columns = std::max(1, std::min(static_cast<int>(books.size()), kMaxColumns));
    // Rounded up: 7 books in 5 columns give (7 + 4) / 5 = 2 rows.
    const int rows = books.empty() ? 0 : (static_cast<int>(books.size()) + columns - 1) / columns;
    const float rowHeight = kTileHeight + 70;
    const float contentWidth = columns * (kTileWidth + kTileGap) + 40, contentHeight = rows * rowHeight;
    // The smaller of the two ratios wins, and 1 is the limit, so the shelf shrinks but is not
    // enlarged. Two rows of five need 1740 x 800; on a 1280 x 720 canvas that is 1220 / 1740 =
    // 0.70 across and 530 / 800 = 0.66 down, so 0.66 is used.
    const float fit = std::min({1.0f, (canvas.x - 60) / contentWidth, rows ? (canvas.y - 190) / contentHeight : 1.0f});
    shelf_->transform().SetLocalScale({fit, fit, 1});
    auto rounded = Sprite::Create(textures_[0].get(), Rect(), {0.5f, 0.5f}, 100, Vector4(kCorner, kCorner, kCorner, kCorner));
    auto sliced = [&rounded](Entity* e, const Color& colour, bool taps = false) { return Sliced(e, rounded, colour, taps); };
    for (int row = 0; row < rows; ++row) {
        // The wooden plank the row of books stands on.
        const float y = (rows - 1) * rowHeight / 2 - row * rowHeight;
        // The plank's top lies 6 units above the foot of the tiles, so the books overlap it a
        // little instead of floating. Planks are made before the tiles and so lie behind them.
        Entity* plank = UiParts::Rect("Plank", shelf_, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, y - kTileHeight / 2 + 6},
                                      {columns * (kTileWidth + kTileGap) + 40, 30});
        sliced(plank, Rgb(196, 132, 84));
    }
    for (size_t i = 0; i < books.size(); ++i) {
        Book* book = books[i];
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        // The last row may be short and is centred by its own count. With 7 books the second row
        // holds 2, placed at x = -170 and 170.
        const int inRow = std::min(columns, static_cast<int>(books.size()) - row * columns);
        const float x = (column - (inRow - 1) / 2.0f) * (kTileWidth + kTileGap);
        // Rows are spread evenly about the shelf's point: two rows stand at 200 and -200, the
        // first on top.
        const float y = (rows - 1) * rowHeight / 2 - row * rowHeight;
        Entity* tileEntity = UiParts::Rect("Tile-" + book->key, shelf_, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y},
                                           {kTileWidth, kTileHeight});
        tileEntity->SetActive(false);  // the tile's parts are set before it wakes
        sliced(tileEntity, kTileColours[i % std::size(kTileColours)], true);  // the whole tile takes the tap

        Entity* frame = UiParts::Rect("CoverFrame", tileEntity, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -16}, {kTileWidth - 32, 200});
        sliced(frame, Color(1, 1, 1, 1));
        // Stretched over the frame but 16 units smaller each way, which leaves a white border of
        // 8.
        Entity* coverEntity = UiParts::Rect("Cover", frame, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -16});
        auto* coverImage = coverEntity->AddBehaviour<RawImage>();
        coverImage->SetColor(Color(1, 1, 1, 1));
        coverImage->SetTexture(textures_[1].get());  // the sky, until the cover arrives
        Entity* titleBox = UiParts::Rect("Title", frame, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -24});
        Text* title = UiParts::Label(titleBox, book->title, 34, TextAnchor::MiddleCenter);
        title->SetColor(Rgb(58, 76, 140));

        Entity* nameBox = UiParts::Rect("Name", tileEntity, {0, 0}, {1, 0}, {0.5f, 0}, {0, 58}, {-24, 44});
        Text* name = UiParts::Label(nameBox, "<b>" + book->title + "</b>", 26, TextAnchor::MiddleCenter);
        name->SetColor(Rgb(60, 50, 70));
        // A long title is set smaller, from 26 down to 16, to fit its box.
        name->SetResizeTextForBestFit(true);
        name->SetResizeTextMinSize(16);
        name->SetResizeTextMaxSize(26);

        Entity* label = UiParts::Rect("Label", tileEntity, {0, 1}, {0, 1}, {0, 0.5f}, {-10, -26}, {130, 40});
        auto* labelBar = sliced(label, Color(1, 1, 1, 1));
        Text* labelText = UiParts::Label(label, "", 24, TextAnchor::MiddleCenter);
        labelText->SetColor(Color(1, 1, 1, 1));

        Entity* bar = UiParts::Rect("Progress", tileEntity, {0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {-48, 22});
        sliced(bar, Color(1, 1, 1, 0.8f));
        // Fixed to the bar's left edge with full height and no width. The widget gets its
        // transform below, to show the progress.
        Entity* fill = UiParts::Rect("Fill", bar, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
        sliced(fill, Rgb(38, 181, 23));
        bar->SetActive(false);

        // Its centre is 22 units in from the tile's corner and it is 92 wide, so it sticks out by
        // 24. It covers part of the tile and therefore takes taps itself.
        Entity* get = UiParts::Rect("Get", tileEntity, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-22, -22}, {92, 92});
        auto* getImage = sliced(get, Rgb(255, 112, 67), true);
        (void)getImage;
        UiParts::Label(get, "<b>GET</b>", 28, TextAnchor::MiddleCenter)->SetColor(Color(1, 1, 1, 1));

        Entity* statusBox = UiParts::Rect("Status", tileEntity, {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-24, 34});
        Text* status = UiParts::Label(statusBox, "", 20, TextAnchor::MiddleCenter);
        status->SetColor(Rgb(160, 40, 40));

        // The widget is given its data and parts while the tile is still inactive, so it finds
        // them when the tile wakes.
        auto* widget = tileEntity->AddBehaviour<BookStore::UI::Book>();
        widget->bookData = book;
        widget->assets = assets_;
        widget->coverImage = coverImage;
        widget->titleText = title;
        widget->downloadProgressBar = bar;
        widget->downloadProgress = fill->transformAs<RectTransform>();
        widget->labelBar = labelBar;
        widget->labelText = labelText;
        widget->downloadGo = get;
        widget->listingOrder = static_cast<int>(i);
        // The way back from the widget: a button calls OpenBook on it, and onOpen leads to Choose.
        widget->onOpen = [this](BookStore::UI::Book& tile) {
            if (tile.bookData) Choose(*tile.bookData);
        };
        // The click callbacks hold a handle, not the widget, so a click after the tile is gone
        // does nothing.
        Handle<BookStore::UI::Book> widgetHandle(widget);
        for (Entity* tappable : {get, tileEntity})
            tappable->AddBehaviour<Button>()->onClick.Add([widgetHandle] {
                if (BookStore::UI::Book* w = widgetHandle.get()) w->OpenBook();
            });

        auto tile = std::make_unique<Tile>();
        tile->key = book->key;
        tile->book = book;
        tile->widget = widget;
        tile->status = status;
        tiles_.push_back(std::move(tile));
        tileEntity->SetActive(true);
        // Puts the tile into its resting state: no download running and no progress.
        widget->UpdateDownloadProgress(false, 0);
    }
    // Set for an empty catalogue too: it says that a list has arrived, not that there are books.
    listed_ = true;
    engine::Log::Info("picture-book: the store lists " + std::to_string(books.size()) + " book(s)");
}

// Null when no tile has the key. The pointer is good only until the next LayOut, so code that runs
// later should keep the key and ask again.
LibraryApp::Tile* LibraryApp::TileOf(const std::string& key) const {
    for (const auto& tile : tiles_)
        if (tile->key == key) return tile.get();
    return nullptr;
}

Book* LibraryApp::FindBook(const std::string& key) const {
    Tile* tile = TileOf(key);
    return tile ? tile->book : nullptr;
}

// An unknown key counts as not downloaded.
bool LibraryApp::IsDownloaded(const std::string& key) const {
    Book* book = FindBook(key);
    return book && assets_->IsBookDownloaded(book);
}

// Answers for the latest attempt: Choose clears the mark when a new download starts, and a rebuilt
// shelf starts with it unset.
bool LibraryApp::DownloadFailed(const std::string& key) const {
    Tile* tile = TileOf(key);
    return tile && tile->failed;
}

void LibraryApp::ShowStatus(Tile& tile, const std::string& text) {
    if (Text* status = tile.status.get()) status->SetText(text);
}

// The first tap on a book fetches it, and a tap once it is on the device opens it. Taps are
// ignored while the book is downloading, while the store is switching, or when the book has no
// tile.
void LibraryApp::Choose(Book& book) {
    Tile* tile = TileOf(book.key);
    if (!tile || tile->downloading || store_->loading()) return;
    if (assets_->IsBookDownloaded(&book)) {
        store_->SwitchToPlayer(&book);
        return;
    }
    // Set before DownloadBook is called, so a callback that came at once would have the last word
    // on the tile's state.
    tile->downloading = true;
    tile->failed = false;
    ShowStatus(*tile, "");
    if (BookStore::UI::Book* widget = tile->widget.get()) widget->UpdateDownloadProgress(true, 0);
    // Copied, because the callbacks may run after a new catalogue has replaced the tile and the
    // book.
    const std::string key = book.key;
    // Shared by the three endings. It clears the running mark, hides the progress and shows the
    // message; if the book is no longer listed it changes nothing.
    auto finish = [this, key](bool ok, const std::string& message) {
        Tile* t = TileOf(key);
        if (!t) return;
        t->downloading = false;
        t->failed = !ok;
        if (BookStore::UI::Book* widget = t->widget.get()) widget->UpdateDownloadProgress(false, ok ? 1.0f : 0.0f);
        ShowStatus(*t, message);
    };
    // The error ending and the last one both mark the tile as failed, so DownloadFailed is true
    // after either, but only the error shows a message. In both cases another tap starts the
    // download again.
    assets_->DownloadBook(
        &book, "/books/" + key + "/",
        [this, key](Book*, float progress) {
            // Looked up on every report, so progress reaches the tile that now stands for the
            // book, or is dropped when there is none.
            if (Tile* t = TileOf(key))
                if (BookStore::UI::Book* widget = t->widget.get()) widget->UpdateDownloadProgress(true, progress);
        },
        [finish](Book*) { finish(true, ""); },
        [finish, key](Book*, BookStore::AssetsManager::Error) {
            engine::Log::Error("store: the book \"" + key + "\" could not be downloaded; tap it to try again");
            finish(false, "Could not fetch it: tap to try again");
        },
        [finish](Book*) { finish(false, ""); }, nullptr);
}

void LibraryApp::Back() {
    // On the shelf there is no current book and the call does nothing, so the back key and the
    // shelf button can both call it at any time.
    if (store_->currentBook()) store_->SwitchBackToStore();
}

}  // namespace app
