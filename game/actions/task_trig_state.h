#pragma once
// State of a task station as seen by the local player.

enum class TaskTrigState {
    InActive = 0,   ///< not offered; cannot be used
    InVisible = 1,  ///< offered; usable (white outline)
    Visible = 2,    ///< offered and the local player stands in it (yellow outline)
    Finish = 3,     ///< done by the local player
};
