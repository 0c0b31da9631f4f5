/*
 * Turns a wheel position, numbered as in `wheels`, into its mesh holder.
 */
#include "garage/WheelsWork.h"

MeshFilter* WheelsWork::Holder(int p) const {
    switch (p) {
        case 0: return FR;
        case 1: return FL;
        case 2: return BR;
        case 3: return BL;
        default: return nullptr;
    }
}
