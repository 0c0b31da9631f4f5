/*
 * Turns scenery JSON into a SceneryDefs whose three lists may each be absent. Parse and Load
 * differ in where the text comes from; both pass FromJson to DefsFile, which hands it the document
 * and the errors met so far. One JsonReader checks the entries and reports into the result's own
 * error list, so the messages travel with the data.
 */
#include "content/SceneryDefs.h"

#include "content/DefsFile.h"

namespace {

constexpr double kWorld = 5000;

SceneryDefs FromJson(const Json& doc, const std::string& fileName, std::vector<std::string> errors) {
    SceneryDefs d;
    d.errors = std::move(errors);
    JsonReader r(fileName, d.errors);
    if (const Json* trees = r.Array(doc, "", "trees", false))
        r.Items(*trees, "trees", d.trees, [&](const Json& o, const std::string& p, TreeSpeciesDef& t, size_t) {
            if (!r.IsObject(o, p)) return;
            r.String(o, p, "name", t.name, true, true);
            int crown = 0;
            r.Choice(o, p, "crown", {"round", "cone"}, crown);
            // Choice yields the word's place in the list, so "cone" is 1; reordering the words
            // would swap the two crowns.
            t.conifer = crown == 1;
            r.Int(o, p, "layers", t.layers, 1, 5, false);
                    // An absent height enters neither branch and keeps the default of 6 to 9 m.
                    // [7, 7] is accepted, [8, 5] fails because the tallest is below the lowest,
                    // and a single number or a list of three gets the second message.
                    if (const Json* v = r.Member(o, p, "height"); v && v->is_array() && v->size() == 2 && (*v)[0].is_number() &&
                                                             (*v)[1].is_number()) {
                t.height = Vector2((*v)[0].get<float>(), (*v)[1].get<float>());
                if (t.height.x < 1 || t.height.y < t.height.x || t.height.y > 60)
                    r.Fail(p + ".height", "needs a lowest of 1 m or more and a tallest no lower, up to 60 m");
            } else if (v) {
                r.Fail(p + ".height", "must be a list of 2 numbers [lowest, tallest]");
            }
            r.Float(o, p, "width", t.width, 0.5, 30, false);
            r.Colour(o, p, "leaves", t.leaves);
            r.Colour(o, p, "trunk", t.trunk);
        });
    if (const Json* marks = r.Array(doc, "", "landmarks", false))
        r.Items(*marks, "landmarks", d.landmarks, [&](const Json& o, const std::string& p, LandmarkDef& m, size_t) {
            if (!r.IsObject(o, p)) return;
            int kind = 0;
            static const std::vector<std::string> kinds{"hangar", "tower", "windsock", "runway", "barrier", "banner"};
            // The index counts after a successful Choice; unchecked, the starting 0 could pass a
            // bad entry off as a hangar.
            if (r.Choice(o, p, "kind", kinds, kind)) m.kind = kinds[static_cast<size_t>(kind)];
            r.Vec3(o, p, "at", m.at, -kWorld, kWorld);
            r.Float(o, p, "yaw", m.yaw, -360, 360, false);
            r.Vec3(o, p, "size", m.size, 0.05, 2000);
            r.Colour(o, p, "colour", m.colour, false);
        });
    if (const Json* paints = r.Array(doc, "", "rampPaints", false))
        r.Items(*paints, "rampPaints", d.rampPaints, [&](const Json& o, const std::string& p, Color& c, size_t) {
            if (r.IsObject(o, p)) r.Colour(o, p, "colour", c);
        });
    return d;
}

}  // namespace

SceneryDefs SceneryDefs::Parse(const std::string& json, const std::string& fileName) {
    return DefsFile::Parse<SceneryDefs>(json, fileName, FromJson);
}

SceneryDefs SceneryDefs::Load(const std::string& path) { return DefsFile::Load<SceneryDefs>(path, FromJson); }

const SceneryDefs& SceneryDefs::Instance() { return DefsFile::RunWide<SceneryDefs>::Get("scenery.json"); }
