/*
 * Generates repeatable data trees for the codec benchmarks and converts them for a peer library.
 * MakeBookTree and MakeMeshRecord each seed a generator with a constant and pass it by reference
 * to Mesh, so the values depend on the order of the draws: adding, removing or moving one changes
 * those after it. Lists are filled through shared pointers and then wrapped in a Value, from the
 * leaves up. ToNlohmann walks a finished tree recursively and uses Packed for most typed arrays.
 */
#include "bench/foundation_data/BookTree.h"

#include <cstring>
#include <random>

namespace {

Value Table() { return Value::NewTable(); }

// The count must not be negative, as it is cast to an unsigned size. Zero gives three empty
// arrays, and the modulo below then never runs.
Value Mesh(std::mt19937& rng, int vertices) {
    std::uniform_real_distribution<float> coord(-10.0f, 10.0f);
    auto positions = std::make_shared<Vector3Array>(static_cast<size_t>(vertices));
    auto uvs = std::make_shared<Vector2Array>(static_cast<size_t>(vertices));
    auto indices = std::make_shared<IntArray>(static_cast<size_t>(vertices) * 3);
    for (auto& p : *positions) p = {coord(rng), coord(rng), coord(rng)};
    // Maps a draw from -10..10 to 0..1: -10 becomes 0 and 5 becomes 0.75.
    for (auto& uv : *uvs) uv = {coord(rng) / 20 + 0.5f, coord(rng) / 20 + 0.5f};
    // Three indices per vertex, each below the vertex count: 200 vertices give 600 indices from 0
    // to 199.
    for (size_t i = 0; i < indices->size(); ++i) (*indices)[i] = static_cast<int32_t>(rng() % static_cast<unsigned>(vertices));
    Value mesh = Table();
    Hashtable& t = *mesh.AsTable();
    t.Set("type", "mesh");
    t.Set("texture", "atlas-" + std::to_string(rng() % 8));
    t.Set("color", DataColor32{255, 255, 255, 255});
    t.Set("vertices", Value(positions));
    t.Set("uv0", Value(uvs));
    t.Set("indices", Value(indices));
    return mesh;
}

}  // namespace

Value MakeBookTree(const BookTreeShape& shape) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Value book = Table();
    Hashtable& root = *book.AsTable();
    root.Set("uuid", "5f0c3c1e-7f57-4b8e-9c1a-2d9d5d1c0b7e");
    root.Set("converter_version", 2);
    auto scenes = std::make_shared<ArrayList>();
    // One counter runs through scenes, nodes and actions, so no id repeats. With 20 scenes of 100
    // nodes, 20 * 101 = 2020 ids are taken and the first action gets 2021.
    int id = 1;
    for (int s = 0; s < shape.scenes; ++s) {
        Value scene = Table();
        Hashtable& st = *scene.AsTable();
        st.Set("id", id++);
        st.Set("name", "page-" + std::to_string(s));
        st.Set("type", 5);
        auto nodes = std::make_shared<ArrayList>();
        for (int n = 0; n < shape.nodesPerScene; ++n) {
            Value node = Table();
            Hashtable& nt = *node.AsTable();
            nt.Set("id", id++);
            nt.Set("name", "node-" + std::to_string(n));
            nt.Set("active", true);
            nt.Set("position", DataVector3{unit(rng), unit(rng), unit(rng)});
            nt.Set("rotation", DataVector3{0, unit(rng) * 360, 0});
            nt.Set("scale", DataVector3{1, 1, 1});
            auto components = std::make_shared<ArrayList>();
            components->Add(Mesh(rng, shape.verticesPerMesh));
            nt.Set("components", Value(components));
            nodes->Add(node);
        }
        st.Set("nodes", Value(nodes));
        scenes->Add(scene);
    }
    root.Set("scenes", Value(scenes));
    auto actions = std::make_shared<ArrayList>();
    static const char* kinds[] = {"TapAction", "AnimateAction", "PlaySoundAction", "ChangeSceneAction", "DelayAction"};
    for (int a = 0; a < shape.actions; ++a) {
        Value action = Table();
        Hashtable& at = *action.AsTable();
        at.Set("id", id++);
        at.Set("type", kinds[a % 5]);
        // The counter has already moved on, so the target lies between 0 and this action's own id.
        // It is at least 2 here even without scenes, so the modulo never divides by zero.
        at.Set("target", static_cast<int32_t>(rng() % static_cast<unsigned>(id)));
        at.Set("delay", unit(rng));
        at.Set("time", unit(rng) * 2);
        at.Set("ease", static_cast<int32_t>(rng() % 33));
        at.Set("autostart", a % 7 == 0);
        // Names repeat after 300 actions, so a long action list holds many equal strings.
        at.Set("sound", "audio-narration-" + std::to_string(a % 300));
        auto relations = std::make_shared<ArrayList>();
        for (int r = 0; r < 2; ++r) {
            Value rel = Table();
            rel.AsTable()->Set("exit", r ? "Complete" : "Start");
            rel.AsTable()->Set("target", static_cast<int32_t>(rng() % static_cast<unsigned>(id)));
            rel.AsTable()->Set("entry", "Start");
            relations->Add(rel);
        }
        at.Set("relations", Value(relations));
        actions->Add(action);
    }
    root.Set("actions", Value(actions));
    return book;
}

