/*
 * Builds the 3D book's whole object tree in code and returns its Book behaviour. Helpers paint the
 * default pictures texel by texel, make quads, a box and empty meshes, and describe the shaders.
 * Create registers the shaders first, then makes room, book, shadows, page colliders, sparkles and
 * camera rig in turn. Pictures, meshes and materials made here go into the book's `owned` lists,
 * while the Book's other fields and the renderers hold plain pointers to them, so those entries
 * must stay as long as the objects that use them.
 */
#include "player/flipbook/BookTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/image/BuiltinImages.h"
#include "engine/math/Quaternion.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "player/flipbook/CameraControl.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "player/flipbook/Book.h"
#include "player/render/ParticleShaders.h"

namespace FlipBook {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Shared by the lit and the shadow shaders. The raw UV travels beside the tiled one so that the
// text picture can have its own scale and offset. The normal is transformed with w = 0, which
// keeps the object's position out of it, and it may arrive with any length because of scaling; the
// lit fragment stage normalises it.
const char* kLitVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec2 v_uvRaw;
out vec3 v_normal;
void main() {
    vec4 world = pb_ObjectToWorld * vec4(pb_Position, 1.0);
    v_uv = pb_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_uvRaw = pb_UV0;
    v_normal = (pb_ObjectToWorld * vec4(pb_Normal, 0.0)).xyz;
    gl_Position = pb_MatrixVP * world;
}
)";

// A fixed light from above, a little from the reader's left; both faces take it alike, since the
// book's parts are seen from either side as they turn.
const char* kLitFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
#ifdef PAGE_TEXT
uniform sampler2D _TextTex;
uniform vec4 _TextTex_ST;
uniform vec4 _InkColor;
#endif
in vec2 v_uv;
in vec2 v_uvRaw;
in vec3 v_normal;
void main() {
    vec4 c = texture(_MainTex, v_uv) * _Color;
#ifdef PAGE_TEXT
    vec4 text = texture(_TextTex, v_uvRaw * _TextTex_ST.xy + _TextTex_ST.zw);
    c.rgb = mix(c.rgb, _InkColor.rgb, text.a * _InkColor.a);
#endif
    float len = length(v_normal);
    vec3 n = len > 0.0001 ? v_normal / len : vec3(0.0, 1.0, 0.0);
    float light = 0.62 + 0.38 * abs(dot(n, normalize(vec3(-0.3, 1.0, -0.45))));
    pb_FragColor = vec4(c.rgb * light, 1.0);
}
)";

// Keeps the picture's alpha for blending, where the lit shader writes alpha 1. It takes no light,
// so a shadow is equally dark at every angle.
const char* kShadowFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec2 v_uvRaw;
in vec3 v_normal;
void main() {
    pb_FragColor = texture(_MainTex, v_uv) * _Color;
}
)";

// `fallback` names the picture a material samples while none is set.
engine::ShaderProperty TextureProperty(const char* name, const char* fallback) {
    engine::ShaderProperty p;
    p.name = name;
    p.type = engine::ShaderPropertyType::Texture;
    p.defaultTexture = fallback;
    return p;
}

engine::ShaderProperty ColorProperty(const char* name, engine::Vector4 value) {
    engine::ShaderProperty p;
    p.name = name;
    p.type = engine::ShaderPropertyType::Color;
    p.defaultValue = value;
    return p;
}

// Page text is a compile-time variant: the define is put in front of the fragment source, so the
// #ifdef blocks and the two extra properties come and go together. Text coverage is the text
// picture's alpha times the ink's alpha, so the paper stays unchanged wherever that is 0. Culling
// is off by default, because book parts are seen from both sides.
engine::ShaderDescription Lit(const char* name, bool pageText, engine::CullMode cull = engine::CullMode::Off) {
    engine::ShaderDescription d;
    d.name = name;
    d.vertex = kLitVertex;
    d.fragment = pageText ? std::string("#define PAGE_TEXT 1\n") + kLitFragment : kLitFragment;
    d.properties = {TextureProperty("_MainTex", "white"), ColorProperty("_Color", {1, 1, 1, 1})};
    if (pageText) {
        d.properties.push_back(TextureProperty("_TextTex", "clear"));
        d.properties.push_back(ColorProperty("_InkColor", {0.16f, 0.12f, 0.09f, 1.0f}));
    }
    d.cull = cull;
    return d;
}

