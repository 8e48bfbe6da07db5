// The host's key table: which windowing-layer keys have framework codes, and the
// characters queued for the editing keys.
#include "app/key_map.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/input/keycodes.h"

namespace {

// One row: the windowing-layer key, the name the layout gives it (null when it types nothing), and
// the framework code MapGlfwKey must return, 0 meaning the key has none.
struct KeyCase {
    int glfw;
    const char* name;  // what the layout types without Shift
    int expected;
};

// Named and keypad keys map by the key itself, so KP_SUBTRACT typing "-" gives 109, not 189;
// printable keys map by their name, upper-cased, so "a" gives 65, and a printable key with a null
// name gives 0.
TEST(KeyMapTest, Table) {
    // On the German rows GLFW_KEY_Y typing "z" becomes KEY_Z (90), while a name no framework key
    // stands for, such as "+" or "<", gives 0; KP_EQUAL gives 0 although it types "=", since
    // keypad keys never map by name.
    const KeyCase cases[] = {
        // Named keys.
        {GLFW_KEY_BACKSPACE, nullptr, 8},     {GLFW_KEY_TAB, nullptr, 9},
        {GLFW_KEY_ENTER, nullptr, 13},        {GLFW_KEY_LEFT_SHIFT, nullptr, 16},
        {GLFW_KEY_RIGHT_SHIFT, nullptr, 16},  {GLFW_KEY_LEFT_CONTROL, nullptr, 17},
        {GLFW_KEY_RIGHT_CONTROL, nullptr, 17}, {GLFW_KEY_ESCAPE, nullptr, 27},
        {GLFW_KEY_SPACE, nullptr, 32},        {GLFW_KEY_PAGE_UP, nullptr, 33},
        {GLFW_KEY_PAGE_DOWN, nullptr, 34},    {GLFW_KEY_END, nullptr, 35},
        {GLFW_KEY_HOME, nullptr, 36},         {GLFW_KEY_LEFT, nullptr, 37},
        {GLFW_KEY_UP, nullptr, 38},           {GLFW_KEY_RIGHT, nullptr, 39},
        {GLFW_KEY_DOWN, nullptr, 40},         {GLFW_KEY_INSERT, nullptr, 45},
        {GLFW_KEY_DELETE, nullptr, 46},       {GLFW_KEY_KP_0, "0", 96},
        {GLFW_KEY_KP_9, "9", 105},            {GLFW_KEY_KP_MULTIPLY, "*", 106},
        {GLFW_KEY_KP_ADD, "+", 107},          {GLFW_KEY_KP_SUBTRACT, "-", 109},
        {GLFW_KEY_KP_DECIMAL, ".", 110},      {GLFW_KEY_KP_DIVIDE, "/", 111},
        {GLFW_KEY_F1, nullptr, 112},          {GLFW_KEY_F12, nullptr, 123},
        // Printable keys by their unshifted character, upper-cased.
        {GLFW_KEY_A, "a", 65},                {GLFW_KEY_Z, "z", 90},
        {GLFW_KEY_0, "0", 48},                {GLFW_KEY_3, "3", 51},
        {GLFW_KEY_SEMICOLON, ";", 186},       {GLFW_KEY_EQUAL, "=", 187},
        {GLFW_KEY_COMMA, ",", 188},           {GLFW_KEY_MINUS, "-", 189},
        {GLFW_KEY_PERIOD, ".", 190},          {GLFW_KEY_SLASH, "/", 191},
        {GLFW_KEY_GRAVE_ACCENT, "`", 192},    {GLFW_KEY_LEFT_BRACKET, "[", 219},
        {GLFW_KEY_BACKSLASH, "\\", 220},      {GLFW_KEY_RIGHT_BRACKET, "]", 221},
        {GLFW_KEY_APOSTROPHE, "'", 222},
        // A German layout: the key decides by what it types, not where it sits.
        {GLFW_KEY_Y, "z", 90},                {GLFW_KEY_Z, "y", 89},
        {GLFW_KEY_MINUS, "\xc3\x9f", 0},      // sharp s
        {GLFW_KEY_RIGHT_BRACKET, "+", 0},     {GLFW_KEY_BACKSLASH, "#", 0},
        {GLFW_KEY_WORLD_1, "<", 0},           {GLFW_KEY_SEMICOLON, "\xc3\xb6", 0},
        {GLFW_KEY_GRAVE_ACCENT, nullptr, 0},  // a dead key types nothing
        // Keys without codes.
        {GLFW_KEY_LEFT_ALT, nullptr, 0},      {GLFW_KEY_RIGHT_ALT, nullptr, 0},
        {GLFW_KEY_F13, nullptr, 0},           {GLFW_KEY_KP_ENTER, nullptr, 0},
        {GLFW_KEY_KP_EQUAL, "=", 0},          {GLFW_KEY_CAPS_LOCK, nullptr, 0},
        {GLFW_KEY_NUM_LOCK, nullptr, 0},      {GLFW_KEY_SCROLL_LOCK, nullptr, 0},
        {GLFW_KEY_PAUSE, nullptr, 0},         {GLFW_KEY_LEFT_SUPER, nullptr, 0},
        {GLFW_KEY_MENU, nullptr, 0},          {GLFW_KEY_UNKNOWN, nullptr, 0},
    };
    // The message shows the typed name, so a failing row reads as key plus character.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(MapGlfwKey(c.glfw, c.name), c.expected)
            << "GLFW key " << c.glfw << " typing " << (c.name ? c.name : "(nothing)");
    }
}

