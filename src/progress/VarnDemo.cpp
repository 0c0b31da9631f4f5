/*
 * Each member passes its call straight to the GameManager singleton; nothing is kept or checked
 * here.
 */
#include "progress/VarnDemo.h"

#include "progress/GameManager.h"

void VarnDemo::TaskComplete() { GameManager::Instance().TaskComplete(); }
void VarnDemo::GameLoose(int index) { GameManager::Instance().GameLoose(index); }
void VarnDemo::PauseTimer() { GameManager::Instance().PauseTimer(); }
void VarnDemo::ResumeTimer() { GameManager::Instance().ResumeTimer(); }
