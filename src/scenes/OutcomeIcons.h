#pragma once
// The pictures of the level-lost reasons ("reason_timeout", "reason_busted",
// "reason_wrecked"), drawn in code and registered as sprites.
#include <string>
#include <vector>

void RegisterOutcomeIcons();
// The names RegisterOutcomeIcons provides.
const std::vector<std::string>& OutcomeIconNames();
