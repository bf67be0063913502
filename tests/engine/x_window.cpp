// Xlib helpers of the kit tests, kept apart: Xlib's macros clash with GoogleTest.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

// Finds windows directly under the root by exact title and sends them synthetic Return presses
// until none is left. Each try lists the root's children afresh, so a window that opens late is
// still found and one that closes ends the loop. The result says whether a matching window was
// ever seen, not whether it closed.
bool PressReturnInWindow(const char* title);

namespace {

// The window's title as UTF-8 (_NET_WM_NAME), or its WM_NAME.
std::string Title(Display* display, Window window) {
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so 256 reads at most 1024 bytes of the title.
        if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 256, False, AnyPropertyType,
                               &type, &format, &items, &after, &data) == Success &&
            data) {
            std::string text(reinterpret_cast<char*>(data), items);
            XFree(data);
            // Only format 8 holds plain bytes; another format or an empty text falls through to
            // the next property.
            if (format == 8 && !text.empty()) return text;
        }
    }
    return "";
}

// Windows of other programs on the display come and go while they are
// looked at: an error about one that has just gone is no error of ours (the
// default handler would end the process).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool PressReturnInWindow(const char* title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    // Return is pressed again until the window has gone: a press sent before
    // the window listens for keys is lost. A busy machine may take a while
    // to show it: up to a minute.
    bool seen = false, present = true;
    for (int tries = 0; tries < 600 && (!seen || present); ++tries) {
        present = false;
        Window root = DefaultRootWindow(display), parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, root, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                if (Title(display, children[i]) != title) continue;
                seen = present = true;
                for (int type : {KeyPress, KeyRelease}) {
                    XEvent e = {};
                    e.xkey.type = type;
                    e.xkey.display = display;
                    e.xkey.window = children[i];
                    e.xkey.root = root;
                    e.xkey.same_screen = True;
                    e.xkey.keycode = XKeysymToKeycode(display, XK_Return);
                    XSendEvent(display, children[i], True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
                }
                XFlush(display);
            }
            if (children) XFree(children);
        }
        if (!seen || present) usleep(100000);
    }
    XSync(display, False);  // errors still on the way are taken by this handler
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return seen;
}
