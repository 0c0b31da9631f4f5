#pragma once
// One car's customisation and upgrade record, indexed by car catalogue index.
// Member order is the order in the progress file; do not reorder.
#include <cstdint>

#include "engine/core/Math.h"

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
};
