/*
 * Holds one finder function and calls it anew for each query.
 */
#include "engine/core/Viewpoint.h"

namespace {
GameObject* (*g_find)() = nullptr;
}  // namespace

void Viewpoint::SetFinder(GameObject* (*find)()) { g_find = find; }

GameObject* Viewpoint::Main() { return g_find ? g_find() : nullptr; }
