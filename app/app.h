// The application base class and the app module's functions.
#pragma once

#include "runtime/string.h"

class BBGame;
class BBGameDelegate;

class App {
public:
    // Registers this object as the one application, creates the delegate through
    // which the host reaches it and hands that to the current game. A second App
    // is a runtime error.
    App();
    // An application that no host runs, beside the one that the window shows (a
    // headless render inside the tracker): it is not registered and has no delegate.
    struct Detached {};
    explicit App(Detached) {}
    virtual ~App() = default;

    virtual int OnCreate() { return 0; }
    virtual int OnUpdate() { return 0; }
    virtual int OnRender() { return 0; }
    virtual int OnSuspend() { return 0; }
    virtual int OnResume() { return 0; }
    virtual int OnLoading() { return 0; }
    // Ends the program (EndApp).
    virtual int OnClose();

    // False when a frame built now would come out the same as the last one built:
    // the host then shows that one and builds none.
    virtual bool ScreenChanged() { return true; }
    // What the window's title names: the open document (none: the title is the
    // program's name alone) and whether it has changes that are not saved.
    virtual String DocumentName() { return String(); }
    virtual bool DocumentChanged() { return false; }
};

// Stores the rate and forwards it to the current game, if there is one.
void SetUpdateRate(int hz);
int UpdateRate();
// Ends the process at once with status 0.
[[noreturn]] void EndApp();

App* CurrentApp();
BBGameDelegate* CurrentDelegate();
BBGame* CurrentGame();
// Back to the start values of program start-up: no current app or delegate, rate
// 0, and the current game is the host game object (if one exists).
void ResetAppModule();

// Start values of every framework global: the app module as above, no graphics,
// audio or input device, a fresh drawing context and Image default flags 0.
void bbInit();
