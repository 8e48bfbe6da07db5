// Start-up of the desktop host.
#include "app/zorbit_game.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "runtime/error.h"

namespace {
int g_argc = 0;
char** g_argv = nullptr;

// Errors of the windowing layer after start-up (a window it cannot make, a mode
// the display refuses) are told on stderr, in its own words.
void ReportGlfwError(int code, const char* description) {
    std::fprintf(stderr, "GLFW error %d: %s\n", code, description ? description : "(no description)");
}
}  // namespace

int BBZorbitGame::ArgCount() {
    return g_argc;
}

char** BBZorbitGame::Args() {
    return g_argv;
}

int BBZorbitGame::Main(int argc, char* argv[], const std::function<void()>& bbMain) {
    g_argc = argc;
    g_argv = argv;

    if (!glfwInit()) {
        // The reason comes from the windowing layer itself ("X11: Failed to open
        // display :1", "X11: The DISPLAY environment variable is missing").
        const char* description = nullptr;
        glfwGetError(&description);
        std::printf("glfwInit failed: %s\n", description ? description : "no reason given");
        std::fflush(stdout);
        std::exit(-1);
    }
    glfwSetErrorCallback(ReportGlfwError);

    // The one host game object; like everything else it lives until the process ends.
    BBZorbitGame* game = new BBZorbitGame();
    bbInstallSignalHandlers();

    try {
        bbInit();
        bbMain();
    } catch (...) {
        glfwTerminate();
        game->Die(std::current_exception());
    }

    if (game->Delegate()) game->Run();
    glfwTerminate();
    return 0;
}
