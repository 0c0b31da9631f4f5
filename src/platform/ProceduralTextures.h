#pragma once
// Textures drawn in code: vinyl decals in three styles, the metallic finishes,
// rim faces with their normal maps, the plain body texture and map surfaces.
// Each is made once per process and shared (the cars' material instances
// point at the same pictures), so rebuilding a scene costs nothing.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Render.h"

namespace ProceduralTextures {

enum class DecalStyle { Plain, Colorful, Camouflage };

constexpr int kDecalsPerStyle = 10;
constexpr int kMetallicCount = 10;
constexpr int kRimCount = 4;

// Decal `index` of a style (0..kDecalsPerStyle-1; others wrap, with a logged
// warning). Plain decals are white shapes on transparent, so the vinyl colour
// tints them; colourful ones carry their own colours; camouflage covers all.
// Each is drawn as the car's right door shows it, the front at u = 1.
// `mirroredOnLeft`: the left door shows it mirrored, so it runs from the
// front there too (stripes, flames); off for lettering, which repeats
// mirrored and so reads left to right on both doors.
std::shared_ptr<Texture> Decal(DecalStyle style, int index, bool mirroredOnLeft = true);
std::vector<std::shared_ptr<Texture>> Decals(DecalStyle style);

// Metallic finish `index` (0..kMetallicCount-1): brushed steel, chrome,
// carbon fibre, flake, hammered, diamond plate, anodised hex, titanium swirl,
// gold leaf, damascus. Light pictures, tinted by the metallic base colour.
std::shared_ptr<Texture> Metallic(int index);
std::vector<std::shared_ptr<Texture>> MetallicSet();

// Rim faces (the wheel mesh's rim sub-mesh) and matching normal maps.
std::shared_ptr<Texture> Rim(int index);
std::shared_ptr<Texture> RimNormalMap(int index);

// A tangent-space normal map from a height field in 0..1 (row 0 at the top).
std::shared_ptr<Texture> NormalMapFromHeight(const std::vector<float>& height, int width, int heightPx,
                                            float strength, const std::string& name);
// Normal maps of surface kinds: 0 fine bumps, 1 brushed grooves, 2 tread blocks.
std::shared_ptr<Texture> SurfaceNormalMap(int kind);

std::shared_ptr<Texture> BodyPlain();  // the car's plain body texture
std::shared_ptr<Texture> Asphalt();         // a road strip's width, with a dashed centre line
std::shared_ptr<Texture> AsphaltSurface();  // the same grain with no line, to tile over any area
std::shared_ptr<Texture> Grass();
std::shared_ptr<Texture> Checker(Color a, Color b, int cells);
std::shared_ptr<Texture> GlowSpot();   // soft round light pool (underglow)
// Scraped paint round a hit: bright scratches to the bare metal, mostly
// along u, over dull scuffs; clear outside a disc, so it fades into the paint.
std::shared_ptr<Texture> Scratches();
// Lit lamp lenses, over a lens's box: a bright core in a darker bezel.
std::shared_ptr<Texture> HeadlampLens();
std::shared_ptr<Texture> TaillampLens();
// The lamps' halos side by side: a headlamp's warm white in u 0..0.5, a
// tail lamp's red in 0.5..1; each fades to nothing at its half's edges.
std::shared_ptr<Texture> LampHalos();
std::shared_ptr<Texture> Arrows();     // scrolling arrow strip

// Fills a texture from a function of (u, v) in 0..1, v up; for new pictures.
std::shared_ptr<Texture> Generate(const std::string& name, int size, const std::function<Color(float, float)>& fn);

}  // namespace ProceduralTextures
