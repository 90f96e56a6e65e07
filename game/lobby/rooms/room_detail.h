#pragma once

#include <string>

/// A room seen in a room-list report: its name and match ID ("Passward").
struct RoomDetail {
    std::string name;
    std::string password;
};
