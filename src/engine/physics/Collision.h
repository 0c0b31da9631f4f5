#pragma once
// What a collision handler is told: the other side of the contact.
#include "engine/core/Math.h"

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
    Vector3 point{0, 0, 0};   // world position of the contact
    Vector3 normal{0, 1, 0};  // points from the other collider towards this one
    float separation = 0;     // negative while penetrating
};

struct Collision {
    Collider* collider = nullptr;     // the other collider
    GameObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;   // the other collider's body, null for static geometry
    // Velocity of this side relative to the other one just before the step
    // that made the contact (m/s); its length is the impact speed.
    Vector3 relativeVelocity{0, 0, 0};
    // Impulse the solver applied to separate the two (N s, along the normal).
    float impulse = 0;
    ContactPoint contact;
};
