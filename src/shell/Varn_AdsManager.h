#pragma once
// How menu screens ask for a rewarded video: one log line saying which
// screen asked, then the ad service shows the placement's video.
#include <string>

class Varn_AdsManager {
public:
    Varn_AdsManager() = delete;
    static void ShowRewardedVideo(int sequenceID, const std::string& SceneName);
};
