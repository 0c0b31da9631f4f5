// The platform layer: vehicle package, ad service, traffic, fader, pickers.
