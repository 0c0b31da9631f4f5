/*
 * Turns the JSON car list into CarDef records and gathers a message for each rule an entry breaks.
 * For each entry FromJson runs ReadCar, ReadBody and CheckLook in that order, because the last one
 * builds the car's model from what the first two stored. The three write to separate error lists,
 * so a fault in the body shape or the look does not count against the car's main data. Most groups
 * of values are filled in a local copy and moved into the car only once they pass. The CarDef
 * methods then derive the vehicle design, model parameters and material names from the stored
 * fields.
 */
#include "content/CarCatalog.h"

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>

#include "content/DefsFile.h"
#include "content/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "platform/ProceduralTextures.h"

namespace {

// Prices are stored as int32_t, so this limit refuses a number that would not fit before it is
// narrowed.
constexpr long long kMaxPrice = std::numeric_limits<int32_t>::max();

// One list of whole numbers (or numbers) with at least `count` entries, each
// within lo..hi; `exact` wants exactly `count`.
template <class T>
bool ReadList(JsonReader& r, const Json& o, const std::string& p, const char* key, std::vector<T>& out, size_t count,
              bool exact, double lo, double hi) {
    const Json* list = r.Array(o, p, key);
    if (!list) return false;
    const std::string lp = JsonReader::Join(p, key);
    // With a count of 8, a list of 9 passes when `exact` is false and a list of 7 fails; with
    // `exact` and a count of 4, both 3 and 5 fail.
    if (exact ? list->size() != count : list->size() < count) {
        r.Fail(lp, std::string(exact ? "needs exactly " : "needs at least ") + std::to_string(count) + " entries, found " +
                       std::to_string(list->size()));
        return false;
    }
    std::vector<T> v;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const bool whole = std::is_integral_v<T>;
        // For whole-number lists an entry written as 2.0 is refused too, since the JSON library
        // stores it as a floating-point value.
        if (whole ? !e.is_number_integer() : !e.is_number()) {
            r.Fail(JsonReader::Index(lp, i), whole ? "must be a whole number" : "must be a number");
            return false;
        }
        const double d = e.get<double>();
        // Written as a negated range test so that a value which compares false with everything,
        // such as NaN, also fails.
        if (!(d >= lo && d <= hi)) {
            r.Fail(JsonReader::Index(lp, i), "must be between " + std::to_string(static_cast<long long>(lo)) + " and " +
                                                 std::to_string(static_cast<long long>(hi)) + ", found " + e.dump());
            return false;
        }
        v.push_back(static_cast<T>(d));
    }
    // Replaced only after every entry has passed; each earlier return leaves the caller's list as
    // it was.
    out = std::move(v);
    return true;
}

// The look lists: read into a reader of their own, so a bad list marks the
// car as defective instead of leaving it out.
void ReadLook(JsonReader& r, const Json& o, const std::string& p, CarDef& car) {
    const Json* look = r.Object(o, p, "look");
    if (!look) return;
    const std::string lp = p + ".look";
    namespace PT = ProceduralTextures;
    // Starts with the built-in lists. The results of ReadList can be ignored below because
    // CheckLook sees any failure in the reader's errors and resets the whole look.
    CarLookSets sets;
    if (const Json* d = r.Object(*look, lp, "decals")) {
        const std::string dp = lp + ".decals";
        // Picture numbers count from zero, hence the upper bound of one less than the number of
        // pictures. Longer lists than kDecals are accepted.
        ReadList(r, *d, dp, "simple", sets.simpleDecals, CarLookSets::kDecals, false, 0, PT::kDecalsPerStyle - 1);
        ReadList(r, *d, dp, "colorful", sets.colorfulDecals, CarLookSets::kDecals, false, 0, PT::kDecalsPerStyle - 1);
        ReadList(r, *d, dp, "camouflage", sets.camouflageDecals, CarLookSets::kDecals, false, 0,
                 PT::kDecalsPerStyle - 1);
    }
    ReadList(r, *look, lp, "metallics", sets.metallics, CarLookSets::kMetallics, false, 0, PT::kMetallicCount - 1);
    // Exactly four entries, and their order matters: CheckLook takes the first as the delivered
    // rim.
    ReadList(r, *look, lp, "wheelModels", sets.wheelModels, CarLookSets::kWheelModels, true, 0, PT::kRimCount - 1);
    ReadList(r, *look, lp, "wheelSizes", sets.wheelSizes, CarLookSets::kWheelSizes, true, 0.3, 0.85);
    car.look = std::move(sets);
}

