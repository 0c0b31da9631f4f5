#pragma once
// Pictures of a line of text, registered as sprites: the level start
// screen's title, reward and task, the cop dialog's two messages, and the
// game's name on the main menu.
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

// The game's name as a title: bold letters leant forward, with a rim and a
// drop shadow, their ink running from top to bottom, standing on a strip of
// road with a dashed centre line as wide as the word.
struct TitlePictureStyle {
    int pixelSize = 150;
    float slant = 0.2f;  // x moved per pixel of height
    Color inkTop{1, 1, 1, 1}, inkBottom{1, 0.82f, 0.45f, 1};
    Color rim{0.08f, 0.08f, 0.1f, 1};
    Color shadow{0, 0, 0, 0.45f};
    Color road{0.95f, 0.55f, 0.12f, 1}, line{1, 1, 1, 0.95f};
};
void RegisterTitleSprite(const std::string& name, const std::string& text, const TitlePictureStyle& style = {});
