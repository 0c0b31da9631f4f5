/*
 * Builds a WorkshopDefs from JSON by starting with a default-built struct and overwriting the
 * fields the document supplies. FromJson does all the reading: it walks the sections in turn, and
 * its own checks report through the same JsonReader as the field reads. Parse and Load both hand
 * it to DefsFile, so text and files are read by the same rules. Checks that involve several
 * values, such as a slider's two ends or the length of a list, run here, after or before the
 * values are taken over.
 */
#include "content/WorkshopDefs.h"

#include <utility>

#include "content/DefsFile.h"

namespace {
// Fits easily in int32_t, the type in which the prices are stored.
constexpr long long kMaxPrice = 10'000'000;

// Fills the view in place and leaves it untouched when the value is not an object. Both points are
// bounded to 50 units either way on each axis.
void ReadView(JsonReader& r, const Json& o, const std::string& path, WorkshopView& v) {
    if (!r.IsObject(o, path)) return;
    r.Vec3(o, path, "position", v.position, -50, 50);
    r.Vec3(o, path, "lookAt", v.lookAt, -50, 50);
    r.Bool(o, path, "still", v.still, false);
}

WorkshopDefs FromJson(const Json& doc, const std::string& fileName, std::vector<std::string> errors) {
    WorkshopDefs d;
    // The errors handed in are moved into the result before the reader is set up on that list, so
    // they are kept beside the ones found below.
    d.errors = std::move(errors);
    JsonReader r(fileName, d.errors);
    // Prices are never negative: a negative one would pay the player.
    auto price = [&](const Json& o, const std::string& path, const char* key, int32_t& out) {
        r.Int32(o, path, key, out, 0, kMaxPrice);
    };
    if (const Json* p = r.Object(doc, "", "prices")) {
        if (const Json* o = r.Object(*p, "prices", "paint")) {
            price(*o, "prices.paint", "body", d.paint.body);
            price(*o, "prices.paint", "hood", d.paint.hood);
            price(*o, "prices.paint", "roof", d.paint.roof);
            price(*o, "prices.paint", "rim", d.paint.rim);
            price(*o, "prices.paint", "caliper", d.paint.caliper);
        }
        if (const Json* o = r.Object(*p, "prices", "metallic")) {
            price(*o, "prices.metallic", "body", d.metal.body);
            price(*o, "prices.metallic", "hood", d.metal.hood);
            price(*o, "prices.metallic", "roof", d.metal.roof);
        }
        if (const Json* o = r.Object(*p, "prices", "vinyl")) {
            price(*o, "prices.vinyl", "plain", d.vinyl.plain);
            price(*o, "prices.vinyl", "colorful", d.vinyl.colorful);
            price(*o, "prices.vinyl", "camouflage", d.vinyl.camouflage);
        }
        price(*p, "prices", "underglow", d.underglow);
        price(*p, "prices", "tint", d.tint);
        price(*p, "prices", "wheels", d.wheels);
        price(*p, "prices", "stance", d.stance);
    }
    if (const Json* decals = r.Object(doc, "", "decals", false))
        if (const Json* m = r.Object(*decals, "decals", "mirroredOnLeft", false)) {
            const std::pair<const char*, std::vector<bool>*> lists[] = {{"plain", &d.mirroredOnLeft.plain},
                                                                         {"colorful", &d.mirroredOnLeft.colorful},
                                                                         {"camouflage", &d.mirroredOnLeft.camouflage}};
            for (auto [key, out] : lists) {
                const std::string path = std::string("decals.mirroredOnLeft.") + key;
                const Json* a = r.Array(*m, "decals.mirroredOnLeft", key, false);
                if (!a) continue;
                // A picture's number is its place in the list, so a list of another length cannot
                // be matched to the pictures. It is refused whole and the default, mirrored for
                // each picture, stays.
                if (a->size() != static_cast<size_t>(WorkshopDefs::kDecalPictures)) {
                    r.Fail(path, "needs " + std::to_string(WorkshopDefs::kDecalPictures) + " flags, one a picture");
                    continue;
                }
                std::vector<bool> flags;
                // Entries that are not booleans are skipped, which leaves the copy shorter than
                // the source: true, 1, false yields two flags out of three. The size comparison
                // below then refuses the list with a single error, before the defaults are
                // replaced.
                for (const Json& f : *a)
                    if (f.is_boolean()) flags.push_back(f.get<bool>());
                if (flags.size() != a->size()) {
                    r.Fail(path, "each flag must be true or false");
                    continue;
                }
                *out = std::move(flags);
            }
        }
    if (const Json* c = r.Object(doc, "", "colours", false)) {
        r.Colour(*c, "colours", "vinylStart", d.vinylStart, false);
        r.Colour(*c, "colours", "underglowStart", d.underglowStart, false);
    }
    if (const Json* s = r.Object(doc, "", "stance", false)) {
        r.Float(*s, "stance", "camberMin", d.camberMin, -30, 30, false);
        r.Float(*s, "stance", "camberMax", d.camberMax, -30, 30, false);
        r.Float(*s, "stance", "suspensionMin", d.suspensionMin, 0, 1, false);
        r.Float(*s, "stance", "suspensionMax", d.suspensionMax, 0, 1, false);
        // A default-built copy supplies the fallback ranges. The ends are compared after both were
        // read, because a file may give just one: camberMin 8 is within -30 to 30 but not below
        // the default maximum of 6, so both ends go back to -12 and 6.
        const WorkshopDefs planned;
        if (d.camberMin >= d.camberMax) {
            r.Fail("stance.camberMin", "must be below camberMax");
            d.camberMin = planned.camberMin, d.camberMax = planned.camberMax;
        }
        // Equal ends are refused as well, since they leave the slider no range. Both ends are
        // reset together, so a default is not paired with a value from the file.
        if (d.suspensionMin >= d.suspensionMax) {
            r.Fail("stance.suspensionMin", "must be below suspensionMax");
            d.suspensionMin = planned.suspensionMin, d.suspensionMax = planned.suspensionMax;
        }
    }
    if (const Json* v = r.Object(doc, "", "views", false)) {
        if (const Json* paint = r.Array(*v, "views", "paint", false)) {
            // The count is checked before indexing, as both the array and paintViews are read at 0
            // to 4. With another count all five views keep their defaults.
            if (paint->size() != 5) r.Fail("views.paint", "needs 5 views (body, hood, roof, rims, calipers)");
            else
                for (size_t i = 0; i < 5; ++i) ReadView(r, (*paint)[i], JsonReader::Index("views.paint", i), d.paintViews[i]);
        }
        // Fetched with Member, not Object, because ReadView makes the object check itself.
        if (const Json* o = r.Member(*v, "views", "glass", false)) ReadView(r, *o, "views.glass", d.glassView);
        if (const Json* o = r.Member(*v, "views", "vinyl", false)) ReadView(r, *o, "views.vinyl", d.vinylView);
        if (const Json* o = r.Member(*v, "views", "underglow", false)) ReadView(r, *o, "views.underglow", d.underglowView);
    }
    return d;
}
}  // namespace

bool WorkshopDefs::MirroredOnLeft(int style, int index) const {
    const std::vector<bool>& flags = mirroredOnLeft.Of(style);
    // The range tests come first and short-circuit, so the subscript is reached only with a valid
    // number. A style other than 0 or 1 reads the camouflage list.
    return index < 0 || index >= static_cast<int>(flags.size()) || flags[static_cast<size_t>(index)];
}

WorkshopDefs WorkshopDefs::Parse(const std::string& json, const std::string& fileName) {
    return DefsFile::Parse<WorkshopDefs>(json, fileName, FromJson);
}
WorkshopDefs WorkshopDefs::Load(const std::string& path) { return DefsFile::Load<WorkshopDefs>(path, FromJson); }
const WorkshopDefs& WorkshopDefs::Instance() { return DefsFile::RunWide<WorkshopDefs>::Get("workshops.json"); }
void WorkshopDefs::ReloadForTesting(const std::string& path) { DefsFile::RunWide<WorkshopDefs>::Reload(path, "workshops.json"); }