void ReadCar(JsonReader& r, const Json& o, const std::string& p, CarDef& car) {
    if (!r.IsObject(o, p)) return;
    r.Int(o, p, "index", car.index, 0, CarCatalog::kCarCount - 1);
    r.String(o, p, "name", car.name, true, true);
    r.String(o, p, "type", car.type, true, true);
    r.Int(o, p, "speed", car.speed, 0, 100);
    r.Int(o, p, "handling", car.handling, 0, 100);
    r.Int(o, p, "acceleration", car.acceleration, 0, 100);
    if (const Json* u = r.Object(o, p, "unlock")) {
        const std::string up = p + ".unlock";
        // The mark is the number of errors so far, so CleanSince(mark) tells whether this block
        // alone added any.
        const size_t mark = r.Mark();
        r.Bool(*u, up, "owned", car.unlock.owned);
        r.Int32(*u, up, "coins", car.unlock.coins, 0, kMaxPrice);
        r.Int32(*u, up, "gems", car.unlock.gems, 0, kMaxPrice);
        r.Int32(*u, up, "videos", car.unlock.videos, 0, 100);
        // Tested only when all four values read cleanly, so a mistyped price is not reported a
        // second time as a missing one. Coins 0, gems 0 and videos 5 pass; all three at 0 fail
        // unless the car is owned.
        if (r.CleanSince(mark) && !car.unlock.owned && car.unlock.coins == 0 && car.unlock.gems == 0 && car.unlock.videos == 0)
            r.Fail(up, "a car that is not owned needs a price in coins, gems or videos");
    }
    r.Int32(o, p, "upgradeBasePrice", car.upgradeBasePrice, 1, kMaxPrice);
    if (const Json* g = r.Object(o, p, "upgradeGains")) {
        const std::string gp = p + ".upgradeGains";
        // Filled aside so that car.gains keeps its defaults unless every field is in range and
        // Validate accepts the combination.
        UpgradeGains gains;
        const size_t mark = r.Mark();
        // Pairs each JSON key with a pointer to its member and its upper limit, so one loop reads
        // them all. A new gain needs a row here to be read.
        const struct {
            const char* key;
            float UpgradeGains::*field;
            double hi;
        } fields[] = {{"engineTorque", &UpgradeGains::engineTorque, 0.1},
                      {"turboTorque", &UpgradeGains::turboTorque, 0.1},
                      {"tireGrip", &UpgradeGains::tireGrip, 0.1},
                      {"shiftTime", &UpgradeGains::shiftTime, 0.09},
                      {"ratioSpread", &UpgradeGains::ratioSpread, 0.05},
                      {"suspensionStiffness", &UpgradeGains::suspensionStiffness, 0.1},
                      {"suspensionRoll", &UpgradeGains::suspensionRoll, 0.09},
                      {"nitroTorque", &UpgradeGains::nitroTorque, 0.2},
                      {"nitroSeconds", &UpgradeGains::nitroSeconds, 30},
                      {"nitroRecharge", &UpgradeGains::nitroRecharge, 600}};
        for (const auto& f : fields) r.Float(*g, gp, f.key, gains.*f.field, 0, f.hi);
        if (r.CleanSince(mark)) {
            // Validate answers with an empty string or "field: reason". The part before the colon
            // extends the error path, and the +2 skips the colon and the space after it.
            if (std::string bad = gains.Validate(); !bad.empty())
                r.Fail(gp + "." + bad.substr(0, bad.find(':')), bad.substr(bad.find(':') + 2));
            else
                car.gains = gains;
        }
    }
    const Json* m = r.Object(o, p, "model");
    if (!m) return;
    const std::string mp = p + ".model";
    r.Vec3(*m, mp, "bodySize", car.bodySize, 0.1, 20);
    r.Colour(*m, mp, "color", car.color);
    r.Float(*m, mp, "mass", car.mass, 100, 20000);
    r.Float(*m, mp, "wheelRadius", car.wheelRadius, 0.1, 2);
    r.Float(*m, mp, "wheelBase", car.wheelBase, 0.5, 10);
    r.Float(*m, mp, "track", car.track, 0.5, 5);
    // 1 is the position of "Rear" in the list below, the same as CarDef's default. The order of
    // the names must match the mapping to DriveType.
    int drive = 1;
    if (r.Choice(*m, mp, "drive", {"Front", "Rear", "All"}, drive))
        car.drive = drive == 0 ? DriveType::Front : drive == 1 ? DriveType::Rear : DriveType::All;
    // The look: optional, the defaults make a plain coupe.
    r.Float(*m, mp, "cabinLength", car.cabinLength, 0.2, 0.8, false);
    r.Float(*m, mp, "cabinOffset", car.cabinOffset, -0.3, 0.3, false);
    r.Float(*m, mp, "cabinHeight", car.cabinHeight, 0.1, 1.5, false);
    // Each value can be in range while the pair is not: length 0.8 with offset 0.3 gives 0.4 + 0.3
    // = 0.7 and fails, while the defaults give 0.225 + 0.08 = 0.305.
    if (car.cabinLength * 0.5f + std::fabs(car.cabinOffset) > 0.5f)
        r.Fail(mp + ".cabinOffset",
               "the cabin runs past the end of the body (cabinLength / 2 + |cabinOffset| must not be above 0.5)");
    r.Bool(*m, mp, "spoiler", car.spoiler, false);
    r.Bool(*m, mp, "bed", car.bed, false);
    r.Colour(*m, mp, "rimColor", car.rimColor, false);
    r.Colour(*m, mp, "caliperColor", car.caliperColor, false);
}

