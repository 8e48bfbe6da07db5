// Keyboard reading through the input layer as the window host feeds it: each key
// press carries GLFW's key token (its place), the modifiers of that moment and the
// character the layout typed. Notes follow the place on every layout, shortcuts
// the modifiers that came with the key, text fields the typed character, and no
// key is lost however many arrive before an update.
#include "tracker/keys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/key_map.h"
#include "tests/support/editor_scenario.h"
#include "tracker/codec.h"

namespace {

// What a layout types on a key without Shift; keys not listed type what a US
// keyboard does.
struct Layout {
    const char* name;
    std::map<int, char32_t> chars;
};

char32_t UsChar(int glfwKey) {
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return static_cast<char32_t>(glfwKey - 'A' + 'a');
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return static_cast<char32_t>(glfwKey);
    static const std::map<int, char32_t> kPunctuation = {
        {GLFW_KEY_COMMA, U','},         {GLFW_KEY_PERIOD, U'.'},        {GLFW_KEY_SLASH, U'/'},
        {GLFW_KEY_SEMICOLON, U';'},     {GLFW_KEY_APOSTROPHE, U'\''},   {GLFW_KEY_MINUS, U'-'},
        {GLFW_KEY_EQUAL, U'='},         {GLFW_KEY_LEFT_BRACKET, U'['},  {GLFW_KEY_RIGHT_BRACKET, U']'},
        {GLFW_KEY_BACKSLASH, U'\\'},    {GLFW_KEY_GRAVE_ACCENT, U'`'},  {GLFW_KEY_WORLD_1, U'<'},
    };
    auto it = kPunctuation.find(glfwKey);
    return it == kPunctuation.end() ? 0 : it->second;
}

const Layout kUs{"US", {}};
const Layout kGerman{"German",
                     {{GLFW_KEY_Z, U'y'}, {GLFW_KEY_Y, U'z'}, {GLFW_KEY_MINUS, U'ß'},
                      {GLFW_KEY_SEMICOLON, U'ö'}, {GLFW_KEY_APOSTROPHE, U'ä'},
                      {GLFW_KEY_LEFT_BRACKET, U'ü'}, {GLFW_KEY_RIGHT_BRACKET, U'+'},
                      {GLFW_KEY_BACKSLASH, U'#'}, {GLFW_KEY_SLASH, U'-'}, {GLFW_KEY_GRAVE_ACCENT, 0}}};
const Layout kFrench{"French",
                     {{GLFW_KEY_Q, U'a'}, {GLFW_KEY_A, U'q'}, {GLFW_KEY_W, U'z'}, {GLFW_KEY_Z, U'w'},
                      {GLFW_KEY_M, U','}, {GLFW_KEY_SEMICOLON, U'm'}, {GLFW_KEY_COMMA, U';'},
                      {GLFW_KEY_PERIOD, U':'}, {GLFW_KEY_SLASH, U'!'}, {GLFW_KEY_1, U'&'},
                      {GLFW_KEY_2, U'é'}, {GLFW_KEY_3, U'"'}, {GLFW_KEY_4, U'\''},
                      {GLFW_KEY_5, U'('}, {GLFW_KEY_6, U'-'}, {GLFW_KEY_7, U'è'},
                      {GLFW_KEY_8, U'_'}, {GLFW_KEY_9, U'ç'}, {GLFW_KEY_0, U'à'},
                      {GLFW_KEY_RIGHT_BRACKET, U'$'}, {GLFW_KEY_BACKSLASH, U'*'},
                      {GLFW_KEY_LEFT_BRACKET, 0}}};  // the dead circumflex

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string Cell(const String& track, int row) {
    return track.Slice(row, row + 1).ToUtf8();
}

// The 29 note places, bottom rows first, and what they store.
const int kNotePlaces[] = {
    GLFW_KEY_Z, GLFW_KEY_S, GLFW_KEY_X, GLFW_KEY_D, GLFW_KEY_C, GLFW_KEY_V, GLFW_KEY_G, GLFW_KEY_B,
    GLFW_KEY_H, GLFW_KEY_N, GLFW_KEY_J, GLFW_KEY_M, GLFW_KEY_Q, GLFW_KEY_2, GLFW_KEY_W, GLFW_KEY_3,
    GLFW_KEY_E, GLFW_KEY_R, GLFW_KEY_5, GLFW_KEY_T, GLFW_KEY_6, GLFW_KEY_Y, GLFW_KEY_7, GLFW_KEY_U,
    GLFW_KEY_I, GLFW_KEY_9, GLFW_KEY_O, GLFW_KEY_0, GLFW_KEY_P};
const char kStoredNotes[] = "ysxdcvgbhnjmq2w3er5t6z7ui9o0p";

class KeysTest : public ::testing::Test {
protected:
    // A fresh engine, editing (each layout gets its own).
    void Fresh() {
        sp.reset();
        sp = std::make_unique<EditorScenario>();
        s().StartEditing();
    }
    EditorScenario& s() { return *sp; }
    SoundEngine& e() { return sp->e(); }

