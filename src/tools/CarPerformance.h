#pragma once
// What the garage's upgrades deliver, measured: each car of the catalogue
// driven at full throttle on a flat straight, stock and with upgrades, for
// its time from 0 to 100 km/h and its top speed; and, for one car, what each
// level of every upgrade bought together costs per km/h and per second of
// 0-100 it gains.
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/vehicle/VehicleDesign.h"

class CarCatalog;
class Engine;

struct CarRun {
    float zeroTo100 = -1;  // s; < 0: never reached
    float topSpeed = 0;    // km/h, where the speed settles
};

struct CarPerformanceRow {
    int index = 0;
    std::string name;
    CarRun stock, upgraded;
};

struct UpgradeStep {
    int level = 0;       // every upgrade bought to this level
    CarRun run;
    int64_t coins = 0;   // what the step from the level below costs
};

struct CarPerformance {
    std::vector<CarPerformanceRow> cars;
    int stepCar = 0;  // the car the steps are for
    std::vector<UpgradeStep> steps;
    // Every car's full upgrade within the bounds: 0-100 20-30 % quicker,
    // top speed 10-15 % higher.
    bool bounded() const;
};

// One full-throttle run of a car with the given upgrades; the engine must
// not be running a scene the caller still needs.
CarRun MeasureCar(Engine& engine, const VehicleDesign& design, float frameTime);
CarPerformance MeasureCarPerformance(Engine& engine, const CarCatalog& cars, int stepCar, float frameTime);
void PrintCarPerformance(const CarPerformance& p, std::ostream& out);