// A line along the body: [[along, value], ...], along 0 (tail) .. 1 (nose).
void ReadLine(JsonReader& r, const Json& o, const std::string& p, const char* key, std::vector<Vector2>& out, double lo,
              double hi) {
    const Json* list = r.Array(o, p, key);
    if (!list) return;
    const std::string lp = JsonReader::Join(p, key);
    std::vector<Vector2> pts;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        // The size is tested before the elements are touched, as indexing past the end of a
        // constant JSON array is not allowed.
        if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number()) {
            r.Fail(JsonReader::Index(lp, i), "must be [along, value], two numbers");
            return;
        }
        const double t = e[0].get<double>(), v = e[1].get<double>();
        if (!(t >= 0 && t <= 1)) {
            r.Fail(JsonReader::Index(lp, i), "along must be between 0 (tail) and 1 (nose), found " + e[0].dump());
            return;
        }
        if (!(v >= lo && v <= hi)) {
            // to_string prints six decimals; cutting to four characters turns 0.300000 into 0.30.
            r.Fail(JsonReader::Index(lp, i), "value must be between " + std::to_string(lo).substr(0, 4) + " and " +
                                                 std::to_string(hi).substr(0, 4) + ", found " + e[1].dump());
            return;
        }
        pts.push_back({static_cast<float>(t), static_cast<float>(v)});
    }
    // One bad point drops the whole line, so a half-read outline never reaches the design.
    out = std::move(pts);
}

