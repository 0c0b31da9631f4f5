#pragma once
// What a level reward pays.
enum class RewardTypes { Coins = 0, Other = 1 };
