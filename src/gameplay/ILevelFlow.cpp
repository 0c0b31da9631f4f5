/*
 * Formats clock times; minutes never roll into hours, so 3725 gives 62:05.
 */
#include "gameplay/ILevelFlow.h"

#include <cstdio>

std::string ILevelFlow::FormatTime(int totalSeconds) {
    if (totalSeconds < 0) totalSeconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", totalSeconds / 60, totalSeconds % 60);
    return buf;
}
