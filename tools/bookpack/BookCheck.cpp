/*
 * Looks through a decoded book for things the player would ignore, not know or not show, and
 * reports them as findings instead of failing. A first pass over all scenes gathers ids and action
 * kinds; a second checks each scene's type, camera, nodes and actions against the player's own
 * factories, asset lookup and camera constants. Node positions are followed down the tree together
 * with the moves that actions and panel buttons can make, to tell whether a node can ever come
 * into view. Findings pass through one method that attaches the place in the source and drops
 * repeats.
 */
#include "tools/bookpack/BookCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

#include "engine/text/Font.h"
#include "player/ComponentFactory.h"
#include "player/Scene.h"
#include "player/actions/ActionFactory.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/minigames/PopupFactory.h"

namespace {

using ViziVuzuza::ComponentFactory;
using ViziVuzuza::Scene;
using ViziVuzuza::Actions::ActionFactory;
using ViziVuzuza::Components::CameraComponent;
using ViziVuzuza::Popups::PopupFactory;

using Finding = BookCheck::Finding;
using Severity = BookCheck::Severity;

// Entry points every action takes, and those only some kinds add (their InvokeMethod overrides,
// read from the sources by the build).
const std::set<std::string_view> kEntryPoints{"Start", "On", "Stop", "Off", "In"};
// Keyed by an action's "type". A kind that is not listed takes only the five common entry points.
const std::map<std::string_view, std::set<std::string_view>> kExtraEntryPoints{
#include "ActionEntryPoints.inc"
};
// Entry point names some kinds read off their own relations and act on themselves (a screen tap's
// "Return" spawns through the spawner it names): a relation of such a kind may give them to any
// target.
const std::map<std::string_view, std::set<std::string_view>> kCalledEntryPoints{
#include "ActionCalledEntryPoints.inc"
};

// Components that draw nothing at a place of their own, so where their node stands is no matter.
const std::set<std::string_view> kPlaceless{"camera", "audio", "karaoke", "particles", "timeline", "anchor"};

// Null both for a missing key and for a value that is not a string. The pointer leads into the
// table, so it is good only while the table lives unchanged.
const std::string* String(const Hashtable& t, std::string_view key) {
    const Value* v = t.Get(key);
    return v ? v->TryGet<std::string>() : nullptr;
}

// -1 stands for a missing or non-integer id, and is also what a finding carries when it belongs to
// no numbered record.
int32_t Id(const Hashtable& t) {
    const Value* v = t.Get("id");
    return v && v->IsInt() ? v->AsInt() : -1;
}

std::string Quoted(std::string_view s) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "\"" + std::string(s).
    std::string quoted;
    quoted.reserve(s.size() + 2);
    quoted += '"';
    quoted += s;
    quoted += '"';
    return quoted;
}

// Joins the names with ", " for the "use one of" part of a message. The second argument picks the
// name out of an element, so lists of plain strings and of factory kinds can share this.
template <class Kinds, class Name>
std::string KnownNames(const Kinds& kinds, Name name) {
    std::string known;
    for (const auto& kind : kinds) known += (known.empty() ? "" : ", ") + std::string(name(kind));
    return known;
}

// The state of one check of one book. It is meant for a single Run, which moves the findings out
// and leaves the ids filled in.
class Checker {
public:
    Checker(const BookCheck::Places& places, const std::set<std::string>& files, const std::string& fallback)
        : places_(places), fallback_(fallback) {
        // The file list is kept twice: the assets manager resolves sound and picture keys with it,
        // while fonts are looked up in files_ by full name.
        assets_.files = files;
        files_ = files;
    }