// Shadows blend over what is already drawn and leave the depth buffer alone, so their transparent
// margins hide nothing drawn later. With `over` the depth test always passes, and the shadow also
// darkens surfaces that lie in front of it.
engine::ShaderDescription Shadow(const char* name, bool over) {
    engine::ShaderDescription d;
    d.name = name;
    d.vertex = kLitVertex;
    d.fragment = kShadowFragment;
    d.properties = {TextureProperty("_MainTex", "white"), ColorProperty("_Color", {1, 1, 1, 1})};
    d.renderQueue = 2800;
    d.blend = engine::BlendMode::Alpha;
    d.zWrite = false;
    d.zTest = over ? engine::CompareFunction::Always : engine::CompareFunction::LessEqual;
    d.cull = engine::CullMode::Off;
    return d;
}

// A cheap repeatable noise for the pictures below.
float Noise(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps without undefined behaviour, so the same x, y and seed give the
    // same value on every run. The low 16 bits divided by 65535 land in 0 to 1, both ends
    // included.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Blends alpha as well as colour and does not clamp t, so callers keep it within 0 to 1. The
// table's wood, for example, reaches at most 0.55 + 0.15 + 0.12 = 0.82.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Calls `paint` once per texel, row by row, and applies the pixels after the last one is set.
// Tiled surfaces repeat; a picture with its own border is clamped, so that filtering does not mix
// in the opposite edge.
template <class Paint>
std::unique_ptr<engine::Texture2D> Picture(const char* name, int width, int height, Paint paint, bool repeat = true) {
    auto t = std::make_unique<engine::Texture2D>(width, height);
    t->name = name;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) t->SetPixel(x, y, paint(x, y));
    t->SetWrapMode(repeat ? engine::TextureWrapMode::Repeat : engine::TextureWrapMode::Clamp);
    t->Apply();
    return t;
}

// Planks of warm wood running across the table, with grain.
std::unique_ptr<engine::Texture2D> TablePicture() {
    return Picture("flipbook-table", 128, 128, [](int x, int y) {
        // 128 rows give four planks of 32. Odd planks come out darker by 0.12 in the mix, and the
        // first row of each plank is a dark seam.
        const int plank = y / 32;
        // The inner sine shifts the phase of the outer one by up to 3 radians either way, which
        // bends the grain lines, and by a different amount on each plank. The result stays within
        // 0 to 1.
        const float grain = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.09f + static_cast<float>(y) * 0.6f +
                                                   std::sin(static_cast<float>(x) * 0.031f + plank) * 3.0f);
        const Color light{0.72f, 0.50f, 0.31f}, dark{0.55f, 0.35f, 0.20f};
        Color c = Mix(light, dark, grain * 0.55f + Noise(x, y, 3) * 0.15f + (plank % 2) * 0.12f);
        if (y % 32 == 0) c = Mix(c, Color{0.25f, 0.15f, 0.08f}, 0.7f);
        return c;
    });
}

// Large soft tiles of the floor.
std::unique_ptr<engine::Texture2D> FloorPicture() {
    return Picture("flipbook-floor", 64, 64, [](int x, int y) {
        // A checkerboard of 32-texel tiles: x = 40, y = 10 gives 1 + 0, an odd tile. The 64-texel
        // picture holds two tiles each way, so the pattern continues unbroken where it repeats.
        const bool odd = ((x / 32) + (y / 32)) % 2 == 1;
        Color c = odd ? Color{0.45f, 0.55f, 0.62f} : Color{0.52f, 0.62f, 0.68f};
        if (x % 32 == 0 || y % 32 == 0) c = Mix(c, Color{0.3f, 0.36f, 0.4f}, 0.6f);
        return Mix(c, Color{0, 0, 0}, Noise(x, y, 5) * 0.05f);
    });
}

// A wallpaper of pale stripes with small dots.
std::unique_ptr<engine::Texture2D> WallPicture() {
    return Picture("flipbook-wall", 64, 64, [](int x, int y) {
        // Stripes are 16 texels wide, and every 16 by 16 cell has a dot at its middle. The test
        // below takes offsets such as (1, 1) and (2, 0) but not (2, 1), whose squares add up to 5,
        // so a dot covers 13 texels.
        Color c = (x / 16) % 2 ? Color{0.96f, 0.90f, 0.78f} : Color{0.93f, 0.85f, 0.72f};
        const int dx = x % 16 - 8, dy = y % 16 - 8;
        if (dx * dx + dy * dy < 5) c = Color{0.85f, 0.55f, 0.45f};
        return c;
    });
}