    // One key as the host raises it on a layout: the press with its place and
    // modifiers, the typed character (the unshifted one unless given), the release.
    void Key(const Layout& layout, int glfwKey, int mods = 0, char32_t typed = U'\1') {
        auto it = layout.chars.find(glfwKey);
        const char32_t plain = it != layout.chars.end() ? it->second : UsChar(glfwKey);
        const std::string name = Utf8(plain);
        const int code = MapGlfwKey(glfwKey, plain ? name.c_str() : nullptr);
        s().input().PressKey(code, GlfwKeyPlace(glfwKey), mods);
        if (typed == U'\1') typed = (mods & (MOD_CONTROL | MOD_ALT)) ? 0 : plain;
        if (typed) s().input().KeyEvent(kEventChar, static_cast<int>(typed));
        if (code) s().input().KeyEvent(kEventKeyUp, code);
    }
    void Ctrl(bool down) {
        if (down) {
            s().input().PressKey(KEY_CONTROL, KEY_CONTROL, 0);
        } else {
            s().input().KeyEvent(kEventKeyUp, KEY_CONTROL);
        }
    }
    // A shortcut typed quickly: Control and the key both released before the
    // next update.
    void Quick(const Layout& layout, int glfwKey, int mods = MOD_CONTROL) {
        Ctrl(true);
        Key(layout, glfwKey, mods);
        Ctrl(false);
    }
    // Updates until every waiting key is taken.
    void Drain() {
        for (int n = 0; n < 200 && s().input().KeysWaiting() > 0; ++n) s().Update();
        s().Update();
    }
    std::string Notes(int channel, int rows) {
        std::string out;
        for (int r = 0; r < rows; ++r) out += Cell(e().Track[channel], r);
        return out;
    }
    std::string Volumes(int channel, int rows) {
        std::string out;
        for (int r = 0; r < rows; ++r) out += Cell(e().VolumeTrack[channel], r);
        return out;
    }

