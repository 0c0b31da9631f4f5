#pragma once
// The kinds of props the map and the levels place: "Hurdle", "RoundHurdle",
// "Swing", "PushBarrier", "SpeedTrap", "GravityZone", "Rotator",
// "ArrowStrip" and "Gem". Each builder takes its numbers from the prop's
// values (the defaults below when absent) and hooks the prop onto the
// scene through the refs.
//
//   Hurdle       width 14, period 4 (s)    a bar shuttling across the road
//   RoundHurdle  length 7, period 4        an arm turning about a post
//   Swing        width 14, height 6, period 3, angle 50 (deg): a hanging block
//   PushBarrier  force 9000 (N s, world X), width 4: a block that throws the car
//   SpeedTrap    speed, reward (required): a camera gantry across the road;
//                on the map it lines up with the road it stands on
//   GravityZone  width 12, height 10, length 40: a volume without gravity
//   Rotator      speed 90 (deg/s), axis 1 (0 x, 1 y, 2 z), size 4: a sign
//   ArrowStrip   length 30, width 3, bend 0 (m sideways at its end),
//                speed -1, delay 3: scrolling arrows on the road
//   Gem          a gem pickup, one gem
struct GamePlaySceneRefs;

// Registers the builders with the map builder (once; later calls do nothing).
void RegisterPropKinds();
