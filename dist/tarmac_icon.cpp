// Writes the game's icon as a PNG of the given size: tarmac_icon SIZE FILE.
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>

#include "platform/GameIcon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarmac_icon SIZE FILE.png\n");
        return 2;
    }
    int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "tarmac_icon: size %s is outside 16 to 1024\n", argv[1]);
        return 2;
    }
    auto pixels = DrawGameIcon(size);
    if (!stbi_write_png(argv[2], size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "tarmac_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
