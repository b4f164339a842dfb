/*
 * Loads what a jigsaw needs and hands it to a board that is built once and reused. Initialize
 * registers the sounds, cut data, picture and atlases, whose callbacks fill the members as the
 * assets arrive. PreparePlaying turns the loaded atlases into materials, gives everything to the
 * board's Create and activates the board only if Create accepts it; StopPlaying deactivates it
 * again. The popup owns the materials while the board gets plain pointers, so atlasMaterials must
 * keep them for as long as the pieces draw.
 */
#include "player/minigames/JigsawPopup.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/data/BOR.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Scene.h"
#include "player/assets/AssetsManager.h"
#include "player/minigames/Jigsaw.h"
#include "player/minigames/PopupBoard.h"

namespace ViziVuzuza::Popups {

namespace {

// The piece's own part of the picture (first coordinates), cut out by its shape's alpha in the
// mask atlas (second coordinates), whose colour shades the edges.
const char* kPieceVertex = R"(
out vec2 v_uv;
out vec2 v_mask;
out vec4 v_color;
out vec3 v_world;
void main() {
    vec4 world = pb_ObjectToWorld * vec4(pb_Position, 1.0);
    v_world = world.xyz;
    v_uv = pb_UV0;
    v_mask = pb_UV1;
    v_color = pb_Color;
    gl_Position = pb_MatrixVP * world;
}
)";

// Mask and picture are multiplied, so a mask alpha of 0 hides the picture and 0.25 leaves a
// quarter of its alpha. A mask colour of 0.5 halves the picture's brightness, before the vertex
// and material tints.
const char* kPieceFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _ImageTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec2 v_mask;
in vec4 v_color;
in vec3 v_world;
void main() {
    vec4 mask = texture(_MainTex, v_mask);
    vec4 picture = texture(_ImageTex, v_uv);
    pb_FragColor = vec4(picture.rgb * mask.rgb, picture.a * mask.a) * v_color * _Color;
}
)";

// Returns a reference for a missing key too; the shared empty value is static so that this
// reference stays valid after the call.
const Value& Setting(const Hashtable& record, const char* key) {
    static const Value none;
    const Value* v = record.Get(key);
    return v ? *v : none;
}

}  // namespace

// Registers at most once, since a shader already found under the name ends the call. The new one
// starts as a copy of the UI shader's description, so whatever is not replaced below carries over;
// without the UI shader nothing is registered.
void JigsawPopup::RegisterShader() {
    if (engine::Shader::Find(PieceShader)) return;
    const engine::Shader* ui = engine::Shader::Find("Engine/UI");
    if (!ui) return;
    engine::ShaderDescription piece = ui->description();
    piece.name = PieceShader;
    piece.vertex = kPieceVertex;
    piece.fragment = kPieceFragment;
    piece.keywords.clear();
    engine::ShaderProperty picture;
    picture.name = "_ImageTex";
    picture.type = engine::ShaderPropertyType::Texture;
    // White multiplies as 1, so the default leaves the mask's own colours unchanged.
    picture.defaultTexture = "white";
    piece.properties.push_back(picture);
    engine::Shader::Register(std::move(piece));
}

void JigsawPopup::Initialize() {
    BasePopup::Initialize();
    const Hashtable& record = Record();
    // The type names keys of the book's asset table only: a type that is not a string is none,
    // and the keys it builds are looked up there, never opened as paths.
    const Value* type = record.Get("jigsaw_type");
    jigsawType = type && type->TryGet<std::string>() ? *type->TryGet<std::string>() : std::string();
    RegisterAudio(Setting(record, "pick_audio"), [this](const std::shared_ptr<engine::AudioClip>& c) { pickAudio = c; });
    RegisterAudio(Setting(record, "match_audio"), [this](const std::shared_ptr<engine::AudioClip>& c) { matchAudio = c; });
    RegisterAudio(Setting(record, "rotation_audio"), [this](const std::shared_ptr<engine::AudioClip>& c) { rotationAudio = c; });
    if (AssetsManager* assets = Assets())
        assets->Register<ByteArray>(scene, DataKey(jigsawType), [this](const std::shared_ptr<ByteArray>& bytes) {
            // Cleared before decoding, so bytes that are absent or cannot be read do not leave an
            // earlier cut set in place.
            data = nullptr;
            if (!bytes) return;
            DecodeResult decoded = BOR::Decode(*bytes);
            if (!decoded) {
                engine::Log::Error("Jigsaw cut data \"" + DataKey(jigsawType) + "\" cannot be read: " + decoded.Message());
                return;
            }
            data = decoded.value.AsTable();
        });
    // A cut set the package stores as a data tree arrives decoded.
    if (AssetsManager* assets = Assets())
        assets->Register<Hashtable>(scene, DataKey(jigsawType), [this](const std::shared_ptr<Hashtable>& table) {
            // Shares its key with the byte registration above. A null table is ignored here,
            // because the cut data may already have come from the bytes.
            if (table) data = table;
        });
    // The picture keeps its own wrap.
    if (AssetsManager* assets = Assets()) {
        const std::string key = HashtableExtensions::GetString(record, "image");
        if (!key.empty()) assets->Register<engine::Texture2D>(scene, key, [this](const std::shared_ptr<engine::Texture2D>& t) { image = t; });
    }
    const int32_t count = std::max(0, HashtableExtensions::Get<int32_t>(record, "jigsaw_atlas_count", 0));
    // Sized before the registrations below, because each callback writes straight to its own
    // index. The atlases may therefore arrive in any order, and one that fails stays null.
    atlases.assign(static_cast<size_t>(count), nullptr);
    if (AssetsManager* assets = Assets())
        for (int32_t i = 0; i < count; ++i)
            assets->Register<engine::Texture2D>(scene, AtlasKey(jigsawType, i),
                                                [this, i](const std::shared_ptr<engine::Texture2D>& t) { atlases[static_cast<size_t>(i)] = t; });
}

