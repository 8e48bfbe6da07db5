// The input module's functions over the current device.
#include "framework/input/input.h"

namespace {
// Not owned; null until SetInputDevice. Each query below reads 0 without it.
InputDevice* g_device = nullptr;
}  // namespace

void SetInputDevice(InputDevice* device) {
    g_device = device;
}

InputDevice* GetInputDevice() {
    return g_device;
}

int KeyDown(int key) {
    return g_device ? g_device->KeyDown(key) : 0;
}

int KeyHit(int key) {
    return g_device ? g_device->KeyHit(key) : 0;
}

int MouseHit(int button) {
    // Button 0 is key 1. The range keeps button + 1 within 1 to 511.
    if (button < 0 || button > 510) return 0;
    return KeyHit(button + 1);
}

int MouseWheel() {
    return g_device ? g_device->MouseWheel() : 0;
}

float MouseX() {
    return g_device ? g_device->MouseX() : 0;
}

float MouseY() {
    return g_device ? g_device->MouseY() : 0;
}

int GetChar() {
    return g_device ? g_device->GetChar() : 0;
}

bool TakeKey(KeyStroke& out) {
    // Short-circuits, so out is left untouched when there is no device.
    return g_device && g_device->TakeKey(out);
}
