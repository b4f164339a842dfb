/*
 * Turns the type name of a record into a newly allocated action object. A constant table pairs
 * names with function pointers, each pointing to one instantiation of Make; Create scans that
 * table and calls the maker it finds, while Kinds shows the same rows to callers. Nothing is
 * registered at run time, so no set-up call has to come first. The object returned is merely
 * default-constructed: handing it its record through Initialize is left to the caller.
 */
#include "player/actions/ActionFactory.h"

#include <array>

#include "player/actions/AnimateAction.h"
#include "player/actions/AudioAction.h"
#include "player/actions/CameraAction.h"
#include "player/actions/CameraZoneAction.h"
#include "player/actions/ChangeLocaleAction.h"
#include "player/actions/ChangeSceneAction.h"
#include "player/actions/CheckDirectionAction.h"
#include "player/actions/ColoringAction.h"
#include "player/actions/ComponentAction.h"
#include "player/actions/ComponentInAction.h"
#include "player/actions/ComponentOutAction.h"
#include "player/actions/ConditionAction.h"
#include "player/actions/CounterAction.h"
#include "player/actions/CustomCompleteAction.h"
#include "player/actions/DispatcherAction.h"
#include "player/actions/DragAction.h"
#include "player/actions/DragPathAction.h"
#include "player/actions/GlowAction.h"
#include "player/actions/GroupAction.h"
#include "player/actions/HideShowAction.h"
#include "player/actions/HintAction.h"
#include "player/actions/InfluenceAction.h"
#include "player/actions/InstantiateAction.h"
#include "player/actions/InstantiateGroupAction.h"
#include "player/actions/KaraokeAction.h"
#include "player/actions/MazeOnCollisionAction.h"
#include "player/actions/MazeOnCompleteAction.h"
#include "player/actions/MazeOnSolveAction.h"
#include "player/actions/MazeToggleCollisionAction.h"
#include "player/actions/MessageReceiverAction.h"
#include "player/actions/MoveByPathAction.h"
#include "player/actions/OpenURL.h"
#include "player/actions/ParticlesAction.h"
#include "player/actions/PopupAction.h"
#include "player/actions/PopupCompleteAction.h"
#include "player/actions/RandomAction.h"
#include "player/actions/ResetSceneAction.h"
#include "player/actions/ScenarioAction.h"
#include "player/actions/SceneAction.h"
#include "player/actions/ScreenshotAction.h"
#include "player/actions/SendMessageAction.h"
#include "player/actions/SenderAction.h"
#include "player/actions/ScreenTapAction.h"
#include "player/actions/SequenceAction.h"
#include "player/actions/SetBrushAction.h"
#include "player/actions/SetColorAction.h"
#include "player/actions/SetParentAction.h"
#include "player/actions/SwipeAction.h"
#include "player/actions/TapAction.h"
#include "player/actions/TimelineAction.h"
#include "player/actions/TimelineControlsAction.h"
#include "player/actions/TimerAction.h"
#include "player/actions/TransformAction.h"
#include "player/actions/TriggerAction.h"
#include "player/actions/TunnelAction.h"
#include "player/actions/UITextStateAction.h"
#include "player/actions/VideoAction.h"
#include "player/actions/VolumeAction.h"