    std::unique_ptr<EditorScenario> sp;
};

const Layout* const kLayouts[] = {&kGerman, &kUs, &kFrench};

TEST_F(KeysTest, NotesGoByPlaceOnEveryLayout) {
    for (const Layout* layout : kLayouts) {
        SCOPED_TRACE(layout->name);
        Fresh();
        for (int place : kNotePlaces) {
            s().ClearAudio();
            Key(*layout, place);
            s().Update();
            EXPECT_TRUE(s().Played(1)) << "key " << place << " previews its note";
        }
        EXPECT_EQ(Notes(1, 29), kStoredNotes);
        // Shift changes nothing but the marks it types (Shift+3 is "#" on US).
        e().Cursorpos = 1;
        Key(*layout, GLFW_KEY_Z, MOD_SHIFT, U'Y');
        s().Update();
        EXPECT_EQ(Notes(1, 1), "y");
    }
}

TEST_F(KeysTest, MarksAsTypedAndFromTheirGermanPlaces) {
    struct MarkCase {
        const Layout* layout;
        int glfwKey;
        int mods;
        char32_t typed;
        const char* stored;
    };
    const MarkCase cases[] = {
        {&kUs, GLFW_KEY_COMMA, MOD_SHIFT, U'<', "<"},      {&kUs, GLFW_KEY_EQUAL, MOD_SHIFT, U'+', "+"},
        {&kUs, GLFW_KEY_3, MOD_SHIFT, U'#', "#"},          {&kUs, GLFW_KEY_PERIOD, 0, U'.', "."},
        {&kUs, GLFW_KEY_WORLD_1, 0, U'<', "<"},            {&kUs, GLFW_KEY_RIGHT_BRACKET, 0, U']', "+"},
        {&kGerman, GLFW_KEY_WORLD_1, 0, U'<', "<"},        {&kGerman, GLFW_KEY_RIGHT_BRACKET, 0, U'+', "+"},
        {&kGerman, GLFW_KEY_BACKSLASH, 0, U'#', "#"},      {&kGerman, GLFW_KEY_PERIOD, 0, U'.', "."},
        {&kFrench, GLFW_KEY_COMMA, MOD_SHIFT, U'.', "."},  {&kFrench, GLFW_KEY_PERIOD, 0, U':', "."},
        {&kFrench, GLFW_KEY_3, 0, U'#', "#"},  // AltGr+3: no modifier GLFW names
        {&kFrench, GLFW_KEY_WORLD_1, 0, U'<', "<"},
    };
    Fresh();
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout->name) + " key " + std::to_string(c.glfwKey));
        e().Cursorpos = 1;
        Key(*c.layout, c.glfwKey, c.mods, c.typed);
        s().Update();
        EXPECT_EQ(Notes(1, 1), c.stored);
    }
}

TEST_F(KeysTest, KeysWithoutANotePlaceEnterAndPreviewNothing) {
    struct NoNote {
        const Layout* layout;
        int glfwKey;
    };
    // The French keys typing q and m, the German o-umlaut and sharp s, the US a,
    // the dead circumflex, a letter with Alt.
    const NoNote cases[] = {{&kFrench, GLFW_KEY_A}, {&kFrench, GLFW_KEY_SEMICOLON},
                            {&kGerman, GLFW_KEY_SEMICOLON}, {&kGerman, GLFW_KEY_MINUS},
                            {&kUs, GLFW_KEY_A}, {&kFrench, GLFW_KEY_LEFT_BRACKET},
                            {&kUs, GLFW_KEY_L}};
    Fresh();
    for (const NoNote& c : cases) {
        SCOPED_TRACE(std::string(c.layout->name) + " key " + std::to_string(c.glfwKey));
        s().ClearAudio();
        Key(*c.layout, c.glfwKey);
        s().Update();
        EXPECT_FALSE(s().Played(1));
        EXPECT_EQ(e().Cursorpos, 1);
    }
    s().ClearAudio();
    Key(kUs, GLFW_KEY_Q, MOD_ALT);
    s().Update();
    EXPECT_FALSE(s().Played(1)) << "Alt+Q is no note";
    EXPECT_EQ(Notes(1, 1), ".");
}

TEST_F(KeysTest, VolumeDigitsByPlaceAndLettersAsTyped) {
    for (const Layout* layout : kLayouts) {
        SCOPED_TRACE(layout->name);
        Fresh();
        e().EDIT_CHANNEL = 2;
        for (int k : {GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_3, GLFW_KEY_4, GLFW_KEY_5, GLFW_KEY_6,
                      GLFW_KEY_7, GLFW_KEY_8, GLFW_KEY_9, GLFW_KEY_0}) {
            Key(*layout, k);  // no Shift, whatever the layout types there
            s().Update();
        }
        // a to f where the layout has them: on French, a is the US Q key.
        for (int k : {layout == &kFrench ? GLFW_KEY_Q : GLFW_KEY_A, GLFW_KEY_B, GLFW_KEY_C,
                      GLFW_KEY_D, GLFW_KEY_E, GLFW_KEY_F}) {
            Key(*layout, k);
            s().Update();
        }
        Key(*layout, GLFW_KEY_A, MOD_SHIFT, U'A');  // upper case is not a volume
        s().Update();
        EXPECT_EQ(Volumes(1, 17), "1234567890ABCDEF0");
    }
}

