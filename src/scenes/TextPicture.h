#pragma once
// Pictures of a line of text, registered as sprites: the level start
// screen's title, reward and task, and the cop dialog's two messages.
#include <string>

#include "engine/core/Math.h"

struct TextPictureStyle {
    int pixelSize = 48;
    // 0 x 0: the picture is as large as the text; otherwise the text is
    // centred on a picture this large, filled with `background` (and drawn
    // smaller where it would not fit).
    int width = 0, height = 0;
    Color background{0, 0, 0, 0};
};

// Registers sprite `name`. Without the font the sprite stays unregistered and
// images that name it show their plain colour.
void RegisterTextSprite(const std::string& name, const std::string& text, Color ink, const TextPictureStyle& style = {});
