#pragma once
// The garage's pictures, drawn in code and registered as sprites: the coin
// and gem of the balances and prices, the padlock over a locked car and the
// play sign of the video offers ("icon_coin", "icon_gem", "icon_lock",
// "icon_video").
void RegisterGarageIcons();
