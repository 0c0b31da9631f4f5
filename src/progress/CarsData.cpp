/*
 * Ties each stored field of a car record to its name, value kind and range in one constant table.
 * Code that walks records follows the table's member pointers and needs no list of fields of its
 * own. Members hands out the whole table in file order, and FindMember scans the same table for
 * one name, so both agree on what a record holds.
 */
#include "progress/CarsData.h"

// Arguments come in the order the fields are declared. Long runs of them share a type, so two
// swapped colours or indices still compile; check the order when calling. Unknown is not an
// argument and starts empty.
CarsData::CarsData(bool wheelModel, int32_t wheelModelIndex_, int32_t wheelSizeIndex_, Color fullBody, Color hood,
                   Color roof, Color rim, Color calliper, Color led, Color windowTint, bool ledBool,
                   bool metalBoolFullBody, bool metalBoolHood, bool metalBoolRoof, int32_t metalFullBody,
                   int32_t metalHood, int32_t metalRoof, bool vinylBool, bool simpleVinyl, int32_t simpleIndex,
                   Color simpleVinylColor, bool colorfullVinyl, int32_t colorfulIndex, Color colorfulVinylColor,
                   bool camaflogVinyl, int32_t camaflogIndex, Color camaflogVinylColor, float chamberVal,
                   float suspensionVal, int32_t engineIndex, int32_t turboIndex, int32_t tireIndex,
                   int32_t transmissionIndex, int32_t suspensionIndex, int32_t nitroIndex, int32_t bestJump,
                   int32_t bestDrift)
    : WheelModel(wheelModel),
      wheelModelIndex(wheelModelIndex_),
      wheelSizeIndex(wheelSizeIndex_),
      FullBody(fullBody),
      Hood(hood),
      Roof(roof),
      Rim(rim),
      Calliper(calliper),
      LED(led),
      WindowTint(windowTint),
      LEDBool(ledBool),
      MetalBoolFullBody(metalBoolFullBody),
      MetalBoolHood(metalBoolHood),
      MetalBoolRoof(metalBoolRoof),
      MetalFullBody(metalFullBody),
      MetalHood(metalHood),
      MetalRoof(metalRoof),
      VinylBool(vinylBool),
      SimpleVinyl(simpleVinyl),
      SimpleIndex(simpleIndex),
      SimpleVinylColor(simpleVinylColor),
      ColorfullVinyl(colorfullVinyl),
      ColorfulIndex(colorfulIndex),
      ColorfulVinylColor(colorfulVinylColor),
      CamaflogVinyl(camaflogVinyl),
      CamaflogIndex(camaflogIndex),
      CamaflogVinylColor(camaflogVinylColor),
      ChamberVal(chamberVal),
      SuspensionVal(suspensionVal),
      EngineIndex(engineIndex),
      TurboIndex(turboIndex),
      TireIndex(tireIndex),
      TransmissionIndex(transmissionIndex),
      SuspensionIndex(suspensionIndex),
      NitroIndex(nitroIndex),
      BestJump(bestJump),
      BestDrift(bestDrift) {}

namespace {
using K = CarsData::Kind;
using R = CarsData::Range;
// Each of these builders sets just the pointer that belongs to its kind and leaves the others
// null, so users of the table must switch on kind before following a pointer.
constexpr CarsData::Member B(std::string_view n, bool CarsData::*m) { return {n, K::Bool, R::Any, m}; }
// The range has no default here, so an integer field cannot be listed without one.
constexpr CarsData::Member I(std::string_view n, int32_t CarsData::*m, R r) { return {n, K::Int, r, nullptr, m}; }
constexpr CarsData::Member F(std::string_view n, float CarsData::*m) { return {n, K::Float, R::Any, nullptr, nullptr, m}; }
// A colour may take any value unless stated; the three vinyl colours pass Decal.
constexpr CarsData::Member C(std::string_view n, Color CarsData::*m, R r = R::Any) {
    return {n, K::Colour, r, nullptr, nullptr, nullptr, m};
}

// The names are the keys in the progress file. If one is renamed, a value stored under the old
// name is no longer matched and ends up in Unknown. Adding a field means changing kMemberCount
// too: too many entries do not compile, while too few leave trailing entries with an empty name
// and null pointers.
constexpr std::array<CarsData::Member, CarsData::kMemberCount> kMembers = {
    B("WheelModel", &CarsData::WheelModel),
    I("wheelModelIndex", &CarsData::wheelModelIndex, R::Index),
    I("wheelSizeIndex", &CarsData::wheelSizeIndex, R::Index),
    C("FullBody", &CarsData::FullBody),
    C("Hood", &CarsData::Hood),
    C("Roof", &CarsData::Roof),
    C("Rim", &CarsData::Rim),
    C("Calliper", &CarsData::Calliper),
    C("LED", &CarsData::LED),
    C("WindowTint", &CarsData::WindowTint),
    B("LEDBool", &CarsData::LEDBool),
    B("MetalBoolFullBody", &CarsData::MetalBoolFullBody),
    B("MetalBoolHood", &CarsData::MetalBoolHood),
    B("MetalBoolRoof", &CarsData::MetalBoolRoof),
    I("MetalFullBody", &CarsData::MetalFullBody, R::Index),
    I("MetalHood", &CarsData::MetalHood, R::Index),
    I("MetalRoof", &CarsData::MetalRoof, R::Index),
    B("VinylBool", &CarsData::VinylBool),
    B("SimpleVinyl", &CarsData::SimpleVinyl),
    I("SimpleIndex", &CarsData::SimpleIndex, R::Index),
    C("SimpleVinylColor", &CarsData::SimpleVinylColor, R::Decal),
    B("ColorfullVinyl", &CarsData::ColorfullVinyl),
    I("ColorfulIndex", &CarsData::ColorfulIndex, R::Index),
    C("ColorfulVinylColor", &CarsData::ColorfulVinylColor, R::Decal),
    B("CamaflogVinyl", &CarsData::CamaflogVinyl),
    I("CamaflogIndex", &CarsData::CamaflogIndex, R::Index),
    C("CamaflogVinylColor", &CarsData::CamaflogVinylColor, R::Decal),
    F("ChamberVal", &CarsData::ChamberVal),
    F("SuspensionVal", &CarsData::SuspensionVal),
    I("EngineIndex", &CarsData::EngineIndex, R::Upgrade),
    I("TurboIndex", &CarsData::TurboIndex, R::Upgrade),
    I("TireIndex", &CarsData::TireIndex, R::Upgrade),
    I("TransmissionIndex", &CarsData::TransmissionIndex, R::Upgrade),
    I("SuspensionIndex", &CarsData::SuspensionIndex, R::Upgrade),
    I("NitroIndex", &CarsData::NitroIndex, R::Upgrade),
    I("BestJump", &CarsData::BestJump, R::Best),
    I("BestDrift", &CarsData::BestDrift, R::Best),
};
}  // namespace

// The table is built at compile time, so the reference can be taken during start-up and stays
// valid for the whole run.
const std::array<CarsData::Member, CarsData::kMemberCount>& CarsData::Members() { return kMembers; }

// The match is exact and case-sensitive: "wheelModelIndex" is found, "WheelModelIndex" is not. The
// result points into the constant table, so callers may keep it.
const CarsData::Member* CarsData::FindMember(std::string_view name) {
    for (const Member& m : kMembers)
        if (m.name == name) return &m;
    return nullptr;
}