// A cloth-bound board: a deep red with a woven look and a gold border line inside its edge.
std::unique_ptr<engine::Texture2D> CoverPicture() {
    return Picture(
        "flipbook-cover", 128, 128,
        [](int x, int y) {
            Color c = Mix(Color{0.62f, 0.12f, 0.14f}, Color{0.5f, 0.08f, 0.1f}, ((x + y) % 4 < 2 ? 0.3f : 0.0f) + Noise(x, y, 9) * 0.2f);
            // Distance to the nearest edge, 0 on the outermost texels. At x = 9, y = 60 it is
            // min(9, 60, 118, 67) = 9, which falls in the three-texel border line.
            const int edge = std::min({x, y, 127 - x, 127 - y});
            if (edge >= 8 && edge <= 10) c = Color{0.92f, 0.74f, 0.3f};
            return c;
        },
        false);
}

// The edges of the stacked pages: fine lines of paper.
std::unique_ptr<engine::Texture2D> PageSidePicture() {
    // The lines depend on y alone, so four texels of width are enough, and the even height keeps
    // light and dark alternating across the repeat.
    return Picture("flipbook-page-side", 4, 64, [](int, int y) {
        return y % 2 ? Color{0.97f, 0.95f, 0.88f} : Color{0.85f, 0.82f, 0.74f};
    });
}

// Plain paper, a little warm.
std::unique_ptr<engine::Texture2D> PaperPicture() {
    return Picture("flipbook-paper", 8, 8, [](int x, int y) {
        return Mix(Color{0.98f, 0.96f, 0.9f}, Color{0.94f, 0.91f, 0.84f}, Noise(x, y, 11) * 0.5f);
    });
}

// A soft dark rectangle, clear at its edges.
std::unique_ptr<engine::Texture2D> ShadowPicture() {
    return Picture(
        "flipbook-shadow", 64, 64,
        [](int x, int y) {
            // Rises from 0 on the edge to 1 ten texels in; v = 5 gives 0.5.
            const auto fade = [](int v) {
                const float d = std::min(v, 63 - v) / 10.0f;
                return std::clamp(d, 0.0f, 1.0f);
            };
            // The product rounds the corners and squaring it softens the rim. Five texels in from
            // one side, level with the middle, a = 0.5 and the alpha is 0.45 * 0.25 = 0.1125; the
            // centre reaches 0.45.
            const float a = fade(x) * fade(y);
            return Color{0, 0, 0, 0.45f * a * a};
        },
        false);
}

// An upright rectangle in the XY plane, centred on the origin. `uvScale` is the number of picture
// repeats across it: the wall's 400 by 140 with 25 by 8.75 makes each repeat 16 units square.
engine::Mesh* Quad(Book& book, float width, float height, const Vector2& uvScale) {
    auto mesh = std::make_unique<engine::Mesh>();
    const float w = width / 2, h = height / 2;
    const Vector3 v[] = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    const Vector2 uv[] = {{0, 0}, {uvScale.x, 0}, {uvScale.x, uvScale.y}, {0, uvScale.y}};
    const int32_t tris[] = {0, 2, 1, 0, 3, 2};
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(std::span<const int32_t>(tris));
    mesh->RecalculateNormals();
    // The list holds pointers, so its growth moves only those and the address returned here stays
    // good.
    book.owned.meshes.push_back(std::move(mesh));
    return book.owned.meshes.back().get();
}