    std::vector<Finding> Run(const Hashtable& book) {
        const Value* scenes = book.Get("scenes");
        if (!scenes || !scenes->IsList()) {
            Add(Severity::Warning, &book, -1, "the book has no \"scenes\" list: the player opens nothing");
            // findings_ is a member, so without std::move the return would copy it.
            return std::move(findings_);
        }
        // Ids first, so that a relation may name an action declared after it.
        for (const Value& scene : *scenes->AsList())
            if (const TablePtr& s = scene.AsTable()) CollectIds(*s);
        int mainMenus = 0;
        for (const Value& scene : *scenes->AsList()) {
            const TablePtr& s = scene.AsTable();
            if (!s) {
                Add(Severity::Warning, &book, -1, "an entry of \"scenes\" is not a scene record (an object)");
                continue;
            }
            const std::string* type = String(*s, "type");
            // The counter rises only for main menus, and comparing with exactly 2 gives one
            // warning at the second, none for a third.
            if (type && *type == "mainmenu" && ++mainMenus == 2)
                Add(Severity::Warning, s.get(), Id(*s),
                    Describe(*s) + " is a second main menu: the player shows only the first; make it another type");
            CheckScene(*s);
        }
        return std::move(findings_);
    }

private:
    // Places are found by the address of the record, so callers must pass the table inside the
    // book itself; a copy would get the fallback place.
    void Add(Severity severity, const Hashtable* at, int32_t record, std::string message) {
        auto place = places_.find(at);
        Finding f{severity, place != places_.end() ? place->second : fallback_, record, std::move(message)};
        // A key named twice in one record (a mesh's locale variants, say) is one finding.
        if (std::any_of(findings_.begin(), findings_.end(),
                        [&](const Finding& g) { return g.where == f.where && g.message == f.message; }))
            return;
        findings_.push_back(std::move(f));
    }

    // Gives text such as: node 12 "Tree". The name is left out if there is none, and a record
    // without an integer id shows -1.
    static std::string Describe(const Hashtable& t, const char* what = "scene") {
        const std::string* name = String(t, "name");
        std::string described = std::string(what) + " " + std::to_string(Id(t));
        if (name) {
            described += ' ';
            described += Quoted(*name);
        }
        return described;
    }

    // Every record id with the first place it was given, and the actions' kinds by id.
    void CollectIds(const Hashtable& scene) {
        // The scene claims its id before its nodes, and they before the actions, which settles who
        // counts as the first owner when an id is shared.
        Claim(scene, "scene");
        WalkNodes(scene, [&](const Hashtable& node) { Claim(node, "node"); });
        WalkActions(scene, [&](const Hashtable& action) {
            Claim(action, "action");
            if (const std::string* type = String(action, "type")) actionKinds_[Id(action)] = *type;
        });
    }

    void Claim(const Hashtable& t, const char* what) {
        const Value* id = t.Get("id");
        if (!id || !id->IsInt()) {
            Add(Severity::Warning, &t, -1, std::string("a ") + what + " record has no integer \"id\"; give it one unique in the book");
            return;
        }
        // emplace leaves an existing entry alone, so ids_ keeps the first owner and each later
        // record with that id gets a warning that points back to it.
        const auto [first, added] = ids_.emplace(id->AsInt(), std::make_pair(&t, std::string(what)));
        if (!added) {
            auto place = places_.find(first->second.first);
            Add(Severity::Warning, &t, id->AsInt(),
                std::string(what) + " id " + std::to_string(id->AsInt()) + " is taken already by the " +
                    first->second.second + " at " + (place != places_.end() ? place->second : fallback_) +
                    "; ids are shared by scenes, nodes and actions of the whole book");
        }
    }

    // Visits a parent before its children and skips entries that are not tables. The visitor is
    // passed by reference, so one callable with its state serves the whole recursion.
    template <class Visit>
    static void WalkNodeList(const Value* list, Visit& visit) {
        if (!list || !list->IsList()) return;
        for (const Value& n : *list->AsList())
            if (const TablePtr& node = n.AsTable()) {
                visit(*node);
                WalkNodeList(node->Get("nodes"), visit);
            }
    }
    template <class Visit>
    static void WalkNodes(const Hashtable& scene, Visit visit) {
        WalkNodeList(scene.Get("nodes"), visit);
    }
    // The same parents-first walk for actions, which nest under their own "actions" lists.
    template <class Visit>
    static void WalkActionList(const Value* list, Visit& visit) {
        if (!list || !list->IsList()) return;
        for (const Value& a : *list->AsList())
            if (const TablePtr& action = a.AsTable()) {
                visit(*action);
                WalkActionList(action->Get("actions"), visit);
            }
    }
    template <class Visit>
    static void WalkActions(const Hashtable& scene, Visit visit) {
        WalkActionList(scene.Get("actions"), visit);
    }