// The body's shape ("model.body", optional): read into a reader of its own,
// so a bad shape is named and the car keeps the box body instead of being
// left out.
void ReadBody(JsonReader& r, const Json& o, const std::string& p, CarDef& car) {
    if (!o.is_object()) return;
    const Json* m = o.contains("model") && o["model"].is_object() ? &o["model"] : nullptr;
    // A car without a body is no error: it keeps the default design.
    if (!m || !m->contains("body")) return;
    const std::string mp = p + ".model";
    const Json* b = r.Object(*m, mp, "body");
    if (!b) return;
    const std::string bp = mp + ".body";
    const size_t mark = r.Mark();
    CarBodyDesign d;
    // MakeMeshes looks at this flag to choose the lofted builder over the box body.
    d.lofted = true;
    ReadLine(r, *b, bp, "top", d.top, 0.1, 4);
    ReadLine(r, *b, bp, "sill", d.sill, 0, 2);
    ReadLine(r, *b, bp, "width", d.width, 0.3, 1.2);
    r.Float(*b, bp, "bulge", d.bulge, 0.05, 0.95, false);
    r.Float(*b, bp, "tuck", d.tuck, 0, 0.3, false);
    r.Float(*b, bp, "tumblehome", d.tumblehome, 0, 0.4, false);
    r.Float(*b, bp, "roundness", d.roundness, 1.5, 12, false);
    r.Float(*b, bp, "hoodFront", d.hoodFront, 0, 1);
    if (const Json* c = r.Object(*b, bp, "cabin")) {
        const std::string cp = bp + ".cabin";
        r.Float(*c, cp, "rear", d.cabin.rear, 0, 1);
        r.Float(*c, cp, "roofRear", d.cabin.roofRear, 0, 1);
        r.Float(*c, cp, "roofFront", d.cabin.roofFront, 0, 1);
        r.Float(*c, cp, "front", d.cabin.front, 0, 1);
        r.Float(*c, cp, "height", d.cabin.height, 0.3, 4);
        r.Float(*c, cp, "tumblehome", d.cabin.tumblehome, 0, 0.6, false);
        r.Float(*c, cp, "roundness", d.cabin.roundness, 1.5, 12, false);
        // The rear pillar follows the rear edge just read unless the file gives its own value, so
        // this must stand between the two reads.
        d.cabin.rearPillar = d.cabin.rear;
        r.Float(*c, cp, "rearPillar", d.cabin.rearPillar, 0, 1, false);
        r.Bool(*c, cp, "open", d.cabin.open, false);
    }
    // The choice is kept as the position in the list, so "lip" is stored as 1; reordering the
    // names changes what existing files mean.
    r.Choice(*b, bp, "wing", {"none", "lip", "wing", "tall"}, d.wing, false);
    r.Choice(*b, bp, "lamps", {"wide", "round", "slim"}, d.lamps, false);
    r.Bool(*b, bp, "bed", d.bed, false);
    r.Bool(*b, bp, "hoodScoop", d.hoodScoop, false);
    r.Bool(*b, bp, "roofScoop", d.roofScoop, false);
    r.Bool(*b, bp, "sideIntakes", d.sideIntakes, false);
    r.Bool(*b, bp, "tailBar", d.tailBar, false);
    r.Int(*b, bp, "exhausts", d.exhausts, 0, 4, false);
    // The checks across fields run only on values that passed their own ranges.
    if (r.CleanSince(mark)) {
        // The range 0 to 4 lets 3 through, so it is refused separately.
        if (d.exhausts == 3) r.Fail(bp + ".exhausts", "must be 0, 1, 2 or 4");
        const std::string why = CheckCarBodyDesign(d);
        if (!why.empty()) r.Fail(bp + "." + why.substr(0, why.find(':')), why.substr(why.find(':') + 2));
    }
    // Asked again with the same mark, because the two checks above may have added errors since.
    if (r.CleanSince(mark)) car.design = std::move(d);
}

// Whatever would leave the car without a slot the appearance rule paints, or
// a list too short for the workshops' counters: named, and the car kept.
void CheckLook(JsonReader& look, const Json& o, const std::string& p, CarDef& car) {
    if (!o.is_object()) return;
    // The reader is shared by all cars; the mark separates this car's errors from those of the
    // cars before it.
    const size_t mark = look.Mark();
    ReadLook(look, o, p, car);
    // One bad list resets all the look lists, including those that read well.
    if (!look.CleanSince(mark)) car.look = CarLookSets{};
    // Entry 0 exists either way: a clean list has exactly four entries and the built-in one has
    // four. It must be set before ModelParams copies it below.
    car.rim = car.look.wheelModels[0];
    // This builds the meshes for the car's shape, or finds them in the cache, and asks which
    // painted panels came out missing.
    for (const std::string& slot : CarModelMissingSlots(car.ModelParams()))
        look.Fail(p + ".model", "the model has no \"" + slot + "\" material for the appearance rule to paint");
    // Copies both the list errors and the missing slots; any entry here makes Sellable() false.
    for (size_t i = mark; i < look.errors().size(); ++i) car.defects.push_back(look.errors()[i]);
}

}  // namespace

