#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/EventInterfaces.h"
#include "player/components/ITextTrack.h"
#include "player/components/MeshComponent.h"

namespace engine {
class BoxCollider;
class Font;
}  // namespace engine

namespace ViziVuzuza {
class BookContext;
class Project;
}  // namespace ViziVuzuza

namespace ViziVuzuza::Components {

class ScrollButtonComponent;

// A box of page text ("ui_text"): one mesh with two submeshes, a nine-slice background (submesh
// 0, always the last 36 vertices) and the glyph quads of the engine's text generator (submesh 1).
// The text is localized, wrapped in a padded area, scrolls vertically by dragging when it is
// taller than the area (with inertia and a rubber band past the ends), fades out at the edges
// where it is cut, and has a second, expanded layout the reader switches to with the text buttons;
// the switch fades the node out and in. Sizes in the record are book pixels (0.041 world units).
//
// Life: Initialize builds once; every scene entry Resets (collapsed, scrolled to the top, a box
// collider of the normal size); while enabled it is tracked for font-texture rebuilds and follows
// the node's scale and position each frame. The opacity is the alpha of its own two materials'
// colour: a fade neither lays the text out again nor rewrites a vertex.
class UITextComponent : public MeshComponent,
                        public ITextTrack,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    static constexpr float kBookPixel = 0.041f;
    static constexpr float kPaddingUnit = 14.0f;
    // Generator pixels per book pixel at zoom 1.
    static constexpr float kDetail = 2.05f;
    static constexpr int kBackgroundVertices = 36;
    static constexpr const char* kFadeTag = "fade";
    static constexpr const char* kBackgroundTexture = "Textures/ui_text_background";
    static constexpr const char* kShadowBackgroundTexture = "Textures/ui_text_background_shadow";

    // One of the two layouts, in book pixels.
    struct Layout {
        int fontSize = 0, fontSizeMin = 0, fontSizeMax = 50, fontSizeStep = 2;
        bool hasBackground = false;
        engine::Vector4 padding{0, 0, 0, 0};  // top, right, bottom, left
        engine::Vector2 size{0, 0};
        engine::Vector2 extents{0, 0};
        engine::Vector2 deltaPosition{0, 0};
    };

    UITextComponent();
    ~UITextComponent() override;

    float progress = 0.0f;
    bool isActive = false;
    engine::Event<> onCollapse;
    engine::Event<> onExpand;
    engine::Event<> onCompleteAnimation;
    ScrollButtonComponent* scrollButton = nullptr;
    ScrollButtonComponent* expandedScrollButton = nullptr;
    std::string text;
    std::shared_ptr<engine::Font> font;
    engine::TextAnchor textAnchor = engine::TextAnchor::UpperLeft;
    float expandSpeed = 0.0f;
    bool roundedCorners = false;
    bool hasShadow = false;
    int customFontSize = -1;
    engine::Color32 backgroundColor{255, 255, 255, 255};
    Layout normal;
    Layout expanded;
    engine::Vector2 expandPosition{0, 0};  // top-left corner from the node origin, y down
    std::vector<engine::Vector3> initialVertices;
    engine::Vector3 savedPosition{0, 0, 0};
    engine::Vector3 savedScale{0, 0, 0};
    bool isExpanded = false;
    engine::Rect clipRect{};
    engine::Rect textRect{};
    engine::Vector4 clipFadeTarget{1000, 1000, 1000, 1000};
    engine::Vector4 clipFadeCurrent{1000, 1000, 1000, 1000};
    float minValue = 0.0f;
    float maxValue = 0.0f;
    bool scrolling = false;
    engine::Vector3 pressPosition{0, 0, 0};
    float pressProgress = 0.0f;
    float prevProgress = 0.0f;
    float speed = 0.0f;

    // The shell's font from the book context, else the engine's default font.
    static std::shared_ptr<engine::Font> ShellFont(const BookContext* context);
    // Collapses every enabled text box of the project's scenes (a press on the overlay).
    static void CollapseAll(Project& project);

    void Initialize(const TablePtr& data) override;
    void Reset() override;
    void CreateCollider() override;
    void CreateMesh(const TablePtr& data) override;

    engine::Font* GetFont() const override { return font.get(); }
    void FontTextureChanged() override;

    bool IsExpanded() const { return isExpanded; }
    // Starts a layout switch; nothing while one runs or when already in that layout.
    void SetIsExpanded(bool value);
    void IncreaseTextSize();
    void DecreaseTextSize();
    void SetProgress(float value, bool force);
    void SetScrollPosition(float f);
    void UpdateScrollVisibility();
    void UpdateClipping();
    void UpdateClippingFade();
    const Layout& CurrentLayout() const { return isExpanded ? expanded : normal; }
    engine::TextGenerator& cachedTextGenerator() { return generator_; }
    // The font size the generator was last given (0 without a dynamic font).
    int generatorFontSize() const { return generatorFontSize_; }
    // Text generations so far (a scroll or a recolour does not generate).
    int generationCount() const { return generator_.generationCount(); }
    engine::Material* backgroundMaterial() const { return ownMaterials_[0].get(); }
    engine::Material* textMaterial() const { return ownMaterials_[1].get(); }

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Generator pixels per book pixel: 2.05 over the scene camera's zoom.
    float Detail() const;
    // The touch point in the node's parent space; false without a scene camera.
    bool PressPoint(const engine::PointerEventData& eventData, engine::Vector3& out) const;
    void ShowChildrenOfLayout();
    void SwitchLayout(bool value);
    // Opacity reaches the two own materials' colour, so a fade touches no vertex.
    void Recolor() override;

    engine::TextGenerator generator_;
    std::unique_ptr<engine::Material> ownMaterials_[2];
    engine::BoxCollider* boxCollider_ = nullptr;
    int generatorFontSize_ = 0;
    // Scratch for each build, kept so rebuilds allocate only when the text grows.
    std::vector<engine::Vector3> positions_;
    std::vector<engine::Vector2> uvs_;
    std::vector<engine::Color32> colors_;
    std::vector<int32_t> backgroundTriangles_;
    std::vector<int32_t> glyphTriangles_;
    std::vector<engine::Vector3> scrolled_;
    float shownOffset_ = 0;  // how far the glyph vertices in the mesh are scrolled
};

}  // namespace ViziVuzuza::Components