    // Settles the camera's view first, because the node check needs it, then checks nodes and
    // actions. A missing or unknown type is reported but does not stop the remaining checks.
    void CheckScene(const Hashtable& scene) {
        const int32_t id = Id(scene);
        const std::vector<std::string_view> types = Scene::TypeRecordNames();
        const std::string known = KnownNames(types, [](std::string_view t) { return t; });
        const std::string* type = String(scene, "type");
        if (!type)
            Add(Severity::Warning, &scene, id, Describe(scene) + " has no \"type\": it is taken as a main menu; give it one of " + known);
        else if (std::find(types.begin(), types.end(), *type) == types.end())
            Add(Severity::Warning, &scene, id,
                Describe(scene) + " has \"type\" " + Quoted(*type) + ", which is no scene type: it is taken as a main menu; give it one of " + known);
        if (type && *type == "popup") CheckPopupKind(scene);

        // The camera: where it stands and how much it shows (half the height, in world units).
        const Hashtable* camera = nullptr;
        float cameraX = 0, cameraY = 0;
        WalkNodes(scene, [&](const Hashtable& node) {
            const Value* components = node.Get("components");
            // The walk cannot be broken off, so once a camera is found the later visits return
            // here; the first camera in parents-first order is the one used.
            if (camera || !components || !components->IsTable() || !components->AsTable()->Get("camera")) return;
            camera = &node;
            Position(node, cameraX, cameraY);
        });
        if (!camera)
            Add(Severity::Warning, &scene, id,
                Describe(scene) + " has no camera: it shows nothing; add a node with \"components\": {\"camera\": {}} at z -10");
        // The base height depends on the scene type: a popup shows the popup height unless
        // "fullscreen" is the boolean true, and a "hud_popup" has its own. The camera's "zoom"
        // then multiplies this base and does not replace it.
        float halfHeight = CameraComponent::DEFAULT_ZOOM;
        if (type && *type == "popup")
            halfHeight = scene.Get("fullscreen") && scene.Get("fullscreen")->TryGet<bool>() && *scene.Get("fullscreen")->TryGet<bool>() ? CameraComponent::DEFAULT_ZOOM
                                                                                             : CameraComponent::POPUP_ZOOM;
        if (type && *type == "hud_popup") halfHeight = CameraComponent::HUD_POPUP_ZOOM;
        if (camera) {
            const Value* components = camera->Get("components");
            // A camera entry that is not a table, or has no numeric "zoom", leaves the base height
            // as it is.
            if (const TablePtr& c = components->AsTable()->Get("camera")->AsTable())
                if (const Value* zoom = c->Get("zoom"); zoom && zoom->IsNumber())
                    halfHeight *= static_cast<float>(zoom->NumberAsDouble());
        }
        // Width follows from height at 16:9: a half height of 4.5 gives a half width of 8.
        const float halfWidth = halfHeight * 16.0f / 9.0f;
        // Must come before CheckNodes, which reads moves_. The assignment also throws away the
        // moves of the previous scene.
        moves_ = MovesOf(scene);
        // Top-level nodes get one parent place at the origin. With an empty list no node would
        // have a place, and none could be reported as out of view.
        CheckNodes(scene.Get("nodes"), {Spot{}}, View{cameraX, cameraY, halfWidth, halfHeight});
        WalkActions(scene, [&](const Hashtable& action) { CheckAction(action); });
    }

