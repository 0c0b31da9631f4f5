#include "shell/Varn_AdsManager.h"

#include "engine/core/Log.h"
#include "platform/AdService.h"

void Varn_AdsManager::ShowRewardedVideo(int sequenceID, const std::string& SceneName) {
    if (!AdService::Exists()) {
        Log::Warning("Varn_AdsManager: AdService instance not found; no video for \"" + SceneName + "\"");
        return;
    }
    Log::Info("Show Ad Called ----------> Sequence ID : " + std::to_string(sequenceID) + " | Scene : " + SceneName);
    // Readiness is the service's business: it shows nothing when it has no video.
    AdService::Instance().PlayRewardedVideo(sequenceID);
}