// A box of the given size centred on the origin, its faces' pictures repeating every `tile` units.
engine::Mesh* Box(Book& book, const Vector3& size, float tile) {
    auto mesh = std::make_unique<engine::Mesh>();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int32_t> tris;
    const Vector3 h = size * 0.5f;
    // Each face: its normal axis and the two axes across it.
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (const float sign : {-1.0f, 1.0f}) {
            // Each face gets four vertices of its own, 24 in all, because neighbouring faces need
            // different normals and UVs at a shared corner.
            const Vector3 n = axes[axis] * sign;
            const Vector3 a = axes[(axis + 1) % 3], b = axes[(axis + 2) % 3];
            // The dot product with a unit axis picks out the half extent along that axis.
            const float ha = std::abs(Vector3::Dot(h, a)), hb = std::abs(Vector3::Dot(h, b));
            const float hn = std::abs(Vector3::Dot(h, n));
            const int base = static_cast<int>(v.size());
            for (const auto& [sa, sb] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                v.push_back(n * hn + a * (sa * ha) + b * (sb * hb));
                // Shifting by the half extent starts the UVs at 0. On the table's top, 44 by 64
                // units with a tile of 16, they run to 2.75 and 4.
                uv.push_back({(sa * ha + ha) / tile, (sb * hb + hb) / tile});
            }
            // Both signs use the same corner order, so opposite faces wind opposite ways. That
            // relies on the lit shader drawing both sides and taking the light's absolute value; a
            // culling shader would drop one face of each pair.
            for (const int i : {0, 1, 2, 0, 2, 3}) tris.push_back(base + i);
        }
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(std::span<const int32_t>(tris));
    mesh->RecalculateNormals();
    book.owned.meshes.push_back(std::move(mesh));
    return book.owned.meshes.back().get();
}

// A null texture leaves the material on its shader's fallback picture.
engine::Material* NewMaterial(Book& book, const char* shader, engine::Texture* texture) {
    book.owned.materials.push_back(std::make_unique<engine::Material>(shader));
    engine::Material* m = book.owned.materials.back().get();
    if (texture) m->SetMainTexture(texture);
    return m;
}

// Takes over the picture and returns a plain pointer that is valid while the book keeps its entry.
engine::Texture2D* Keep(Book& book, std::unique_ptr<engine::Texture2D> texture) {
    book.owned.textures.push_back(std::move(texture));
    return book.owned.textures.back().get();
}

// Pass a null material for parts whose materials live in the Book's per-submesh arrays; the
// renderer is then left without one here.
engine::MeshRenderer* Drawn(engine::Entity* e, engine::Mesh* mesh, engine::Material* material) {
    e->AddBehaviour<engine::MeshFilter>(mesh);
    auto* renderer = e->AddBehaviour<engine::MeshRenderer>();
    if (material) renderer->SetSharedMaterial(material);
    return renderer;
}

// Starts empty: the Book fills it from Cover's arrays and rewrites it as the book moves, hence the
// dynamic mark.
engine::Mesh* DynamicMesh(Book& book, const char* name) {
    book.owned.meshes.push_back(std::make_unique<engine::Mesh>());
    engine::Mesh* mesh = book.owned.meshes.back().get();
    mesh->name = name;
    mesh->MarkDynamic();
    return mesh;
}

}  // namespace

// The static's initialiser runs once per process, even with several threads calling, so every
// later book skips the registration.
void BookTemplate::RegisterShaders() {
    static const bool registered = [] {
        engine::Shader::Register(Lit("FlipBook/Lit", false));
        for (const char* name : {"FlipBook/PageText", "FlipBook/PageKaraoke", "FlipBook/PageKaraokeActive"})
            engine::Shader::Register(Lit(name, true));
        // Unlike the other lit shaders this one culls front faces, so each face of the turning
        // page shows from one side only.
        engine::Shader::Register(Lit(Book::TurningPageShader, true, engine::CullMode::Front));
        engine::Shader::Register(Shadow("FlipBook/Shadow", false));
        engine::Shader::Register(Shadow("FlipBook/ShadowOver", true));
        ViziVuzuza::ParticleShaders::Register();
        return true;
    }();
    (void)registered;
}