    // A kind the player does not list is a warning for the book's author; one that is listed but
    // has no make function is only a note, as the book itself is in order.
    void CheckPopupKind(const Hashtable& scene) {
        const std::string* kind = String(scene, "popup");
        const auto kinds = PopupFactory::Kinds();
        const std::string known = KnownNames(kinds, [](const PopupFactory::Kind& k) { return k.name; });
        if (!kind) {
            Add(Severity::Warning, &scene, Id(scene), Describe(scene) + " is a popup without a \"popup\" kind; give it one of " + known);
            return;
        }
        for (const auto& k : kinds)
            if (k.name == *kind) {
                if (!k.make)
                    Add(Severity::Note, &scene, Id(scene),
                        Describe(scene) + ": the popup game " + Quoted(*kind) + " is not available in this player yet");
                return;
            }
        Add(Severity::Warning, &scene, Id(scene), Describe(scene) + " has the popup kind " + Quoted(*kind) + ", which the player does not know; use one of " + known);
    }

    // A missing "position", or one that is not a three-part vector, counts as (0, 0). The z value
    // plays no part in these checks.
    static void Position(const Hashtable& node, float& x, float& y) {
        x = y = 0;
        if (const Value* p = node.Get("position"))
            if (const DataVector3* v = p->TryGet<DataVector3>()) {
                x = v->x;
                y = v->y;
            }
    }

    // A place with the parents' positions already added in, so it can be compared with the view
    // directly.
    struct Spot {
        float x = 0, y = 0;
    };
    struct View {
        float x = 0, y = 0, halfWidth = 0, halfHeight = 0;
        // The edges count as inside. Only the node's point is tested, not the size of what it
        // draws.
        bool Shows(const Spot& p) const { return std::fabs(p.x - x) <= halfWidth && std::fabs(p.y - y) <= halfHeight; }
    };
    // A place a "Transform" action moves a node to, in its parent's coordinates (or by, when
    // "is_offset").
    struct Move {
        float x = 0, y = 0;
        bool offset = false;
    };

    // The places the scene's "Transform" actions move nodes to, by node id: a node that waits outside
    // the picture until the page brings it in is seen.
    static std::map<int32_t, std::vector<Move>> MovesOf(const Hashtable& scene) {
        // Reads actions at any depth, but only those of this scene.
        std::map<int32_t, std::vector<Move>> moves;
        WalkActions(scene, [&](const Hashtable& action) {
            const std::string* type = String(action, "type");
            const std::string* what = String(action, "transform_type");
            const Value* to = action.Get("target_vector");
            const DataVector3* v = to ? to->TryGet<DataVector3>() : nullptr;
            // Only a "Transform" of "position" with a vector target moves a node; rotations,
            // scales and incomplete records are passed over.
            if (!type || *type != "Transform" || !what || *what != "position" || !v) return;
            const Value* offset = action.Get("is_offset");
            const Move move{v->x, v->y, offset && offset->TryGet<bool>() && *offset->TryGet<bool>()};
            // An action may name one node in "object", several in "objects", or both; each of them
            // gets the move.
            if (const Value* one = action.Get("object"); one && one->IsInt()) moves[one->AsInt()].push_back(move);
            if (const Value* list = action.Get("objects"); list && list->IsList())
                for (const Value& id : *list->AsList())
                    if (id.IsInt()) moves[id.AsInt()].push_back(move);
        });
        return moves;
    }

    // How far a "PANEL" button slides its node (and what it holds) open, when it is one.
    static const DataVector2* PanelMovement(const Hashtable& node) {
        const Value* components = node.Get("components");
        const Value* record = components && components->IsTable() ? components->AsTable()->Get("button") : nullptr;
        // Holds null if the button record is not a table. The movement returned points into the
        // node's own data, not into this local, so it stays valid after the method returns.
        const TablePtr button = record ? record->AsTable() : nullptr;
        const std::string* kind = button ? String(*button, "ui_type") : nullptr;
        const Value* movement = kind && *kind == "PANEL" ? button->Get("movement") : nullptr;
        return movement ? movement->TryGet<DataVector2>() : nullptr;
    }

