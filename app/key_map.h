// The host's mapping from windowing-layer keys to framework key codes, and the
// characters the host queues for the editing keys.
#pragma once

// The framework code of a windowing-layer key, 0 when it has none. For printable
// keys, name is the character the key types without Shift in the current layout
// (UTF-8, may be null); it decides the code, so the mapping follows the layout.
int MapGlfwKey(int glfwKey, const char* name);

// The character queued with every press of an editing key (by framework code),
// 0 for other keys.
int EditingKeyChar(int key);

// Where a windowing-layer key sits: the framework code a US keyboard gives the key
// at that place (KEY_Z for the key left of X on every layout, KEY_OEM102 for the
// ISO key beside left Shift), and for named keys their code. 0 for keys without one.
// GLFW names keys by place, whatever the layout types on them.
int GlfwKeyPlace(int glfwKey);

// GLFW's modifier bits as MOD_ flags.
int MapGlfwMods(int glfwMods);