// Has its own seed, so changes to the draws in MakeBookTree leave this record as it was.
Value MakeMeshRecord(int meshes, int vertices) {
    std::mt19937 rng(7);
    auto list = std::make_shared<ArrayList>();
    for (int i = 0; i < meshes; ++i) list->Add(Mesh(rng, vertices));
    Value record = Table();
    record.AsTable()->Set("meshes", Value(list));
    return record;
}

namespace {

// Copies the elements as they lie in memory, so T must be trivially copyable and the bytes keep
// the host's byte order. An empty vector may return a null pointer, which memcpy does not accept
// even for zero bytes, hence the check.
template <class T>
nlohmann::json Packed(const std::vector<T>& items) {
    std::vector<uint8_t> bytes(items.size() * sizeof(T));
    if (!items.empty()) std::memcpy(bytes.data(), items.data(), bytes.size());
    return nlohmann::json::binary(std::move(bytes));
}

}  // namespace

nlohmann::json ToNlohmann(const Value& v) {
    using J = nlohmann::json;
    switch (v.GetKind()) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.AsBool();
        case Value::Kind::Int: return v.AsInt();
        case Value::Kind::Long: return v.AsLong();
        case Value::Kind::Float: return v.AsFloat();
        case Value::Kind::Double: return v.AsDouble();
        case Value::Kind::String: return v.AsString();
        // Fractions of a second are dropped here.
        case Value::Kind::Date: return v.AsDate().UnixSecondsFloor();
        case Value::Kind::Vector2: return J::array({v.AsVector2().x, v.AsVector2().y});
        case Value::Kind::Vector3: return J::array({v.AsVector3().x, v.AsVector3().y, v.AsVector3().z});
        case Value::Kind::Vector4: return J::array({v.AsVector4().x, v.AsVector4().y, v.AsVector4().z, v.AsVector4().w});
        case Value::Kind::Color32: return J::array({v.AsColor32().r, v.AsColor32().g, v.AsColor32().b, v.AsColor32().a});
        // Typed arrays travel as byte strings of their packed elements, as BOR packs them, so both
        // sides copy the same payload instead of one building an array of numbers.
        case Value::Kind::Bools: {
            // One bit per element, highest bit first, with the size rounded up to whole bytes: 10
            // elements take 2 bytes, and element 9 sets 0x40 in the second. Unused bits stay zero.
            std::vector<uint8_t> bits((v.AsBools()->size() + 7) / 8);
            for (size_t i = 0; i < v.AsBools()->size(); ++i) {
                if ((*v.AsBools())[i]) bits[i >> 3] |= static_cast<uint8_t>(0x80 >> (i & 7));
            }
            return J::binary(std::move(bits));
        }
        case Value::Kind::Bytes: return J::binary(*v.AsBytes());
        case Value::Kind::Ints: return Packed(*v.AsInts());
        case Value::Kind::Floats: return Packed(*v.AsFloats());
        case Value::Kind::Vector2s: return Packed(*v.AsVector2s());
        case Value::Kind::Vector3s: return Packed(*v.AsVector3s());
        case Value::Kind::Vector4s: return Packed(*v.AsVector4s());
        case Value::Kind::Color32s: return Packed(*v.AsColor32s());
        case Value::Kind::List: {
            // Starting from an explicit array keeps an empty list as [] instead of null; the table
            // case does the same with an object.
            J a = J::array();
            for (const Value& item : *v.AsList()) a.push_back(ToNlohmann(item));
            return a;
        }
        case Value::Kind::Table: {
            J o = J::object();
            // Keys become text, so two keys with the same text would share one entry and the later
            // value would win.
            for (const auto& e : *v.AsTable()) o[e.key.ToText()] = ToNlohmann(e.value);
            return o;
        }
    }
    return nullptr;
}