namespace ViziVuzuza::Actions {

namespace {

// Each instantiation is an ordinary function without captures, so its address fits the Maker
// pointer. Returning the base pointer gives the makers one common signature although the objects
// differ. T therefore needs a default constructor and must derive publicly from BaseAction,
// otherwise its row does not compile.
template <class T>
std::unique_ptr<BaseAction> Make() {
    return std::make_unique<T>();
}

// The strings are what records contain, and they need not follow the class names: "Move" makes a
// MoveByPathAction, "ToolTip" a HintAction, "TapTween" a TapAction and "Url" an OpenURL. Renaming
// a class must leave its string alone, or records using it would no longer be matched. The array
// takes its size from the rows, so a new kind needs its include and one row here. Row order
// matters only for duplicates: the search stops at the first match, so a second row with the same
// name would never be reached.
constexpr std::array kinds{
    ActionFactory::Kind{"Animate", &Make<AnimateAction>},
    ActionFactory::Kind{"Audio", &Make<AudioAction>},
    ActionFactory::Kind{"Camera", &Make<CameraAction>},
    ActionFactory::Kind{"CameraZone", &Make<CameraZoneAction>},
    ActionFactory::Kind{"ChangeLanguage", &Make<ChangeLocaleAction>},
    ActionFactory::Kind{"ChangeScene", &Make<ChangeSceneAction>},
    ActionFactory::Kind{"CheckDirection", &Make<CheckDirectionAction>},
    ActionFactory::Kind{"Coloring", &Make<ColoringAction>},
    ActionFactory::Kind{"Component", &Make<ComponentAction>},
    ActionFactory::Kind{"ComponentIn", &Make<ComponentInAction>},
    ActionFactory::Kind{"ComponentOut", &Make<ComponentOutAction>},
    ActionFactory::Kind{"Condition", &Make<ConditionAction>},
    ActionFactory::Kind{"Counter", &Make<CounterAction>},
    ActionFactory::Kind{"CustomComplete", &Make<CustomCompleteAction>},
    ActionFactory::Kind{"Dispatcher", &Make<DispatcherAction>},
    ActionFactory::Kind{"Drag", &Make<DragAction>},
    ActionFactory::Kind{"DragPath", &Make<DragPathAction>},
    ActionFactory::Kind{"Glow", &Make<GlowAction>},
    ActionFactory::Kind{"Group", &Make<GroupAction>},
    ActionFactory::Kind{"HideShow", &Make<HideShowAction>},
    ActionFactory::Kind{"Influence", &Make<InfluenceAction>},
    ActionFactory::Kind{"Instantiate", &Make<InstantiateAction>},
    ActionFactory::Kind{"InstantiateGroup", &Make<InstantiateGroupAction>},
    ActionFactory::Kind{"Karaoke", &Make<KaraokeAction>},
    ActionFactory::Kind{"MazeOnCollision", &Make<MazeOnCollisionAction>},
    ActionFactory::Kind{"MazeOnComplete", &Make<MazeOnCompleteAction>},
    ActionFactory::Kind{"MazeOnSolve", &Make<MazeOnSolveAction>},
    ActionFactory::Kind{"MazeToggleCollision", &Make<MazeToggleCollisionAction>},
    ActionFactory::Kind{"Move", &Make<MoveByPathAction>},
    ActionFactory::Kind{"Particle", &Make<ParticlesAction>},
    ActionFactory::Kind{"Popup", &Make<PopupAction>},
    ActionFactory::Kind{"PopupComplete", &Make<PopupCompleteAction>},
    ActionFactory::Kind{"Random", &Make<RandomAction>},
    ActionFactory::Kind{"ReceiverMessage", &Make<MessageReceiverAction>},
    ActionFactory::Kind{"ResetScene", &Make<ResetSceneAction>},
    ActionFactory::Kind{"Scenario", &Make<ScenarioAction>},
    ActionFactory::Kind{"SceneAction", &Make<SceneAction>},
    ActionFactory::Kind{"ScreenTap", &Make<ScreenTapAction>},
    ActionFactory::Kind{"Sender", &Make<SenderAction>},
    ActionFactory::Kind{"SendMessage", &Make<SendMessageAction>},
    ActionFactory::Kind{"Sequence", &Make<SequenceAction>},
    ActionFactory::Kind{"SetBrush", &Make<SetBrushAction>},
    ActionFactory::Kind{"SetColor", &Make<SetColorAction>},
    ActionFactory::Kind{"SetParent", &Make<SetParentAction>},
    ActionFactory::Kind{"Swipe", &Make<SwipeAction>},
    ActionFactory::Kind{"TakeScreenShot", &Make<ScreenshotAction>},
    ActionFactory::Kind{"TapTween", &Make<TapAction>},
    ActionFactory::Kind{"TimeLine", &Make<TimelineAction>},
    ActionFactory::Kind{"TimeLinePlayer", &Make<TimelineControlsAction>},
    ActionFactory::Kind{"Timer", &Make<TimerAction>},
    ActionFactory::Kind{"ToolTip", &Make<HintAction>},
    ActionFactory::Kind{"Transform", &Make<TransformAction>},
    ActionFactory::Kind{"Trigger", &Make<TriggerAction>},
    ActionFactory::Kind{"Tunnel", &Make<TunnelAction>},
    ActionFactory::Kind{"UITextState", &Make<UITextStateAction>},
    ActionFactory::Kind{"Url", &Make<OpenURL>},
    ActionFactory::Kind{"Video", &Make<VideoAction>},
    ActionFactory::Kind{"Volume", &Make<VolumeAction>},
};

}  // namespace

// The span views the table itself, not a copy. The table has static storage and its names are
// string literals, so both the span and the names in it stay valid for the whole run.
std::span<const ActionFactory::Kind> ActionFactory::Kinds() { return kinds; }

// Ownership of the new action passes to the caller, who must be ready for null. Case counts:
// "Audio" gives an AudioAction, "audio" gives null, and so does an empty name, since no row has
// one.
std::unique_ptr<BaseAction> ActionFactory::Create(std::string_view type) {
    // A matching row ends the search even when its maker is null; testing the pointer first avoids
    // calling through it.
    for (const Kind& kind : kinds)
        if (kind.type == type) return kind.make ? kind.make() : nullptr;
    return nullptr;
}

}  // namespace ViziVuzuza::Actions
