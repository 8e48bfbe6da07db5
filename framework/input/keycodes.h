// Framework key codes (0 to 511) and the character codes of the editing keys.
#pragma once

// Mouse buttons as keys.
constexpr int KEY_LMB = 1;
constexpr int KEY_RMB = 2;
constexpr int KEY_MMB = 3;

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_SHIFT = 16;
constexpr int KEY_CONTROL = 17;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_PAGEUP = 33;
constexpr int KEY_PAGEDOWN = 34;
constexpr int KEY_END = 35;
constexpr int KEY_HOME = 36;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_INSERT = 45;
constexpr int KEY_DELETE = 46;

// Digits and letters keep their ASCII codes.
constexpr int KEY_0 = 48;
constexpr int KEY_1 = 49;
constexpr int KEY_2 = 50;
constexpr int KEY_3 = 51;
constexpr int KEY_4 = 52;
constexpr int KEY_5 = 53;
constexpr int KEY_6 = 54;
constexpr int KEY_7 = 55;
constexpr int KEY_8 = 56;
constexpr int KEY_9 = 57;
constexpr int KEY_A = 65;
constexpr int KEY_B = 66;
constexpr int KEY_C = 67;
constexpr int KEY_D = 68;
constexpr int KEY_E = 69;
constexpr int KEY_F = 70;
constexpr int KEY_G = 71;
constexpr int KEY_H = 72;
constexpr int KEY_I = 73;
constexpr int KEY_J = 74;
constexpr int KEY_K = 75;
constexpr int KEY_L = 76;
constexpr int KEY_M = 77;
constexpr int KEY_N = 78;
constexpr int KEY_O = 79;
constexpr int KEY_P = 80;
constexpr int KEY_Q = 81;
constexpr int KEY_R = 82;
constexpr int KEY_S = 83;
constexpr int KEY_T = 84;
constexpr int KEY_U = 85;
constexpr int KEY_V = 86;
constexpr int KEY_W = 87;
constexpr int KEY_X = 88;
constexpr int KEY_Y = 89;
constexpr int KEY_Z = 90;

constexpr int KEY_NUM0 = 96;  // keypad 0; 1 to 9 follow
constexpr int KEY_NUMMULTIPLY = 106;
constexpr int KEY_NUMADD = 107;
constexpr int KEY_NUMSUBTRACT = 109;
constexpr int KEY_NUMDECIMAL = 110;
constexpr int KEY_NUMDIVIDE = 111;

constexpr int KEY_F1 = 112;
constexpr int KEY_F2 = 113;
constexpr int KEY_F3 = 114;
constexpr int KEY_F4 = 115;
constexpr int KEY_F5 = 116;
constexpr int KEY_F6 = 117;
constexpr int KEY_F7 = 118;
constexpr int KEY_F8 = 119;
constexpr int KEY_F9 = 120;
constexpr int KEY_F10 = 121;
constexpr int KEY_F11 = 122;
constexpr int KEY_F12 = 123;

// Keys identified by the punctuation character they type without Shift.
constexpr int KEY_SEMICOLON = 186;
constexpr int KEY_EQUALS = 187;
constexpr int KEY_COMMA = 188;
constexpr int KEY_MINUS = 189;
constexpr int KEY_PERIOD = 190;
constexpr int KEY_SLASH = 191;
constexpr int KEY_TILDE = 192;
constexpr int KEY_OPENBRACKET = 219;
constexpr int KEY_BACKSLASH = 220;
constexpr int KEY_CLOSEBRACKET = 221;
constexpr int KEY_QUOTES = 222;
// The extra key between left Shift and Z on ISO keyboards ("<" on a German one).
// Only a place: no layout's character gives a key this code.
constexpr int KEY_OEM102 = 226;

// Joystick buttons: KEY_JOY0 + 32 * port + button, ports 0 to 3, buttons 0 to 31.
constexpr int KEY_JOY0 = 256;
// The first touch point; it goes down and up together with KEY_LMB.
constexpr int KEY_TOUCH0 = 384;
// Raised by a request to close the window.
constexpr int KEY_CLOSE = 432;

constexpr int kKeyCount = 512;

// Modifiers delivered with a key press.
constexpr int MOD_SHIFT = 1;
constexpr int MOD_CONTROL = 2;
constexpr int MOD_ALT = 4;
constexpr int MOD_SUPER = 8;

// Characters queued for the editing keys, on every press and auto-repeat.
constexpr int CHAR_BACKSPACE = 8;
constexpr int CHAR_TAB = 9;
constexpr int CHAR_ENTER = 13;
constexpr int CHAR_ESCAPE = 27;
constexpr int CHAR_DELETE = 127;
// Navigation keys queue their key code + 65536, outside every typed character.
constexpr int CHAR_PAGEUP = 65536 + KEY_PAGEUP;
constexpr int CHAR_PAGEDOWN = 65536 + KEY_PAGEDOWN;
constexpr int CHAR_END = 65536 + KEY_END;
constexpr int CHAR_HOME = 65536 + KEY_HOME;
constexpr int CHAR_LEFT = 65536 + KEY_LEFT;
constexpr int CHAR_UP = 65536 + KEY_UP;
constexpr int CHAR_RIGHT = 65536 + KEY_RIGHT;
constexpr int CHAR_DOWN = 65536 + KEY_DOWN;
constexpr int CHAR_INSERT = 65536 + KEY_INSERT;