// The picture is registered with 5 and the strip and board with 10, which keeps the pieces'
// canvases apart from the picture's. The callbacks test board_ because it is null until the first
// PreparePlaying.
void JigsawPopup::OnEnable() {
    renderOrder5 = std::make_unique<RenderOrder>(5, [this](int order) {
        if (board_ && board_->imageCanvas) board_->imageCanvas->SetSortingOrder(order);
    });
    renderOrder10 = std::make_unique<RenderOrder>(10, [this](int order) {
        if (!board_) return;
        if (board_->panelCanvas) board_->panelCanvas->SetSortingOrder(order);
        if (engine::Canvas* boardCanvas = board_->board ? board_->board->entity()->GetBehaviour<engine::Canvas>() : nullptr)
            boardCanvas->SetSortingOrder(order);
    });
    RegisterRenderOrder(*renderOrder5);
    RegisterRenderOrder(*renderOrder10);
}

// Only unregisters; the two objects stay until the next OnEnable replaces them.
void JigsawPopup::OnDisable() {
    if (renderOrder5) UnRegisterRenderOrder(*renderOrder5);
    if (renderOrder10) UnRegisterRenderOrder(*renderOrder10);
}

void JigsawPopup::PreparePlaying() {
    BasePopup::PreparePlaying();
    if (!scene) return;
    RegisterShader();
    if (!board_) board_ = Jigsaw::Jigsaw::Build(*scene);
    PopupBoard::AttachCamera(*scene, *board_->jigsawCanvas);
    // The materials of an earlier showing go; one per atlas of the cut data.
    atlasMaterials.clear();
    int32_t atlasCount = 0;
    // Missing cut data, or a count that is not an int32, leaves zero atlases, and a negative count
    // becomes zero.
    if (data)
        if (const Value* v = data->Get("atlas_count"); v && v->TryGet<int32_t>()) atlasCount = std::max(0, *v->TryGet<int32_t>());
    std::vector<engine::Material*> materials;
    for (int32_t i = 0; i < atlasCount; ++i) {
        engine::Texture2D* atlas = static_cast<size_t>(i) < atlases.size() ? atlases[static_cast<size_t>(i)].get() : nullptr;
        // Stopping at the first gap keeps material i matched to atlas i. With a count of 3 and
        // atlas 1 missing, only one material is made, and Create refuses the board for having too
        // few.
        if (!atlas) break;  // fewer loaded atlases than the cut data draws from
        auto material = std::make_unique<engine::Material>(PieceShader);
        material->SetTexture("_MainTex", atlas);
        material->SetTexture("_ImageTex", image.get());
        // The plain pointer stays valid when the unique_ptr moves into atlasMaterials, because
        // only the ownership moves, not the material.
        materials.push_back(material.get());
        atlasMaterials.push_back(std::move(material));
    }
    board_->audioManager = Audio();
    board_->pickAudio = pickAudio;
    board_->matchAudio = matchAudio;
    board_->rotationAudio = rotationAudio;
    std::string error;
    // A refused board is logged and left without activation, so the popup does not start a game on
    // it.
    if (!board_->Create(Record(), image.get(), data, materials, [this] { PopupComplete(); }, &error)) {
        LogRefusedBoard(error);
        return;
    }
    // Must follow Create: enabling the board sizes the strip from the pieces that Create has made.
    board_->entity()->SetActive(true);
}

void JigsawPopup::StopPlaying() {
    BasePopup::StopPlaying();
    if (board_) board_->entity()->SetActive(false);
}

// May be called before a board exists; the base class still gets the new order.
void JigsawPopup::UpdateRenderOrder(int sortingOrder) {
    BasePopup::UpdateRenderOrder(sortingOrder);
    if (board_) board_->SetSortingOrder(sortingOrder);
}

void JigsawPopup::OnDestroy() { atlasMaterials.clear(); }

}  // namespace ViziVuzuza::Popups
