// Until the garage controller's own hooks are in the game library, these
// weak ones let the workshop tests make one; the library's, once there,
// take their place. The fixtures keep the controller disabled either way:
// only its car list and `current` are used.
#include "garage/Varn_PlayerSelection.h"

__attribute__((weak)) void Varn_PlayerSelection::Start() {}
__attribute__((weak)) void Varn_PlayerSelection::Update() {}
