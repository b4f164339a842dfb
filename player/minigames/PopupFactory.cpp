/*
 * Maps a kind's name to a function that adds the matching popup behaviour to an entity, using one
 * constant table for both listing and building.
 */
#include "player/minigames/PopupFactory.h"

#include <array>

#include "engine/core/Entity.h"
#include "player/minigames/CustomPopup.h"
#include "player/minigames/JigsawPopup.h"
#include "player/minigames/MatchGamePopup.h"
#include "player/minigames/MazePopup.h"
#include "player/minigames/PipePopup.h"

namespace ViziVuzuza::Popups {

namespace {

// Gives each popup type the same Maker signature, so its address fits in the table.
template <class T>
BasePopup* Add(engine::Entity& entity) {
    return entity.AddBehaviour<T>();
}

constexpr std::array kinds{
    PopupFactory::Kind{"custom", &Add<CustomPopup>},
    PopupFactory::Kind{"jigsaw", &Add<JigsawPopup>},
    PopupFactory::Kind{"pipe", &Add<PipePopup>},
    PopupFactory::Kind{"match_game", &Add<MatchGamePopup>},
    PopupFactory::Kind{"maze", &Add<MazePopup>},
};

}  // namespace

std::span<const PopupFactory::Kind> PopupFactory::Kinds() { return kinds; }

BasePopup* PopupFactory::Build(engine::Entity& entity, std::string_view kind) {
    // The name must match exactly, including case; a null maker ends in null, as an unknown name
    // does.
    for (const Kind& k : kinds)
        if (k.name == kind) return k.make ? k.make(entity) : nullptr;
    return nullptr;
}

}  // namespace ViziVuzuza::Popups
