// Entry point of the tracker.
#include "app/user_folder.h"
#include "app/user_tracker.h"
#include "app/zorbit_game.h"

int main(int argc, char* argv[]) {
    // The songs live in the user's folder, whatever folder the program is started in.
    const String startStatus(EnterWorkFolder());
    // The one application object lives until the process ends.
    BBZorbitGame::Main(argc, argv, [&startStatus] {
        auto* engine = new UserTracker(startStatus);
        engine->Autosaving = true;
    });
    return 0;
}
