#pragma once
// Fits a car built from the catalogue (BuildVehicle + BuildCarModel) with
// its look configuration: VinylWork with the car's decal sets and its
// underglow, WheelsWork with its four wheel models in four sizes, its
// metallic finishes and the plain body picture. The pictures and meshes are
// the game's procedural ones, shared by every car that uses them.
struct CarDef;
class GameObject;

class CarLook {
public:
    // `holder` carries the configuration (the car itself in play, the
    // garage's model object around it); `car` is the built car.
    static void Fit(GameObject* holder, GameObject* car, const CarDef& def);
};
