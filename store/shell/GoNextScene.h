#pragma once

#include "engine/core/Behaviour.h"

// Moves the app on to the level after the active one in its start-up order: what a splash or a
// control bound to it does when it is done.
class GoNextScene : public engine::Behaviour {
public:
    // Logs "GoNextScene" and loads the next level. With no next level it logs an error naming the
    // active level and stays.
    void SwitchScene();
    // The same without an object to call it on; false when there is no next level.
    static bool LoadNext();
};