    // `parents`: every place the parent may stand (its record's, where actions move it, a panel
    // opened). A node counts as seen when any of its own places is in view.
    void CheckNodes(const Value* list, const std::vector<Spot>& parents, const View& view) {
        if (!list || !list->IsList()) return;
        for (const Value& n : *list->AsList()) {
            const TablePtr& node = n.AsTable();
            if (!node) continue;
            float x, y;
            Position(*node, x, y);
            std::vector<Spot> spots;
            // One place for each place of the parent. The first entry is the node's recorded
            // position under its parent's first place, and the warning below quotes that one.
            for (const Spot& p : parents) spots.push_back({p.x + x, p.y + y});
            // A move replaces the node's own position unless it is an offset, which is added to
            // it. For a node at (20, 0) under a parent at the origin, a move of (5, 0) gives (5,
            // 0), or (25, 0) as an offset.
            if (const auto moved = moves_.find(Id(*node)); moved != moves_.end())
                for (const Spot& p : parents)
                    for (const Move& m : moved->second) spots.push_back({p.x + m.x + (m.offset ? x : 0), p.y + m.y + (m.offset ? y : 0)});
            if (const DataVector2* movement = PanelMovement(*node)) {
                // The count is taken before the loop because push_back makes the list grow;
                // otherwise the loop would go on shifting the places it had just added. Two closed
                // places become four.
                const size_t closed = spots.size();
                for (size_t i = 0; i < closed; ++i) spots.push_back({spots[i].x + movement->x, spots[i].y + movement->y});
            }
            bool drawn = false;
            if (const Value* components = node->Get("components"); components && components->IsTable()) {
                for (const Hashtable::Entry& c : *components->AsTable()) {
                    const std::string key = c.key.ToText();
                    CheckComponentKind(*node, key);
                    // One component outside kPlaceless is enough, and one the player does not know
                    // counts as well. A node without components stays undrawn and gets no warning
                    // about its place.
                    drawn = drawn || !kPlaceless.count(key);
                    if (key == "audio") CheckAudioKeys(*node, c.value);
                    CheckMaterials(*node, c.value);
                    CheckFonts(*node, c.value);
                }
            }
            // A single place in view clears the node, even if only a move or an opened panel leads
            // there.
            if (drawn && !spots.empty() && std::none_of(spots.begin(), spots.end(), [&](const Spot& p) { return view.Shows(p); }))
                Add(Severity::Warning, node.get(), Id(*node),
                    Describe(*node, "node") + " stands at (" + Number(spots[0].x) + ", " + Number(spots[0].y) +
                        "), outside what the camera shows (x within " + Number(view.x) + " ± " + Number(view.halfWidth) +
                        ", y within " + Number(view.y) + " ± " + Number(view.halfHeight) +
                        " at 16:9): no reader sees it; move it in, or let the page bring it in (a \"Transform\" action "
                        "moving it, a \"PANEL\" button's \"movement\")");
            // Children get all the places of this node, so anything that brings the parent into
            // the picture brings them along. The number of places multiplies with each level that
            // has moves.
            CheckNodes(node->Get("nodes"), spots, view);
        }
    }

