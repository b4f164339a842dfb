/*
 * Assembles a swipeable row of pages and a button under one root entity, in a single call. The
 * canvas and its scaler come first, then a bottom panel, and in it the carousel, the dots and the
 * button. What happens later runs through the button's click callback, which holds the counter and
 * handles to the label and the carousel. An optional behaviour on the root feeds a touch into the
 * input, so the same callback runs with no user.
 */
#include "apps/picture-book/DemoCanvas.h"

#include "apps/picture-book/UiParts.h"

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "foundation/widgets/CustomScrollRect.h"
#include "foundation/widgets/ScrollRectDots.h"

namespace app {
namespace {

using namespace engine;

// Sets the content's width, the loop below and the size of the colour array. Raising it without
// adding colours leaves the extra pages with default-built ones; lowering it below the five listed
// does not compile.
constexpr int kPages = 5;

// Passes one anchor as both minimum and maximum, so the rectangle does not stretch with its parent
// and `size` is its real size in canvas units.
Entity* Rect(const std::string& name, Entity* parent, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
    return UiParts::Rect(name, parent, anchor, anchor, pivot, position, size);
}

Text* Label(Entity* parent, const std::string& text, int size, TextAnchor alignment) {
    return UiParts::Label(parent, text, size, alignment);
}

// Taps the button once, a second after the demo starts (headless runs have no user).
class ClickInjector : public Behaviour {
public:
    explicit ClickInjector(Button* button) : button_(button) {}
    void Update() override {
        ++frame_;
        // The handle gives null once the button is gone; the touch is then skipped.
        Button* b = button_.get();
        if (!b) return;
        // Press and release fall on frames 60 and 62 and share touch id 42, which makes them one
        // finger. Without the release no click would complete.
        if (frame_ == kPressFrame || frame_ == kPressFrame + 2) {
            Vector3 corners[4];
            b->rectTransform()->GetWorldCorners(corners);
            // Corners 0 and 2 are opposite, so their mean is the centre: (10, 20) and (110, 60)
            // give (60, 40). It is passed on as a touch position, which relies on the canvas's
            // world units being screen pixels.
            const Vector2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
            Input::InjectTouch(42, frame_ == kPressFrame ? TouchPhase::Began : TouchPhase::Ended, centre);
        }
    }

private:
    // Counted in updates, not seconds: one second at 60 frames a second, two at 30.
    static constexpr int kPressFrame = 60;
    Handle<Button> button_;
    int frame_ = 0;
};

}  // namespace

Entity* DemoCanvas::Build(bool injectClick) {
    Entity* root = Entity::Create("DemoCanvas");

    Entity* canvasEntity = Entity::Create<RectTransform>("Canvas", root);
    canvasEntity->AddBehaviour<Canvas>();
    auto* scaler = canvasEntity->AddBehaviour<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    canvasEntity->AddBehaviour<GraphicRaycaster>();
    Canvas::UpdateScreenCanvases();

    // A band along the bottom of the screen.
    Entity* panel = Rect("Panel", canvasEntity, {0.5f, 0}, {0.5f, 0}, {0, 16}, {1200, 250});
    panel->AddBehaviour<UIImage>()->SetColor(Color(0.08f, 0.1f, 0.16f, 0.85f));
    Entity* titleBox = Rect("Title", panel, {0.5f, 1}, {0.5f, 1}, {0, -10}, {1160, 40});
    Label(titleBox, "<b>Picture book</b> <color=#ffd24a>engine demo</color>: swipe the pages or press Next", 26,
          TextAnchor::MiddleCenter);

    // The carousel: pages side by side in a clipped view. Centring measures from the view's
    // centre, so the view's pivot is there.
    Entity* view = Rect("Pages", panel, {0, 0}, {0.5f, 0.5f}, {350, 120}, {640, 140});
    view->AddBehaviour<UIImage>()->SetColor(Color(1, 1, 1, 0.08f));
    // The content is 3200 units wide and the view 640; without the clip the other pages would show
    // across the panel.
    view->AddBehaviour<RectMask2D>();
    Entity* content = Rect("Content", view, {0, 0.5f}, {0, 0.5f}, {0, 0}, {640.0f * kPages, 140});
    const Color colours[kPages] = {{0.91f, 0.36f, 0.30f, 1}, {0.96f, 0.69f, 0.25f, 1}, {0.40f, 0.73f, 0.42f, 1},
                                   {0.29f, 0.56f, 0.89f, 1}, {0.62f, 0.44f, 0.80f, 1}};
    for (int i = 0; i < kPages; ++i) {
        // Centres stand at 320, 960 and so on to 2880. The step equals the view's width, and a
        // page of 600 leaves a margin of 20 on both sides.
        Entity* page = Rect("Page" + std::to_string(i), content, {0, 0.5f}, {0.5f, 0.5f}, {320.0f + 640.0f * i, 0},
                            {600, 130});
        page->AddBehaviour<UIImage>()->SetColor(colours[i]);
        Label(page, "Page " + std::to_string(i + 1), 44, TextAnchor::MiddleCenter);
    }
    auto* carousel = view->AddBehaviour<CustomScrollRect>();
    carousel->SetContent(content->transformAs<RectTransform>());
    carousel->SetVertical(false);
    carousel->centerOnChild = true;

    // Page dots under the carousel, laid out in a row.
    Entity* dots = Rect("Dots", panel, {0, 0}, {0, 0}, {30, 18}, {640, 24});
    auto* row = dots->AddBehaviour<HorizontalLayoutGroup>();
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    // With expansion and size control off, dots keep their 16 units and the spacing of 12: five of
    // them take 5 * 16 + 4 * 12 = 128, centred in the row's 640.
    row->SetChildForceExpandWidth(false);
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetSpacing(12);
    Entity* dot = Rect("Dot", dots, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {16, 16});
    dot->AddBehaviour<UIImage>()->SetRaycastTarget(false);
    dot->SetActive(false);
    auto* pageDots = dots->AddBehaviour<ScrollRectDots>();
    // Switched off while its fields are set, so whatever it does on being enabled finds the
    // carousel and both colours in place.
    pageDots->SetEnabled(false);
    pageDots->scrollRect = carousel;
    pageDots->colorActive = Color(1, 0.82f, 0.29f, 1);
    pageDots->color = Color(0.7f, 0.7f, 0.7f, 0.7f);
    pageDots->SetEnabled(true);

    // The button, with a count of its clicks.
    Entity* buttonEntity = Rect("NextButton", panel, {1, 0}, {1, 0}, {-30, 110}, {420, 80});
    buttonEntity->AddBehaviour<UIImage>()->SetColor(Color(0.25f, 0.6f, 0.95f, 1));
    auto* button = buttonEntity->AddBehaviour<Button>();
    Label(buttonEntity, "Next page", 34, TextAnchor::MiddleCenter);
    Entity* countBox = Rect("Clicks", panel, {1, 0}, {1, 0}, {-30, 50}, {420, 40});
    Text* count = Label(countBox, "Clicks: 0", 26, TextAnchor::MiddleCenter);
    // Shared, because the callback outlives this call and a plain local would be gone by the first
    // click.
    auto clicks = std::make_shared<int>(0);
    Handle<Text> countHandle(count);
    Handle<CustomScrollRect> carouselHandle(carousel);
    button->onClick.Add([clicks, countHandle, carouselHandle] {
        ++*clicks;
        if (Text* t = countHandle.get()) t->SetText("Clicks: " + std::to_string(*clicks) + " - button pressed");
        // When ScrollNext returns false the carousel goes to index 0, so repeated presses go round
        // instead of stopping at the end.
        if (CustomScrollRect* c = carouselHandle.get(); c && !c->ScrollNext()) c->ScrollTo(0);
        Log::Info("demo: button clicked (" + std::to_string(*clicks) + ")");
    });

    if (injectClick) root->AddBehaviour<ClickInjector>(button);
    return root;
}

}  // namespace app
