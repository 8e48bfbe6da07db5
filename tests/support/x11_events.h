// Key, button and pointer events sent straight to a window, as the X server
// would deliver them; the caller flushes when its batch is complete.
#pragma once

#include <X11/Xlib.h>

// Fills only the fields a key receiver reads; the value-initialised event leaves the rest zero.
// The mask passed to XSendEvent matches the event type, so clients listening for that kind of
// event on the window receive it.
inline void SendKeyEvent(Display* dpy, Window w, KeyCode code, bool press, unsigned int state = 0) {
    XEvent ev{};
    ev.xkey.type = press ? KeyPress : KeyRelease;
    ev.xkey.display = dpy;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(dpy);
    ev.xkey.time = CurrentTime;
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    ev.xkey.keycode = code;
    XSendEvent(dpy, w, True, press ? KeyPressMask : KeyReleaseMask, &ev);
}

inline void SendButtonEvent(Display* dpy, Window w, unsigned int button, bool press, int x, int y) {
    XEvent ev{};
    ev.xbutton.type = press ? ButtonPress : ButtonRelease;
    ev.xbutton.display = dpy;
    ev.xbutton.window = w;
    ev.xbutton.root = DefaultRootWindow(dpy);
    // The coordinates are relative to the window; the root coordinates stay zero.
    ev.xbutton.button = button;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.same_screen = True;
    XSendEvent(dpy, w, True, press ? ButtonPressMask : ButtonReleaseMask, &ev);
}

inline void SendMotionEvent(Display* dpy, Window w, int x, int y) {
    XEvent ev{};
    ev.xmotion.type = MotionNotify;
    ev.xmotion.display = dpy;
    ev.xmotion.window = w;
    ev.xmotion.root = DefaultRootWindow(dpy);
    ev.xmotion.x = x;
    ev.xmotion.y = y;
    ev.xmotion.same_screen = True;
    XSendEvent(dpy, w, True, PointerMotionMask, &ev);
}