    // %g prints up to six significant digits without trailing zeros, so 8.0 reads as "8" and 4.5
    // as "4.5".
    static std::string Number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }

    // Separates a key the factory cannot find, which is a warning, from a kind it lists without a
    // make function, which is a note.
    void CheckComponentKind(const Hashtable& node, const std::string& key) {
        const ComponentFactory::Kind* kind = ComponentFactory::Find(key);
        if (!kind) {
            Add(Severity::Warning, &node, Id(node),
                Describe(node, "node") + " has the component " + Quoted(key) + ", which the player does not know; use one of " +
                    KnownNames(ComponentFactory::Kinds(), [](const ComponentFactory::Kind& k) { return k.key; }));
        } else if (!kind->make) {
            Add(Severity::Note, &node, Id(node), Describe(node, "node") + ": the component " + Quoted(key) + " is not available in this player yet");
        }
    }

    void CheckAction(const Hashtable& action) {
        const int32_t id = Id(action);
        const std::string* type = String(action, "type");
        // Held in a local because the iterator from find_if below points into it.
        const auto kinds = ActionFactory::Kinds();
        if (!type) {
            Add(Severity::Warning, &action, id, Describe(action, "action") + " has no \"type\": it is not built");
        } else {
            const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.type == *type; });
            if (kind == kinds.end())
                Add(Severity::Warning, &action, id,
                    Describe(action, "action") + " has the type " + Quoted(*type) + ", which the player does not know; use one of " +
                        KnownNames(kinds, [](const ActionFactory::Kind& k) { return k.type; }));
            else if (!kind->make)
                Add(Severity::Note, &action, id, Describe(action, "action") + ": the type " + Quoted(*type) + " is not available in this player yet");
        }
        // Sounds, fonts and relations are checked even if the type is missing or unknown, so one
        // run shows all the problems of the action.
        if (const Value* audio = action.Get("audio")) CheckAudioKeys(action, *audio);
        if (const std::string* font = String(action, "font")) CheckFont(action, *font);
        if (const Value* relations = action.Get("relations"); relations && relations->IsList())
            for (const Value& r : *relations->AsList())
                if (const TablePtr& relation = r.AsTable()) CheckRelation(action, *relation);
    }

    // The target, "in" and "out" are checked one after another without an early return, so one
    // faulty relation can give three findings.
    void CheckRelation(const Hashtable& action, const Hashtable& relation) {
        const std::string from = Describe(action, "action") + ": a relation";
        const Value* target = relation.Get("action");
        // A target that is missing or no integer is looked up, and named in the message, as 0.
        const int32_t targetId = target && target->IsInt() ? target->AsInt() : 0;
        const auto kind = actionKinds_.find(targetId);
        const auto claimed = ids_.find(targetId);
        // ids_ covers scenes and nodes too, so the message can tell an id that belongs to another
        // sort of record from one that nobody has.
        if (kind == actionKinds_.end()) {
            const std::string what = claimed != ids_.end() ? " names " + claimed->second.second + " " + std::to_string(targetId) + ", not an action"
                                                           : " names action " + std::to_string(targetId) + ", which the book does not have";
            Add(Severity::Warning, &relation, Id(action), from + what + ": it does nothing");
        }
        const std::string* in = String(relation, "in");
        if (!in) {
            Add(Severity::Warning, &relation, Id(action), from + " has no \"in\" (the entry point it calls, e.g. \"Start\"): it calls nothing");
        } else if (!kEntryPoints.count(*in)) {
            const auto extra = kind != actionKinds_.end() ? kExtraEntryPoints.find(kind->second) : kExtraEntryPoints.end();
            const std::string* callerType = String(action, "type");
            const auto called = callerType ? kCalledEntryPoints.find(*callerType) : kCalledEntryPoints.end();
            // An entry point beyond the common five is accepted on either of two grounds: the
            // target's kind adds it, or the calling action's kind reads it itself, in which case
            // the target's kind does not matter.
            const bool callerReadsIt = called != kCalledEntryPoints.end() && called->second.count(*in);
            if (!callerReadsIt && (extra == kExtraEntryPoints.end() || !extra->second.count(*in)))
                Add(Severity::Warning, &relation, Id(action),
                    from + " calls the entry point " + Quoted(*in) + ", which " +
                        (kind != actionKinds_.end() ? "the " + Quoted(kind->second) + " action " + std::to_string(targetId) : "the target") +
                        " does not have; every action takes \"Start\", \"On\", \"Stop\", \"Off\" and \"In\"");
        }
        if (!String(relation, "out"))
            Add(Severity::Warning, &relation, Id(action), from + " has no \"out\" (the exit point it waits for, e.g. \"Complete\"): it never fires");
    }

    // An audio record's clip keys: "key" itself and the "key" of each locale's table (and, in an
    // action, of its "locales").
    void CheckAudioKeys(const Hashtable& owner, const Value& audio) {
        // Calls itself for nested tables, so {"key": "a", "en": {"key": "b"}} checks both "a" and
        // "b". A value that is not a table ends the recursion here.
        const TablePtr& table = audio.AsTable();
        if (!table) return;
        for (const Hashtable::Entry& e : *table) {
            if (e.key.ToText() == "key") {
                if (const std::string* key = e.value.TryGet<std::string>()) CheckKey(owner, *key, "sound");
            } else if (e.key.ToText() == "locales" || e.value.IsTable()) {
                CheckAudioKeys(owner, e.value);
            }
        }
    }

    // Every material "key" anywhere under a component (meshes, button states, locale variants).
    void CheckMaterials(const Hashtable& owner, const Value& value) {
        // Goes down through tables and lists alike, because materials may sit at any depth. Inside
        // a "materials" list only the "key" of each entry is read.
        if (const TablePtr& table = value.AsTable()) {
            for (const Hashtable::Entry& e : *table) {
                if (e.key.ToText() == "materials" && e.value.IsList()) {
                    for (const Value& m : *e.value.AsList())
                        if (const TablePtr& material = m.AsTable())
                            if (const std::string* key = String(*material, "key")) CheckKey(owner, *key, "picture");
                } else {
                    CheckMaterials(owner, e.value);
                }
            }
        } else if (const ListPtr& list = value.AsList()) {
            for (const Value& item : *list) CheckMaterials(owner, item);
        }
    }

    // Looks only at the "font" of the component's own table, not at anything nested in it.
    void CheckFonts(const Hashtable& owner, const Value& value) {
        if (const TablePtr& table = value.AsTable())
            if (const std::string* font = String(*table, "font")) CheckFont(owner, *font);
    }

    void CheckFont(const Hashtable& owner, const std::string& font) {
        // An empty name is not reported; it names no font that could be missing.
        if (font.empty()) return;
        for (const char* extension : {".ttf", ".otf"})
            if (files_.count(font + extension)) return;
        // The player's own font is looked up only when a name has no file in the book, and then
        // kept. "(none)" stands in if there is none, so that the lookup is not repeated for each
        // node.
        if (defaultFont_.empty()) {
            const std::shared_ptr<engine::Font> standard = engine::Font::Default();
            defaultFont_ = standard ? standard->name() : std::string("(none)");
        }
        if (font == defaultFont_) return;
        Add(Severity::Warning, &owner, Id(owner),
            Describe(owner, owner.Get("type") ? "action" : "node") + " names the font " + Quoted(font) + ", but the book has no " +
                font + ".ttf or " + font + ".otf and the player's own font is " + Quoted(defaultFont_));
    }

    // Asks the assets manager and does not compare file names here, so the endings it accepts need
    // no second list to keep in step. The "type" of the owner only chooses the word in the
    // message: a record that has one is called an action, otherwise a node.
    void CheckKey(const Hashtable& owner, const std::string& key, const char* what) {
        if (key.empty() || assets_.GetResource(key)) return;
        Add(Severity::Warning, &owner, Id(owner),
            Describe(owner, owner.Get("type") ? "action" : "node") + " names the " + what + " " + Quoted(key) +
                ", but no file of the book is " + key + " with an ending the player reads (" + key +
                ".png, .jpg, .webp, .wav, .ogg, .opus, ...); add the file beside book.json or fix the key");
    }

    // References to the caller's data, not copies; both must outlive the checker.
    const BookCheck::Places& places_;
    const std::string& fallback_;
    std::set<std::string> files_;
    ViziVuzuza::AssetsManager assets_;  // resolves keys to files exactly as the player does
    std::string defaultFont_;
    // By id, the first record that claimed it and its sort ("scene", "node" or "action"). The
    // pointers lead into the book, which has to stay in memory and unchanged during the check.
    std::map<int32_t, std::pair<const Hashtable*, std::string>> ids_;
    std::map<int32_t, std::string> actionKinds_;
    std::map<int32_t, std::vector<Move>> moves_;  // of the scene being checked
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<BookCheck::Finding> BookCheck::Run(const Hashtable& book, const Places& places,
                                               const std::set<std::string>& files, const std::string& fallbackPlace) {
    // A fresh checker for each call, so no ids or findings carry over from one book to the next.
    return Checker(places, files, fallbackPlace).Run(book);
}

// A warning with the place "p" and the message "m" becomes "p: warning: m". The record id is not
// printed here, though many messages name it themselves.
std::string BookCheck::Format(const Finding& finding) {
    return finding.where + ": " + (finding.severity == Severity::Warning ? "warning: " : "note: ") + finding.message;
}
