#pragma once
// One car's customisation and upgrade record, indexed by car catalogue index.
// Member order is the order in the progress file; do not reorder.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

// A member of a stored record that this build does not know (written by a
// newer one): its name and its JSON text as stored, written back unchanged
// so an upgrade after a downgrade still finds it.
struct UnknownMember {
    std::string name;
    std::string json;
    bool operator==(const UnknownMember&) const = default;
};

class CarsData {
public:
    bool WheelModel = false;
    int32_t wheelModelIndex = 0;
    int32_t wheelSizeIndex = 0;
    Color FullBody = Color::Clear();
    Color Hood = Color::Clear();
    Color Roof = Color::Clear();
    Color Rim = Color::Clear();
    Color Calliper = Color::Clear();
    Color LED = Color::Clear();
    Color WindowTint = Color::Clear();
    bool LEDBool = false;
    bool MetalBoolFullBody = false;
    bool MetalBoolHood = false;
    bool MetalBoolRoof = false;
    int32_t MetalFullBody = 0;
    int32_t MetalHood = 0;
    int32_t MetalRoof = 0;
    bool VinylBool = false;
    bool SimpleVinyl = false;
    int32_t SimpleIndex = 0;
    Color SimpleVinylColor = Color::Clear();
    bool ColorfullVinyl = false;
    int32_t ColorfulIndex = 0;
    Color ColorfulVinylColor = Color::Clear();
    bool CamaflogVinyl = false;
    int32_t CamaflogIndex = 0;
    Color CamaflogVinylColor = Color::Clear();
    float ChamberVal = 0.0f;
    float SuspensionVal = 0.1f;
    int32_t EngineIndex = 0;
    int32_t TurboIndex = 0;
    int32_t TireIndex = 0;
    int32_t TransmissionIndex = 0;
    int32_t SuspensionIndex = 0;
    int32_t NitroIndex = 0;
    int32_t BestJump = 0;
    int32_t BestDrift = 0;
    // Not a member of the record: what a newer build stored beside it.
    std::vector<UnknownMember> Unknown;

    CarsData() = default;
    CarsData(bool wheelModel, int32_t wheelModelIndex_, int32_t wheelSizeIndex_, Color fullBody, Color hood, Color roof,
             Color rim, Color calliper, Color led, Color windowTint, bool ledBool, bool metalBoolFullBody,
             bool metalBoolHood, bool metalBoolRoof, int32_t metalFullBody, int32_t metalHood, int32_t metalRoof,
             bool vinylBool, bool simpleVinyl, int32_t simpleIndex, Color simpleVinylColor, bool colorfullVinyl,
             int32_t colorfulIndex, Color colorfulVinylColor, bool camaflogVinyl, int32_t camaflogIndex,
             Color camaflogVinylColor, float chamberVal, float suspensionVal, int32_t engineIndex, int32_t turboIndex,
             int32_t tireIndex, int32_t transmissionIndex, int32_t suspensionIndex, int32_t nitroIndex,
             int32_t bestJump, int32_t bestDrift);

    bool operator==(const CarsData&) const = default;

    // The members of the record, in file order: the one list the file reader
    // and writer, the value checks and the scenario values all go through.
    enum class Kind : uint8_t { Bool, Int, Float, Colour };
    enum class Range : uint8_t {
        Any,
        Index,    // into a list of the garage: from 0
        Upgrade,  // an upgrade level: 0..kMaxUpgrade
        Best,     // a best distance: from 0
        Decal,    // a vinyl colour: its alpha is 255 while a decal is shown (drawn as 1)
    };
    struct Member {
        std::string_view name;
        Kind kind;
        Range range = Range::Any;
        bool CarsData::*b = nullptr;
        int32_t CarsData::*i = nullptr;
        float CarsData::*f = nullptr;
        Color CarsData::*c = nullptr;
    };
    static constexpr int32_t kMaxUpgrade = 10;
    static constexpr float kDecalShownAlpha = 255.0f;
    static constexpr size_t kMemberCount = 37;
    static const std::array<Member, kMemberCount>& Members();
    // The member of that name, or nullptr.
    static const Member* FindMember(std::string_view name);
};
