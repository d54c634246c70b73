// The real program in a real X session: its window, its end, its start-up failure.
//
// Run under Xvfb (see CMakeLists.txt). Each test starts `tavrok` as a child process, finds the
// process's top-level window through _NET_WM_PID and talks to it the way a window manager would.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"

// Last: Xlib defines macros (None, Bool, Status) that clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using tavrok::test::Child;
using tavrok::test::current_environment;

class Display {
  public:
    Display() : display_(XOpenDisplay(nullptr)) {
        // Windows of other processes come and go while they are looked at; a request about a
        // window that is gone simply finds nothing.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~Display() {
        if (display_) XCloseDisplay(display_);
    }
    ::Display* get() const { return display_; }

    std::optional<long> cardinal(Window window, const char* name) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::optional<long> value;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && count == 1) {
            value = *reinterpret_cast<long*>(data);
        }
        if (data) XFree(data);
        return value;
    }

    std::string utf8_property(Window window, const char* name) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False,
                               XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            value.assign(reinterpret_cast<char*>(data), count);
        }
        if (data) XFree(data);
        return value;
    }

    // The viewable top-level windows of process `pid`.
    std::vector<Window> windows_of(pid_t pid) {
        std::vector<Window> found;
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        XSync(display_, False);
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            return found;
        }
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (cardinal(children[i], "_NET_WM_PID") == pid &&
                XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                found.push_back(children[i]);
            }
        }
        if (children) XFree(children);
        return found;
    }

    std::optional<Window> wait_window(pid_t pid) {
        for (auto end = std::chrono::steady_clock::now() + 60s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms)) {
            std::vector<Window> windows = windows_of(pid);
            if (!windows.empty()) return windows.front();
        }
        return std::nullopt;
    }

    // What a window manager sends when the user closes the window.
    void request_close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

  private:
    ::Display* display_;
};

class MainWindow : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(display_.get()) << "these tests need an X display"; }
    Display display_;
};

TEST_F(MainWindow, AppearsTitledTavrokAt960By720AndClosingItEndsTheProcess) {
    Child tavrok({TAVROK_PROGRAM, "/nonexistent/rapor.mvd", "--title=x"}, current_environment());
    std::optional<Window> window = display_.wait_window(tavrok.pid());
    ASSERT_TRUE(window);
    EXPECT_EQ(display_.utf8_property(*window, "_NET_WM_NAME"), "Tavrok");
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display_.get(), *window, &attributes));
    EXPECT_EQ(attributes.width, 960);
    EXPECT_EQ(attributes.height, 720);
    EXPECT_EQ(display_.windows_of(tavrok.pid()).size(), 1u);
    // The window carries the built-in 32x32 icon.
    std::optional<long> icon_width = display_.cardinal(*window, "_NET_WM_ICON");
    EXPECT_EQ(icon_width, 32);

    display_.request_close(*window);
    EXPECT_EQ(tavrok.wait_exit(30s), 0) << tavrok.standard_error();
}

TEST_F(MainWindow, EachProcessOpensItsOwnWindow) {
    Child first({TAVROK_PROGRAM}, current_environment());
    std::optional<Window> first_window = display_.wait_window(first.pid());
    ASSERT_TRUE(first_window);
    Child second({TAVROK_PROGRAM}, current_environment());
    std::optional<Window> second_window = display_.wait_window(second.pid());
    ASSERT_TRUE(second_window);
    EXPECT_NE(*first_window, *second_window);

    display_.request_close(*second_window);
    EXPECT_EQ(second.wait_exit(30s), 0) << second.standard_error();
    EXPECT_TRUE(first.running());
    EXPECT_EQ(display_.windows_of(first.pid()).size(), 1u);
    display_.request_close(*first_window);
    EXPECT_EQ(first.wait_exit(30s), 0) << first.standard_error();
}

TEST(StartUpFailure, WithoutADisplayTheProgramSaysWhyAndFails) {
    struct Case {
        bool with_display;
        std::string display;
        std::string reason;
    };
    const Case cases[] = {
        {false, "", "no display is set"},
        {true, ":4093", ":4093"},
    };
    for (const Case& c : cases) {
        tavrok::test::Environment environment = current_environment();
        if (!c.with_display) {
            environment.erase("DISPLAY");
            environment.erase("WAYLAND_DISPLAY");
        } else if (!c.display.empty()) {
            environment["DISPLAY"] = c.display;
        }
        Child tavrok({TAVROK_PROGRAM, "rapor.mvd"}, environment);
        std::optional<int> status = tavrok.wait_exit(30s);
        ASSERT_TRUE(status);
        EXPECT_NE(*status, 0);
        std::string diagnostic = tavrok.standard_error();
        EXPECT_EQ(diagnostic.rfind("Tavrok başlatılamadı: ", 0), 0u) << diagnostic;
        EXPECT_NE(diagnostic.find(c.reason), std::string::npos) << diagnostic;
    }
}

// Root's sandbox cannot wall the engine off, so the program does not start for root unless the
// sandbox was switched off on purpose. Root here is that of a user namespace of the test's own
// (the program cannot tell), so that the test runs for any user; no display is given, so that a
// program past its refusal stops at the display.
TEST(StartUpFailure, ForRootTheProgramRefusesUnlessTheSandboxIsSwitchedOff) {
    struct Case {
        std::optional<std::string> sandbox_switch;
        bool refused;
    };
    const Case cases[] = {{std::nullopt, true}, {"0", true}, {"1", false}, {"", false}};
    for (const Case& c : cases) {
        tavrok::test::Environment environment = current_environment();
        environment.erase("DISPLAY");
        environment.erase("WAYLAND_DISPLAY");
        environment.erase("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
        if (c.sandbox_switch)
            environment["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = *c.sandbox_switch;
        Child tavrok({"/usr/bin/unshare", "--user", "--map-root-user", TAVROK_PROGRAM, "rapor.mvd"},
                     environment);
        std::optional<int> status = tavrok.wait_exit(30s);
        const std::string diagnostic = tavrok.standard_error();
        const std::string seen = "switch " + c.sandbox_switch.value_or("unset") + ": " + diagnostic;
        ASSERT_TRUE(status) << seen;
        EXPECT_EQ(*status, 1) << seen;
        EXPECT_EQ(diagnostic.find("Tavrok başlatılamadı: yönetici (root) olarak") == 0, c.refused)
            << seen;
        EXPECT_EQ(diagnostic.find("no display is set") != std::string::npos, !c.refused) << seen;
    }
}

}  // namespace
