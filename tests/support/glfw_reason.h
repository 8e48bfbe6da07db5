// The windowing layer's own reason for its last failure, for test messages.
#pragma once

#include <GLFW/glfw3.h>

#include <string>

inline std::string GlfwReason() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description ? description : "no reason given";
}
