/*
 * Start takes the prop's local angles, and Update replaces the RotateAxis component with the
 * running angle, keeping the other two.
 */
#include "gameplay/ObjectRotator.h"

#include <cmath>

#include "engine/core/Time.h"

void ObjectRotator::Start() { OriginalRotate = transform().localEulerAngles(); }

void ObjectRotator::Update() {
    rotateDegree = std::fmod(rotateDegree + RotarSpeed * Time::deltaTime, 360.0f);
    Vector3 e = OriginalRotate;
    e[static_cast<int>(RotateAxis)] = rotateDegree;
    transform().SetLocalEulerAngles(e);
}
