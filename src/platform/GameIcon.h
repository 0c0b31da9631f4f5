#pragma once
// The game's icon, drawn in code: a road running to a setting sun on a dark
// rounded square. The window icon and the installed PNG icons come from
// here; dist/tarmac.svg draws the same shapes.
#include <cstdint>
#include <vector>

// RGBA pixels, rows from the top, size x size.
std::vector<uint8_t> DrawGameIcon(int size);
