#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza {
class PanelMovement;
}

namespace ViziVuzuza::Components {

class UITextComponent;

// A page or overlay button ("button"): a normal and an active look (two authored meshes), swapped
// while pressed, and on a click the action its "ui_type" names: page navigation, the main menu and
// contents, sound switches, reading modes, links, rating and the social page through the host,
// popup completion, swipes of the current page, and the enclosing text box's expand, collapse and
// size steps.
//
// Life: Initialize builds both looks once; every scene entry Resets (normal look, takes touches,
// a sound switch shows whether its tags are on, anchored buttons keep to the screen sides).
class ButtonComponent : public MeshComponent,
                       public engine::IPointerDownHandler,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler {
public:
    enum class Type {
        None,
        Exit,
        Contents,
        Settings,
        MainMenu,
        ReadToMe,
        ReadMyself,
        Previous,
        Next,
        Url,
        Panel,
        TogglePanel,
        SwipeLeft,
        SwipeRight,
        PopupComplete,
        PopupClose,
        Rate,
        Social,
        UITextExpand,
        UITextCollapse,
        UITextSizePlus,
        UITextSizeMinus,
    };
    // The record's "ui_type"; anything else is None.
    static Type TypeFromString(std::string_view text);
    // Screen sides move towards the centre by this much on screens narrower than 16:9 (landscape).
    static float AspectShift(float longOverShort) { return 26.0f * (1.0f - longOverShort / 1.7777778f); }

    ButtonComponent();
    ~ButtonComponent() override;

    Type type = Type::None;
    std::unique_ptr<engine::Mesh> activeMesh;  // the normal look is the base `mesh`
    std::vector<engine::Material*> activeMaterials;
    std::vector<std::unique_ptr<engine::Material>> activeMaterialsClone;
    std::vector<int32_t> linkedPanelIds;
    int32_t fadeType = 0;
    engine::Vector3 movement{0, 0, 0};
    bool anchored = false;
    int32_t targetScene = -1;
    std::string url;
    bool active = false;
    bool isOver = false;
    bool safeAreaEnabled = false;
    std::vector<std::string> tags;
    int32_t karaokeIndex = -1;
    // The sliding panel a Panel button drives (made at the first scene entry).
    engine::Handle<PanelMovement> panelMovement;

    void Initialize(const TablePtr& data) override;
    void Reset() override;
    void CreateMesh(const TablePtr& data) override;
    void CreateRenderer(const TablePtr& data) override;
    void SetMask(const engine::Vector4& maskRect) override;
    void UpdateVisibility(bool visibility, float opacity) override;
    void TextureLoaded(engine::Material* material, int index) override;

    bool Active() const { return active; }
    void SetActive(bool value);
    // The button's place among its scene's highlightable elements (page materials' "_Active").
    int GetKaraokeIndex();
    // Keeps an anchored button to the screen sides: landscape or portrait (world x, y of the record
    // position moved by the aspect correction).
    void AutoAnchor(bool portrait);
    void AudioStateChange(const std::string& tag, bool value);
    // The sliding panel closes where the button stands and opens `movement` away from there.
    void UpdatePanelMovementPosition();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override { (void)eventData; }
    void OnDrag(engine::PointerEventData& eventData) override { (void)eventData; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Builds one look from its record (per language when it has no "materials").
    bool BuildLook(const Hashtable& data, const char* key, bool normal);
    void Click();
    void GoToContents();
    void SwitchReadingMode(bool readMyself);
    void RateBook();
    UITextComponent* EnclosingTextBox() const;
    bool AllTagsOn() const;
    void SetPageHighlight(bool pressed);
    // A Panel button's sliding panel or a TogglePanel button's toggle, found or added.
    void AttachPanel();

    int audioToken_ = 0;
};

}  // namespace ViziVuzuza::Components