TEST_F(KeysTest, QuickShortcutsActOnTheModifiersThatCameWithTheKey) {
    for (const Layout* layout : kLayouts) {
        SCOPED_TRACE(layout->name);
        Fresh();
        for (int k : {GLFW_KEY_Q, GLFW_KEY_W, GLFW_KEY_E, GLFW_KEY_R, GLFW_KEY_T}) {
            Key(*layout, k);
            s().Update();
        }
        ASSERT_EQ(Notes(1, 5), "qwert");
        // Ctrl+Z by the letter the layout types: German Z is the US Y key, French
        // Z the US W key. Five in a row, all before one update.
        const int z = layout == &kGerman ? GLFW_KEY_Y : layout == &kFrench ? GLFW_KEY_W : GLFW_KEY_Z;
        for (int n = 0; n < 5; ++n) Quick(*layout, z);
        Drain();
        EXPECT_EQ(Notes(1, 5), ".....") << "five undos, no note";
        EXPECT_EQ(e().History.UndoSteps(), 0u);
        // Redo twice, once each way; then a plain Z right after Control is let go.
        const int y = layout == &kGerman ? GLFW_KEY_Z : GLFW_KEY_Y;
        Quick(*layout, y);
        Quick(*layout, z, MOD_CONTROL | MOD_SHIFT);
        e().Cursorpos = 10;
        Key(*layout, GLFW_KEY_Z);
        Drain();
        EXPECT_EQ(Notes(1, 5), "qw...");
        EXPECT_EQ(Cell(e().Track[1], 9), "y") << "the plain key after Ctrl is a note";
        // Ctrl+E with no name says so, though Control was up before the update.
        Quick(*layout, GLFW_KEY_E);
        Drain();
        EXPECT_EQ(e().StatusInfo, String("Enter a Name..."));
    }
}

TEST_F(KeysTest, TenKeysWithinAFewUpdatesAreAllStoredInOrder) {
    Fresh();
    const int keys[] = {GLFW_KEY_Q, GLFW_KEY_W, GLFW_KEY_E, GLFW_KEY_R, GLFW_KEY_T,
                        GLFW_KEY_Y, GLFW_KEY_U, GLFW_KEY_I, GLFW_KEY_O, GLFW_KEY_P};
    for (int n = 0; n < 10; ++n) {
        Key(kGerman, keys[n]);
        if (n == 3 || n == 7) s().Update();  // two updates in the middle of the burst
    }
    s().ClearAudio();
    Drain();
    EXPECT_EQ(Notes(1, 10), "qwertzuiop");
    EXPECT_EQ(e().Cursorpos, 11);
    EXPECT_EQ(e().History.UndoSteps(), 10u);
}

TEST_F(KeysTest, ShortcutsTypeNothingIntoTextFieldsAndDeadKeysComposeOrVanish) {
    Fresh();
    s().Click(100, 450);  // the name field
    s().Update();
    Key(kUs, GLFW_KEY_A);
    Quick(kUs, GLFW_KEY_C);  // copies the instrument, types no "c"
    Key(kUs, GLFW_KEY_B);
    // German dead circumflex, then e: one composed character.
    Key(kGerman, GLFW_KEY_GRAVE_ACCENT);
    Key(kGerman, GLFW_KEY_E, 0, U'ê');
    // A dead key on a note place types nothing and plays nothing.
    s().ClearAudio();
    Key(kUs, GLFW_KEY_6, MOD_SHIFT, 0);
    Drain();
    EXPECT_EQ(e().Filename.ToUtf8(), "ab\xc3\xaa");
    EXPECT_TRUE(e().HasInstrumentCopy);
    EXPECT_FALSE(s().Played(1));
    EXPECT_EQ(Notes(1, 3), "...");
}

}  // namespace
