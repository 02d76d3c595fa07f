// reset_save.cpp - the save state of a new game.
#include "save/reset_save.h"

#include "save/savepoint.h"

void ResetSaveState() {
    SaveOn = 1;
    GameLoaded = 0;
    SavepointPosition = -1;  // a save takes the state at the save until the first savepoint
}
