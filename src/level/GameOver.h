#pragma once
// One game-over reason: the picture and the text the lost dialog shows.
#include <string>

class GameOver {
public:
    std::string Icon;  // sprite name
    std::string Reason;
};