// EditingKeyChar takes a framework code: the five control keys give their ASCII controls,
// navigation keys give 65536 plus the code (KEY_LEFT 37 gives 65573), and the other keys tested,
// Space included, give 0.
TEST(KeyMapTest, EditingKeysQueueTheirCharacters) {
    const int cases[][2] = {
        {KEY_BACKSPACE, 8},   {KEY_TAB, 9},         {KEY_ENTER, 13},     {KEY_ESCAPE, 27},
        {KEY_DELETE, 127},    {KEY_PAGEUP, 65569},  {KEY_PAGEDOWN, 65570},
        {KEY_END, 65571},     {KEY_HOME, 65572},    {KEY_LEFT, 65573},   {KEY_UP, 65574},
        {KEY_RIGHT, 65575},   {KEY_DOWN, 65576},    {KEY_INSERT, 65581}, {KEY_SPACE, 0},
        {KEY_A, 0},           {KEY_SHIFT, 0},       {KEY_F1, 0},         {KEY_NUM0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(EditingKeyChar(c[0]), c[1]) << "key " << c[0];
}

// GlfwKeyPlace ignores the layout, so GLFW_KEY_WORLD_1 is KEY_OEM102 (226) here although
// MapGlfwKey gives it 0 by name; keys without a place, such as Left Alt, give 0.
TEST(KeyMapTest, PlacesAndModifiers) {
    // A key's place is its token: the key left of X is KEY_Z whatever it types.
    const int places[][2] = {
        {GLFW_KEY_Z, KEY_Z},           {GLFW_KEY_Y, KEY_Y},
        {GLFW_KEY_0, KEY_0},           {GLFW_KEY_9, KEY_9},
        {GLFW_KEY_WORLD_1, KEY_OEM102}, {GLFW_KEY_BACKSLASH, KEY_BACKSLASH},
        {GLFW_KEY_RIGHT_BRACKET, KEY_CLOSEBRACKET}, {GLFW_KEY_PERIOD, KEY_PERIOD},
        {GLFW_KEY_F3, KEY_F3},         {GLFW_KEY_ESCAPE, KEY_ESCAPE},
        {GLFW_KEY_KP_1, KEY_NUM0 + 1}, {GLFW_KEY_LEFT_ALT, 0},
        {GLFW_KEY_WORLD_2, 0},         {GLFW_KEY_UNKNOWN, 0},
    };
    for (const auto& p : places) EXPECT_EQ(GlfwKeyPlace(p[0]), p[1]) << "GLFW key " << p[0];
    // Each modifier bit maps on its own; Caps Lock has no framework bit and is dropped, so Alt,
    // Super and Caps Lock give MOD_ALT | MOD_SUPER, which is 12.
    EXPECT_EQ(MapGlfwMods(0), 0);
    EXPECT_EQ(MapGlfwMods(GLFW_MOD_CONTROL | GLFW_MOD_SHIFT), MOD_CONTROL | MOD_SHIFT);
    EXPECT_EQ(MapGlfwMods(GLFW_MOD_ALT | GLFW_MOD_SUPER | GLFW_MOD_CAPS_LOCK), MOD_ALT | MOD_SUPER);
}

// The live layout (US under the test display): names come from the windowing layer.
TEST(KeyMapTest, LiveLayoutNames) {
    // Without a display the test is skipped; with one, a windowing layer that fails to start is a
    // failure.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(glfwInit()) << "DISPLAY is set but the windowing layer cannot start";
    // Passes the name the live layout reports for the key, so the mapping is checked against the
    // layout's own names rather than fixed strings.
    auto live = [](int key) { return MapGlfwKey(key, glfwGetKeyName(key, 0)); };
    EXPECT_EQ(live(GLFW_KEY_Q), KEY_Q);
    EXPECT_EQ(live(GLFW_KEY_3), KEY_3) << "Shift+3 is keys 16 and 51";
    EXPECT_EQ(live(GLFW_KEY_SLASH), KEY_SLASH);
    EXPECT_EQ(live(GLFW_KEY_LEFT), KEY_LEFT);
    glfwTerminate();
}

}  // namespace