// Fields not copied here, such as groundClearance and wheelWidth, keep VehicleDesign's own
// defaults, and the model is built with those.
VehicleDesign CarDef::Design() const {
    VehicleDesign s;
    s.name = name;
    s.speed = static_cast<float>(speed);
    s.handling = static_cast<float>(handling);
    s.acceleration = static_cast<float>(acceleration);
    s.mass = mass;
    s.bodySize = bodySize;
    s.wheelRadius = wheelRadius;
    s.wheelBase = wheelBase;
    s.track = track;
    s.drive = drive;
    s.gains = gains;
    return s;
}

CarModelParams CarDef::ModelParams() const {
    // Takes the sizes by way of Design(), so the model and the vehicle share the same
    // measurements; the lines below add what only the model needs.
    CarModelParams p = CarModelParamsFor(Design(), CarModelPrefix(type));
    p.cabinLength = cabinLength;
    p.cabinOffset = cabinOffset;
    p.cabinHeight = cabinHeight;
    p.spoiler = spoiler;
    p.bed = bed;
    p.rim = rim;
    p.body = p.hood = p.roof = color;
    p.rimColor = rimColor;
    p.caliper = caliperColor;
    p.design = design;
    return p;
}

std::vector<std::string> CarDef::MaterialSlots() const {
    const std::string prefix = CarModelPrefix(type);
    std::vector<std::string> slots;
    // The names must match those BuildCarModel gives its materials, including the small letter in
    // "_vinyl". Trim, chrome, lamps and tyres are not listed.
    for (const char* part : {"_Body", "_Hood", "_Roof", "_Glass", "_Wheels", "_Caliper", "_vinyl", "_Shadow"})
        slots.push_back(prefix + part);
    return slots;
}

// Compares the stored index rather than the position, since a car left out shifts those after it.
// The pointer leads into `cars` and lasts only as long as that vector is unchanged.
const CarDef* CarCatalog::Find(int index) const {
    for (const CarDef& c : cars)
        if (c.index == index) return &c;
    return nullptr;
}

namespace {
CarCatalog FromJson(const Json& doc, const std::string& fileName, std::vector<std::string> errors) {
    CarCatalog out;
    out.errors = std::move(errors);
    JsonReader r(fileName, out.errors);
    const Json* list = r.Array(doc, "", "cars");
    if (!list) return out;
    std::vector<std::string> lookErrors, bodyErrors;
    JsonReader look(fileName, lookErrors), shape(fileName, bodyErrors);
    // The index must equal the entry's place in the file, counted from 0: the fourth entry needs
    // index 3. That also rules out duplicates.
    r.Items(*list, "cars", out.cars, [&](const Json& o, const std::string& p, CarDef& car, size_t i) {
        ReadCar(r, o, p, car);
        ReadBody(shape, o, p, car);
        CheckLook(look, o, p, car);
        // The garage and the save file find a car by its index.
        if (o.is_object() && o.contains("index") && car.index != static_cast<int>(i))
            r.Fail(p + ".index", "must be " + std::to_string(i) + " (cars are listed by catalogue index)");
    });
    // Defects of cars left out whole go with them; the rest are named.
    for (const CarDef& car : out.cars) out.errors.insert(out.errors.end(), car.defects.begin(), car.defects.end());
    // Body errors are added for every entry, even for cars left out, unlike the look defects,
    // which are taken from the kept cars.
    out.errors.insert(out.errors.end(), bodyErrors.begin(), bodyErrors.end());
    // Counts the entries in the file, not the cars kept, so one bad car among ten does not also
    // raise a wrong count.
    if (static_cast<int>(list->size()) != CarCatalog::kCarCount)
        r.Fail("cars", "needs exactly " + std::to_string(CarCatalog::kCarCount) + " cars, found " + std::to_string(list->size()));
    return out;
}
}  // namespace

// Parse and Load both hand over FromJson, so text and files go through the same rules.
CarCatalog CarCatalog::Parse(const std::string& json, const std::string& fileName) {
    return DefsFile::Parse<CarCatalog>(json, fileName, FromJson);
}

CarCatalog CarCatalog::Load(const std::string& path) { return DefsFile::Load<CarCatalog>(path, FromJson); }

const CarCatalog& CarCatalog::Instance() { return DefsFile::RunWide<CarCatalog>::Get("cars.json"); }

void CarCatalog::ReloadForTesting(const std::string& path) { DefsFile::RunWide<CarCatalog>::Reload(path, "cars.json"); }
