#pragma once
// Pictures from files (PNG, JPEG, ...) through stb_image, for icons and
// sprites that ship as files. A file that is missing or not a picture is an
// error naming the file, never a crash.
#include <memory>
#include <string>

#include "engine/render/Render.h"

std::shared_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error);
