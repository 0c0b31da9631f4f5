/*
 * Groups pointers to the widgets, all null until assigned; the selection code tests the ones it
 * uses, so a screen may leave them out.
 */
#pragma once
// The garage screen's widgets the controller writes.
class GameObject;
class Image;
class Slider;
class Text;
class Button;

struct Selection_Elements {
    GameObject* LoadingScreen = nullptr;
    Slider* FillBar = nullptr;
    Image* Speed_Bar = nullptr;
    Image* Handling_Bar = nullptr;
    Image* Acceleration_Bar = nullptr;
    Text* InfoText = nullptr;
    Button* PlayBtn = nullptr;
    GameObject* NextBtn = nullptr;
    GameObject* PrevBtn = nullptr;
};
