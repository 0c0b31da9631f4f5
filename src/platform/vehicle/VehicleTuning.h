#pragma once
// Wheel geometry of a car, per axle. Stateless: the values live on the car's
// wheels. Both wheels of the axle take the value at once.
class GameObject;

class VehicleTuning {
public:
    static void SetFrontCamber(GameObject* car, float degrees);
    static void SetRearCamber(GameObject* car, float degrees);
    static void SetFrontSuspensionDistance(GameObject* car, float distance);
    static void SetRearSuspensionDistance(GameObject* car, float distance);
};
