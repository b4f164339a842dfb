#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "player/BaseBehaviour.h"
#include "player/render/IRenderOrder.h"

namespace engine {
class Material;
class Texture;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza {

namespace Actions {
class BaseAction;
}
namespace Popups {
class BasePopup;
}
class HUDPanel;
class Node;

// One scene of the book: a page, the main menu, the contents, the overlay, a popup or a video.
// Built once per load; every time it is shown it starts again from its record state:
//   PreparePlaying  node reset, popup reset, ResetAction of the actions, visibility, popup prepared
//   AwakeActions    Awake of the actions
//   StartPlaying    AutoStart of the actions, then the popup starts
//   IsPaused        Pause / Unpause of every action while a popup covers the scene
//   StopPlaying     ResetAction of the actions, popup stopped, the scene's tweens stopped
// While its entity is active, every action gets Update once a frame.
class Scene : public BaseBehaviour, public IRenderOrder {
public:
    static constexpr const char* ClassName = "Scene";
    // Action levels a book may nest; a deeper action list is refused with a log line.
    static constexpr int MaxActionDepth = 64;

    enum class Type : int32_t {
        MainMenu = 0,
        Contents = 1,
        HUD = 2,
        HUDPopup = 3,
        Scene3D = 4,
        Scene2D = 5,
        ReadPage = 6,
        Popup = 7,
        Video = 8,
    };
    enum class Filter : int32_t { All = 0, ReadToMe = 1, ReadMySelf = 2, RateBefore = 3, RateAfter = 4 };
    enum class Transition : int32_t { None = 0, Default = 1, Fade = 2, ScreenFlip = 3 };

    // Record strings; anything unrecognised gives MainMenu, All and Default.
    static Type TypeFromString(std::string_view text);
    // Every record "type" a scene may have, in table order (for checks and messages).
    static std::vector<std::string_view> TypeRecordNames();
    static Filter FilterFromString(std::string_view text);
    static Transition TransitionFromString(std::string_view text);
    static const char* TypeName(Type type);

    // Shader names of the 3D book's page materials.
    static constexpr const char* PageTextShader = "FlipBook/PageText";
    static constexpr const char* PageKaraokeShader = "FlipBook/PageKaraoke";
    static constexpr const char* PageKaraokeActiveShader = "FlipBook/PageKaraokeActive";

    Scene();
    ~Scene() override;

    Type type = Type::MainMenu;
    Filter filter = Filter::All;
    Transition transition = Transition::Default;
    engine::Entity* arFloor = nullptr;  // reserved for the floor of an augmented-reality scene
    Components::CameraComponent* sceneCamera = nullptr;
    Popups::BasePopup* popup = nullptr;
    std::vector<Actions::BaseAction*> actions;          // top level, in record order
    std::vector<Actions::BaseAction*> allSceneActions;  // every action, each before its children
    std::vector<HUDPanel*> hudPanels;
    std::optional<std::set<std::string>> locales;
    bool fullscreen = false;
    bool isEnabled = true;  // belongs to the page list
    std::string tweenSceneTag;
    std::map<int, std::vector<engine::Material*>> defaultArTextureMaterials;
    engine::Texture2D* defaultArTexture = nullptr;
    bool paused = false;
    // Owned; made on first use from the 3D book's templates.
    std::unique_ptr<engine::Material> leftPage;
    std::unique_ptr<engine::Material> rightPage;
    int32_t rendererSortingOrder = 0;
    // The shader the page materials take once a text layer arrives (chosen from the record).
    std::string pageShader;

    void Initialize() override;
    void Reset() override;

    // Builds one level of the action tree from data["actions"]; failed entries are left out.
    std::vector<Actions::BaseAction*> ParseActions(const Hashtable& data, Actions::BaseAction* parent);
    // A localized record value: a string as it is; for a table the entry for the player's locale
    // (an empty string counts), else "default"; none for anything else.
    std::optional<std::string> GetLocale(const Value& value) const;

    void PreparePlaying();
    void AwakeActions();
    void StartPlaying();
    void StopPlaying();

    bool IsPaused() const { return paused; }
    void SetPaused(bool value);

    // Closes the overlay's sliding panels (a press on empty overlay space); the panels listen to
    // hudPanelsHidden.
    void HideHUDPanels() { hudPanelsHidden(); }
    engine::Event<> hudPanelsHidden;

    // Render order face of the scene.
    int32_t VirtualRenderOrder() const override { return type == Type::Popup ? 6000000 : 0; }
    int32_t SortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int32_t value) override { sortingOrder_ = value; }
    int32_t RendererSortingOrder() const override { return rendererSortingOrder; }
    void SetRendererSortingOrder(int32_t value) override;

    // Numbers the nodes depth first, parent first, from 0.
    void UpdateHierarchyOrder();
    static void UpdateHierarchyOrder(Node* node, int& index, int parentIndex);

    // The scene's page materials in the 3D book; none without one.
    engine::Material* LeftPage();
    engine::Material* RightPage();
    // Arrivals of the page textures (the asset subscriptions call these; none is ignored).
    void OnLeftPageTexture(engine::Texture2D* texture);
    void OnRightPageTexture(engine::Texture2D* texture);
    void OnTextTexture(engine::Texture* texture);
    void OnKaraokeTexture(engine::Texture* texture);
    void OnActiveTexture(engine::Texture* texture);

    // Takes a destroyed action out of the scene's lists and frees it (BaseAction::Destroy).
    void ReleaseAction(Actions::BaseAction* action);
    // Makes an action of this scene owned by it (run-time copies of sub-graphs).
    Actions::BaseAction* Adopt(std::unique_ptr<Actions::BaseAction> action);

    void Update() override;
    // A popup scene takes its place in the drawing order while it is shown.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::vector<Actions::BaseAction*> ParseActions(const Hashtable& data, Actions::BaseAction* parent, int depth);
    void ChoosePageShader();
    // The scene's id and record name, for log lines.
    std::string Describe() const;
    // A record "type" missing or not among the scene types is read as a main menu; the author hears of it.
    void WarnUnknownType(const Hashtable& record) const;
    void PageLayer(std::string_view property, engine::Texture* texture);

    int32_t sortingOrder_ = 0;
    std::vector<std::unique_ptr<Actions::BaseAction>> ownedActions_;
};

}  // namespace ViziVuzuza
