/*
 * Builds a small scene that exercises several ways of drawing, then leaves it to run by itself. A
 * behaviour on the root owns the meshes, materials and textures made here, while renderers and
 * cameras hold plain pointers to them. Three cameras share the scene without seeing each other's
 * objects, because each draws a single layer, and their depths put the render texture first, the
 * main view next and the corner view last. After Build, the motion comes from the spinning and
 * bobbing behaviours.
 */
#include "apps/picture-book/DemoScene.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "player/render/BookShaders.h"

namespace app {
namespace {

using namespace engine;

// Each camera's mask is one shifted by one of these numbers: 1, 8 and 32. An object on another
// layer would be drawn by none of the three.
constexpr int kSceneLayer = 0;
constexpr int kCornerLayer = 3;
constexpr int kTextureLayer = 5;

// Owns what the demo's renderers point at, for as long as the demo lives.
class DemoResources : public Behaviour {
public:
    // Takes ownership and hands back the plain pointer, which stays valid as long as this
    // behaviour does. T has to convert to Object, since the list stores and deletes everything
    // through that base.
    template <class T>
    T* Keep(std::unique_ptr<T> object) {
        T* raw = object.get();
        objects_.push_back(std::unique_ptr<Object>(object.release()));
        return raw;
    }

private:
    std::vector<std::unique_ptr<Object>> objects_;
};

class Spinner : public Behaviour {
public:
    Spinner(Vector3 axis, float degreesPerSecond) : axis_(axis), speed_(degreesPerSecond) {}
    void Update() override {
        // Scaled by the frame's time, so the speed does not depend on the frame rate: 40 degrees a
        // second is about 0.67 degrees in a frame of 1/60 s. The step is multiplied on the right,
        // so the axis is the object's own.
        transform().SetLocalRotation(transform().localRotation() * Quaternion::AngleAxis(speed_ * Time::deltaTime(), axis_));
    }

private:
    Vector3 axis_;
    float speed_;
};

class Bobber : public Behaviour {
public:
    Bobber(Vector3 amplitude, float phase) : amplitude_(amplitude), phase_(phase) {}
    // Read at Start, after Drawn has placed the object.
    void Start() override { origin_ = transform().localPosition(); }
    void Update() override {
        // Computed from the fixed origin instead of added to the last position, so errors do not
        // build up. One swing takes 2 * pi / 1.5, about 4.2 seconds.
        transform().SetLocalPosition(origin_ + amplitude_ * std::sin(Time::time() * 1.5f + phase_));
    }

private:
    Vector3 amplitude_;
    float phase_;
    Vector3 origin_;
};

// Corners run from the lower left up and round, which is clockwise for a camera looking along +z.
// Vertices 0 and 3 carry the bottom colour, 1 and 2 the top one, and the blend between them makes
// the gradient.
std::unique_ptr<Mesh> Quad(float w, float h, Color32 bottom, Color32 top) {
    auto mesh = std::make_unique<Mesh>();
    const Vector3 v[] = {{-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}};
    const Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Color32 c[] = {bottom, top, top, bottom};
    const int32_t tris[] = {0, 1, 2, 2, 3, 0};
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetColors32(c);
    mesh->SetTriangles(std::span<const int32_t>(tris));
    return mesh;
}

// A fan around vertex 0. The loop runs to `segments` inclusive, so the last rim vertex repeats the
// first angle and closes the circle: 48 segments give 50 vertices and 48 triangles. `segments`
// must not be 0, as the angle is divided by it.
std::unique_ptr<Mesh> Disc(float radius, int segments, Color32 center, Color32 rim) {
    auto mesh = std::make_unique<Mesh>();
    std::vector<Vector3> v{{0, 0, 0}};
    std::vector<Vector2> uv{{0.5f, 0.5f}};
    std::vector<Color32> c{center};
    std::vector<int32_t> tris;
    for (int i = 0; i <= segments; ++i) {
        const float a = 6.2831853f * i / segments;
        v.push_back({radius * std::cos(a), radius * std::sin(a), 0});
        uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        c.push_back(rim);
        // Rim point i sits at index i + 1, after the centre, so i = 1 adds the triangle 0, 2, 1.
        if (i > 0) tris.insert(tris.end(), {0, i + 1, i});  // clockwise seen from the camera
    }
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetColors32(c);
    mesh->SetTriangles(std::span<const int32_t>(tris));
    return mesh;
}

std::unique_ptr<Mesh> Cube(float size) {
    auto mesh = std::make_unique<Mesh>();
    const float s = size / 2;
    const Vector3 corners[8] = {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s},
                                {-s, -s, s},  {s, -s, s},  {s, s, s},  {-s, s, s}};
    const int faces[6][4] = {{0, 3, 2, 1}, {5, 6, 7, 4}, {4, 7, 3, 0}, {1, 2, 6, 5}, {3, 7, 6, 2}, {4, 0, 1, 5}};
    const Color32 colors[6] = {{230, 80, 70, 255},  {80, 200, 120, 255}, {70, 130, 230, 255},
                               {240, 200, 60, 255}, {200, 90, 220, 255}, {90, 210, 220, 255}};
    std::vector<Vector3> v;
    std::vector<Color32> c;
    std::vector<int32_t> tris;
    for (int f = 0; f < 6; ++f) {
        // Faces do not share vertices, so the cube has 24 and not 8: a shared corner could hold
        // only one colour and one normal. Face 2 starts at base 8 and uses 8, 9, 10 and 10, 11, 8.
        const int base = static_cast<int>(v.size());
        for (int k = 0; k < 4; ++k) {
            v.push_back(corners[faces[f][k]]);
            c.push_back(colors[f]);
        }
        tris.insert(tris.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    mesh->SetVertices(v);
    mesh->SetColors32(c);
    mesh->SetTriangles(std::span<const int32_t>(tris));
    mesh->RecalculateNormals();
    return mesh;
}

// A small picture drawn in code: a sun over hills, so the textured quad shows something that
// reads the right way up.
std::unique_ptr<Texture2D> Picture() {
    const int w = 128, h = 96;
    auto tex = std::make_unique<Texture2D>(w, h, TextureFormat::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 is the bottom of the picture, so fy grows towards the top and the warm colour
            // lies at the horizon.
            const float fy = static_cast<float>(y) / h;
            Color sky = Color::Lerp(Color(0.98f, 0.85f, 0.6f), Color(0.45f, 0.7f, 0.95f), fy);
            const float dx = x - 92.0f, dy = y - 70.0f;
            if (dx * dx + dy * dy < 13.0f * 13.0f) sky = Color(1.0f, 0.85f, 0.2f);
            const float hill = 28 + 10 * std::sin(x * 0.06f) + 6 * std::sin(x * 0.17f + 1.0f);
            // The hills are painted last and would cover the sun, but they stay below row 44 while
            // the sun's lowest edge is at 57. As y is below `hill`, the blend factor stays under
            // 1.
            if (y < hill) sky = Color::Lerp(Color(0.2f, 0.55f, 0.25f), Color(0.35f, 0.7f, 0.3f), y / hill);
            tex->SetPixel(x, y, sky);
        }
    // Pixels set one by one reach the graphics side only with Apply, so it follows the whole loop.
    tex->Apply();
    // Keeps filtering at the border from mixing the top row of sky into the hills at the foot.
    tex->SetWrapMode(TextureWrapMode::Clamp);
    tex->name = "demo-picture";
    return tex;
}

// Neither the mesh nor the material is owned by the new entity; both must outlive it, which is why
// callers pass objects held by Keep.
Entity* Drawn(const char* name, Entity* parent, Mesh* mesh, Material* material, Vector3 position, int order = 0,
              int layer = kSceneLayer) {
    Entity* e = Entity::Create(name, parent);
    e->layer = layer;
    e->transform().SetLocalPosition(position);
    e->AddBehaviour<MeshFilter>(mesh);
    auto* r = e->AddBehaviour<MeshRenderer>();
    r->SetSharedMaterial(material);
    r->SetSortingOrder(order);
    return e;
}

}  // namespace

Entity* DemoScene::Build() {
    Entity* root = Entity::Create("Demo");
    auto* keep = root->AddBehaviour<DemoResources>();

    // Main camera: orthographic, ten units high, draws the scene layer.
    Entity* mainCam = Entity::Create("Main Camera", root);
    mainCam->tag = "MainCamera";
    mainCam->transform().SetLocalPosition({0, 0, -10});
    auto* cam = mainCam->AddBehaviour<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->depth = 0;
    cam->cullingMask = 1u << kSceneLayer;
    cam->backgroundColor = Color(0.08f, 0.09f, 0.14f, 1);

    Material* unlit = keep->Keep(std::make_unique<Material>("Engine/Unlit"));
    // Done before the first material that asks for a ViziVuzuza shader by name.
    ViziVuzuza::BookShaders::Register();
    Material* picture = keep->Keep(std::make_unique<Material>("ViziVuzuza/Default"));
    Texture2D* pictureTex = keep->Keep(Picture());
    picture->SetMainTexture(pictureTex);
    Material* checker = keep->Keep(std::make_unique<Material>("Engine/Unlit"));
    // Borrowed from the built-in textures, so it does not go through Keep.
    checker->SetMainTexture(BuiltinTextures::Get("checker"));
    checker->SetMainTextureScale({2, 2});

    // Vertex colours: a sky gradient behind everything.
    Mesh* sky = keep->Keep(Quad(18, 10, {40, 60, 110, 255}, {150, 110, 170, 255}));
    Drawn("Backdrop", root, sky, unlit, {0, 0, 5}, -10);

    // Textured quads.
    Mesh* pictureQuad = keep->Keep(Quad(6, 4.5f, {255, 255, 255, 255}, {255, 255, 255, 255}));
    Drawn("Picture", root, pictureQuad, picture, {-4.5f, 1.5f, 0}, 0);
    Mesh* checkerQuad = keep->Keep(Quad(2.5f, 2.5f, {255, 255, 255, 255}, {255, 220, 200, 255}));
    Drawn("Checker", root, checkerQuad, checker, {-6.5f, -3, 0}, 0)->AddBehaviour<Spinner>(Vector3(0, 0, 1), 40.0f);

    // Blended discs in sorting order: red under green under blue.
    Mesh* disc = keep->Keep(Disc(1.6f, 48, {255, 255, 255, 255}, {255, 255, 255, 90}));
    const Color tints[3] = {{1, 0.3f, 0.3f, 0.75f}, {0.3f, 1, 0.4f, 0.75f}, {0.35f, 0.5f, 1, 0.75f}};
    for (int i = 0; i < 3; ++i) {
        // The tint is stored in the material, so every disc needs its own, while the mesh is
        // shared.
        Material* m = keep->Keep(std::make_unique<Material>("ViziVuzuza/Default"));
        m->SetColor(tints[i]);
        // Centres are (1, -2.2), (2.3, -1) and (3.6, -2.2). Neighbours are about 1.8 apart with a
        // radius of 1.6, so they overlap and the orders 10, 11 and 12 show.
        Entity* e = Drawn("Disc", root, disc, m, {1.0f + i * 1.3f, -2.2f + (i % 2) * 1.2f, 0}, 10 + i);
        e->AddBehaviour<Bobber>(Vector3(0.3f, 0.25f, 0), i * 2.0f);
    }

    // A camera drawing a spinning triangle into a render texture, shown on a quad in the scene.
    RenderTexture* rt = keep->Keep(std::make_unique<RenderTexture>(256, 256, 0));
    rt->name = "demo-target";
    Entity* texCam = Entity::Create("Texture Camera", root);
    texCam->transform().SetLocalPosition({100, 0, -10});
    auto* tc = texCam->AddBehaviour<Camera>();
    tc->orthographic = true;
    // The view is 2.4 units high and, on a square target, as wide, so a triangle reaching one unit
    // from its centre fits at any angle.
    tc->orthographicSize = 1.2f;
    // Below the main camera's 0, so the texture is filled before the quad showing it is drawn.
    tc->depth = -1;
    tc->cullingMask = 1u << kTextureLayer;
    tc->backgroundColor = Color(0.95f, 0.93f, 0.85f, 1);
    tc->SetTargetTexture(rt);
    Mesh* tri = keep->Keep(std::make_unique<Mesh>());
    {
        // Three points on the unit circle, 120 degrees apart and in clockwise order; 0.87 is the
        // cosine of 30 degrees.
        const Vector3 v[] = {{0, 1, 0}, {0.87f, -0.5f, 0}, {-0.87f, -0.5f, 0}};
        const Color32 c[] = {{230, 60, 60, 255}, {60, 200, 90, 255}, {60, 100, 230, 255}};
        const int32_t t[] = {0, 1, 2};
        tri->SetVertices(v);
        tri->SetColors32(c);
        tri->SetTriangles(std::span<const int32_t>(t));
    }
    Drawn("Triangle", root, tri, unlit, {100, 0, 0}, 0, kTextureLayer)->AddBehaviour<Spinner>(Vector3(0, 0, 1), -60.0f);
    Material* screen = keep->Keep(std::make_unique<Material>("Engine/Unlit"));
    screen->SetMainTexture(rt);
    Mesh* screenQuad = keep->Keep(Quad(3.2f, 3.2f, {255, 255, 255, 255}, {255, 255, 255, 255}));
    Drawn("Texture Screen", root, screenQuad, screen, {5.5f, 2.2f, 0}, 0);

    // A perspective camera in the lower right corner with a cube of coloured faces.
    Entity* cornerCam = Entity::Create("Corner Camera", root);
    cornerCam->transform().SetLocalPosition({0, 1.2f, -50.5f});
    // The camera stands 1.2 above the cube and 3.5 in front of it; tilted 20 degrees down it drops
    // about 1.27 over that distance, so the cube is near the middle.
    cornerCam->transform().SetLocalEulerAngles({20, 0, 0});
    auto* cc = cornerCam->AddBehaviour<Camera>();
    cc->fieldOfView = 50;
    cc->depth = 1;
    cc->cullingMask = 1u << kCornerLayer;
    // Shares of the screen: from 0.74 to 0.98 across and from 0.03 to 0.33 up. Depth 1 draws it
    // over the main view.
    cc->rect = Rect(0.74f, 0.03f, 0.24f, 0.3f);
    cc->backgroundColor = Color(0.18f, 0.2f, 0.26f, 1);
    Mesh* cube = keep->Keep(Cube(1.6f));
    Entity* cubeEntity = Drawn("Cube", root, cube, unlit, {0, 0, -47}, 0, kCornerLayer);
    cubeEntity->transform().SetLocalEulerAngles({25, 30, 0});
    cubeEntity->AddBehaviour<Spinner>(Vector3(0, 1, 0.3f), 45.0f);
    return root;
}

}  // namespace app