// The new book hangs under `parent`, and its `player` is still unset on return. Shaders are
// registered before the first material, since materials refer to them by name, and the cover
// exists before the camera rig, which is given a pointer to it.
Book* BookTemplate::Create(engine::Entity* parent, ViziVuzuza::BookContext* context,
                           std::shared_ptr<engine::AudioClip> pageFlipSound) {
    RegisterShaders();
    engine::Entity* root = engine::Entity::Create("FlipBook", parent);
    auto* book = root->AddBehaviour<Book>();
    book->pageFlipSound = std::move(pageFlipSound);
    book->owned.cover = std::make_unique<Cover>();
    book->cover = book->owned.cover.get();
    book->cover->progress = INITIAL_COVER_PROGRESS;

    // The room.
    book->defaultBackground = Keep(*book, WallPicture());
    book->defaultFloor = Keep(*book, FloorPicture());
    book->defaultTable = Keep(*book, TablePicture());
    book->backgroundMaterial = NewMaterial(*book, "FlipBook/Lit", nullptr);
    book->floorMaterial = NewMaterial(*book, "FlipBook/Lit", nullptr);
    book->tableMaterial = NewMaterial(*book, "FlipBook/Lit", nullptr);
    engine::Entity* room = engine::Entity::Create("Room", root);
    engine::Entity* wall = engine::Entity::Create("Wall", room);
    // The wall is 140 high, so its lower edge is at 40 - 70 = -30.
    wall->transform().SetLocalPosition({0, 40, 60});
    Drawn(wall, Quad(*book, 400, 140, {25, 8.75f}), book->backgroundMaterial);
    engine::Entity* floor = engine::Entity::Create("Floor", room);
    floor->transform().SetLocalPosition({0, TABLE_TOP - 32, 0});
    // The quad is made upright, so a quarter turn about x lays it flat.
    floor->transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
    Drawn(floor, Quad(*book, 400, 400, {20, 20}), book->floorMaterial);
    engine::Entity* table = engine::Entity::Create("Table", room);
    // The box is 2 high and centred on its position, so lowering it by 1 puts its upper face
    // exactly at TABLE_TOP.
    table->transform().SetLocalPosition({BOOK_CENTRE.x, TABLE_TOP - 1.0f, BOOK_CENTRE.z});
    Drawn(table, Box(*book, {64, 2, 44}, 16), book->tableMaterial);

    // The book: its geometry's frame turned so that the book's up (-z) is the world's up and the
    // pages' top edge points away from the reader.
    engine::Entity* bookObject = engine::Entity::Create("Book", root);
    bookObject->transform().SetLocalPosition(BOOK_CENTRE);
    // Position and scale sit on this object, so the model and the sparkles' emitter below it are
    // laid out in the book's own units.
    bookObject->transform().SetLocalScale(Vector3::one() * BOOK_SCALE);
    engine::Entity* model = engine::Entity::Create("Model", bookObject);
    model->transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));

    engine::Texture2D* coverPicture = Keep(*book, CoverPicture());
    engine::Texture2D* paper = Keep(*book, PaperPicture());
    // Slots 2 and 3 are the insides of the boards and get paper; front, back and spine get the
    // cloth picture.
    for (size_t i = 0; i < book->coverMaterialsInstance.size(); ++i)
        book->coverMaterialsInstance[i] = NewMaterial(*book, "FlipBook/Lit", i == 2 || i == 3 ? paper : coverPicture);
    book->pagesMaterialsInstance[0] = NewMaterial(*book, "FlipBook/Lit", Keep(*book, PageSidePicture()));
    book->defaultLeftPage = NewMaterial(*book, "FlipBook/PageText", paper);
    book->defaultRightPage = NewMaterial(*book, "FlipBook/PageText", paper);

    book->coverGo = engine::Entity::Create("Cover", model);
    book->coverMesh = DynamicMesh(*book, "flipbook-cover");
    book->coverRenderer = Drawn(book->coverGo, book->coverMesh, nullptr);
    auto* coverCollider = book->coverGo->AddBehaviour<engine::BoxCollider>();
    // Up is -z in the model's frame, so this box reaches from z = 0 to -0.6, standing on the
    // book's base rather than centred on it.
    coverCollider->SetCenter({0, 0, -0.3f});
    coverCollider->SetSize({6.8f, 4.8f, 0.6f});

    engine::Entity* pages = engine::Entity::Create("Pages", model);
    book->pagesMesh = DynamicMesh(*book, "flipbook-pages");
    book->pagesRenderer = Drawn(pages, book->pagesMesh, nullptr);

    book->flippingPageGo = engine::Entity::Create("FlippingPage", model);
    book->flippingPageMesh = DynamicMesh(*book, "flipbook-turning-page");
    book->flippingPageRenderer = Drawn(book->flippingPageGo, book->flippingPageMesh, nullptr);

    engine::Texture2D* shadowPicture = Keep(*book, ShadowPicture());
    book->coverShadow = engine::Entity::Create("CoverShadow", model);
    Drawn(book->coverShadow, Quad(*book, 7.6f, 7.2f, {1, 1}), NewMaterial(*book, "FlipBook/Shadow", shadowPicture));
    book->shadow = engine::Entity::Create("Shadow", model);
    // Raised 0.26 above the base by the negative z. Its shader ignores depth, so it also darkens
    // pages that rise higher than that.
    book->shadow->transform().SetLocalPosition({0, 0, -0.26f});
    Drawn(book->shadow, Quad(*book, 7.0f, 8.0f, {1, 1}), NewMaterial(*book, "FlipBook/ShadowOver", shadowPicture));

    // Neither collider has a shape yet; the Book supplies the page strips. As triggers they can be
    // hit by rays without pushing anything.
    for (const bool left : {true, false}) {
        engine::Entity* e = engine::Entity::Create(left ? "LeftPage" : "RightPage", model);
        auto* collider = e->AddBehaviour<engine::MeshCollider>();
        collider->SetConvex(true);
        collider->SetTrigger(true);
        (left ? book->leftPageGo : book->rightPageGo) = e;
        (left ? book->leftPageCollider : book->rightPageCollider) = collider;
    }

    // Sparkles following the turning page's free edge.
    engine::Entity* sparkles = engine::Entity::Create("Sparkles", bookObject);
    auto* particles = sparkles->AddBehaviour<engine::ParticleSystem>();
    auto& s = particles->settings;
    s.shape = engine::ParticleSystem::Shape::Box;
    // The emitter hangs under the book object, not the turned model, so y is up here and the long
    // side, 4.2, runs along z like the page's free edge.
    s.boxSize = {0.1f, 0.05f, 4.2f};
    s.randomDirection = 1.0f;
    s.maxParticles = 200;
    // Sparkles already born stay where they are in the room while the emitter moves on, which
    // leaves a trail.
    s.space = engine::ParticleSystem::Space::World;
    s.startLifetime = 0.7f;
    s.startSpeed = 2.0f;
    s.startSize = 0.8f;
    s.startColor = Color{1.0f, 0.78f, 0.25f, 1.0f};
    // At 90 a second and 0.7 s of life about 63 are alive at once, well under the limit of 200.
    s.rateOverTime = 90.0f;
    s.emitting = false;
    s.colorOverLife = true;
    // The colour goes from pale yellow to orange. Alpha starts at 0, is full at 15% of the life,
    // about 0.1 s, and is back to 0 at the end, so sparkles neither pop in nor vanish abruptly.
    s.color.SetKeys({{Color{1, 1, 0.8f}, 0}, {Color{1, 0.6f, 0.3f}, 1}}, {{0, 0}, {1, 0.15f}, {0, 1}});
    s.sizeAtBirth = 1.0f;
    s.sizeAtDeath = 0.3f;
    // Stays null when the built-in picture is not found, and the material is then made without a
    // texture.
    engine::Texture2D* dot = nullptr;
    if (const engine::Image* image = engine::BuiltinImages::Find("soft_dot"))
        dot = Keep(*book, std::make_unique<engine::Texture2D>(*image));
    // Blended, not added: gold on white paper must still show. Each sparkle lies flat, facing the
    // camera above the table.
    particles->SetSharedMaterial(NewMaterial(*book, "ViziVuzuza/Particles", dot));
    engine::Mesh* flat = Quad(*book, 1, 1, {1, 1});
    // Replaces the upright corners with ones in the XZ plane. Their count and order match Quad's,
    // so its UVs and triangles still fit.
    const Vector3 lying[] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    flat->SetVertices(lying);
    particles->SetParticleMesh(flat);
    book->flipParticles = particles;

    // The camera rig, above the book in the reading view; the room's dusk beyond the floor.
    book->cameraControl = CameraControl::Create(root, book->cover, context);
    book->rayCamera = book->cameraControl->rayCamera;
    book->rayCamera->backgroundColor = Color{0.2f, 0.22f, 0.26f, 1.0f};

    // No scene supplies a page yet, so both sides start with null. This comes last, when the
    // default page materials and the renderers are already in place.
    book->SetLeftPage(nullptr);
    book->SetRightPage(nullptr);
    return book;
}

}  // namespace FlipBook
