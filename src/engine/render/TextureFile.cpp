/*
 * Reads a whole file, decodes it in memory and copies the pixels into a new Texture; a failed read
 * or decode returns null and fills error when one is given.
 */
#include "engine/render/TextureFile.h"

#include <stb_image.h>

#include <cstring>

#include "engine/core/FileUtil.h"

std::shared_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error) {
    std::string bytes;
    std::string why;
    if (!FileUtil::ReadFile(path, bytes, &why, 64u << 20)) {
        if (error) *error = why;
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes px RGBA whatever the file holds; n reports the file's own count.
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) {
        if (error) *error = path + ": not a picture (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
    t->name = path.substr(path.find_last_of('/') + 1);
    t->width = w;
    t->height = h;
    t->pixels.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return t;
}
