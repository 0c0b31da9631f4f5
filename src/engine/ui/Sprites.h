#pragma once
// Named sprites for Image::sprite. Scene builders register their pictures by
// name; a few shapes every screen uses are built in: "Rounded" (a rounded
// rectangle for panels and buttons, drawn nine-sliced), "Circle" and "Ring".
#include <memory>
#include <string>

class Texture;

class Sprites {
public:
    struct Entry {
        std::shared_ptr<Texture> texture;
        float border = 0;  // texture pixels kept unscaled at each edge when sliced
    };
    static void Register(const std::string& name, std::shared_ptr<Texture> texture, float border = 0);
    // nullptr for an unknown name (logged once per name).
    static const Entry* Find(const std::string& name);
    // Whether `name` is registered, without the warning of Find.
    static bool Has(const std::string& name);
    static void Clear();  // back to the built-ins only
};
