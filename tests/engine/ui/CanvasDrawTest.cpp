/*
 * Checks which canvas draws a frame produces, in what order and for which camera, by reading the
 * draw list of a backend instead of pixels. The tests build canvases with MakeCanvas and fill them
 * with Image, then call Draws, which updates the UI, renders one frame and returns what the
 * backend recorded. Expected lists are compared whole, so an extra, missing or misplaced draw
 * fails the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIImage.h"

using namespace engine;

namespace {

// Canvases drawn on the null backend: which draws reach which pass, in what order.
class CanvasDrawTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto backend = std::make_unique<NullBackend>();
        // The raw pointer has to be taken before the move hands the backend over. It is usable
        // until TearDown replaces the backend.
        null_ = backend.get();
        RenderSystem::Instance().SetBackend(std::move(backend));
    }
    void TearDown() override {
        UiTest::TearDown();
        RenderSystem::Instance().SetBackend(nullptr);
    }
    Canvas* MakeCanvas(const std::string& name, Entity* parent = nullptr) {
        Entity* e = Entity::Create<RectTransform>(name, parent);
        if (parent) RT(e)->SetSizeDelta({100, 100});
        return e->AddBehaviour<Canvas>();
    }
    int Image(Entity* parent) {
        Entity* e = MakeRect("image", parent, {10, 10});
        return e->AddBehaviour<UIImage>()->GetInstanceID();
    }
    // (source canvas, sorting order) of each draw in the order drawn.
    std::vector<std::pair<int, int>> Draws() {
        Update();
        RenderSystem::Instance().Render();
        std::vector<std::pair<int, int>> out;
        for (const auto& d : null_->draws()) out.emplace_back(d.sourceId, d.sortingOrder);
        return out;
    }
    NullBackend* null_ = nullptr;
};

}  // namespace

TEST_F(CanvasDrawTest, OverlaysDrawBySortingOrderAndNestedCanvasesByTheirOwn) {
    Canvas* back = MakeCanvas("back");
    back->SetSortingOrder(5);
    Canvas* front = MakeCanvas("front");
    front->SetSortingOrder(1);
    Image(back->entity());
    Image(back->entity());
    Image(front->entity());
    // A nested canvas draws with its parent unless it sorts on its own.
    Canvas* inner = MakeCanvas("inner", front->entity());
    Image(inner->entity());
    const int b = back->GetInstanceID(), f = front->GetInstanceID(), i = inner->GetInstanceID();
    // The nested image is listed under front's id and order, which is why front appears twice.
    // Back was created first but comes last, since 5 sorts after 1.
    EXPECT_EQ(Draws(), (std::vector<std::pair<int, int>>{{f, 1}, {f, 1}, {b, 5}, {b, 5}}));

    inner->SetOverrideSorting(true);
    inner->SetSortingOrder(9);
    // Sorting on its own, inner reports its own id and order 9, so its image leaves front's draws
    // and lands on top of back.
    EXPECT_EQ(Draws(), (std::vector<std::pair<int, int>>{{f, 1}, {b, 5}, {b, 5}, {i, 9}}));
    for (const auto& v : null_->views()) EXPECT_EQ(v.cameraId, 0);  // all in the overlay pass

    inner->entity()->SetActive(false);
    EXPECT_EQ(Draws(), (std::vector<std::pair<int, int>>{{f, 1}, {b, 5}, {b, 5}}));
}

TEST_F(CanvasDrawTest, CameraCanvasDrawsOnlyForItsCamera) {
    Entity* ce = Entity::Create("camera");
    auto* camera = ce->AddBehaviour<Camera>();
    Entity* oe = Entity::Create("other");
    auto* other = oe->AddBehaviour<Camera>();
    other->depth = 1;
    Canvas* canvas = MakeCanvas("canvas");
    canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    Image(canvas->entity());
    Draws();
    // Two cameras render this frame, so a single draw shows that the canvas is not repeated for
    // the second one.
    ASSERT_EQ(null_->draws().size(), 1u);
    EXPECT_EQ(null_->draws()[0].cameraId, camera->GetInstanceID());
    // Without its camera it falls back to the overlay.
    canvas->SetWorldCamera(nullptr);
    Draws();
    // The count is 1 again after another frame: the list holds the latest frame only and does not
    // grow.
    ASSERT_EQ(null_->draws().size(), 1u);
    EXPECT_EQ(null_->draws()[0].cameraId, 0);
    (void)other;
}
