#include "desktop_session.h"

#include <sstream>

namespace tavrok::test {
namespace {

// The visible top-level windows of `pid` titled exactly `title`.
std::vector<std::string> windows_of(const Environment& env, pid_t pid, const std::string& title) {
    auto found = run_process({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                              std::to_string(pid), "--name", "^" + title + "$"},
                             env);
    std::vector<std::string> windows;
    std::istringstream lines(found.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) windows.push_back(line);
    }
    return windows;
}

// The share of the window's pixels that are pure white (#ffffff), from a
// screenshot: every other pixel is made black, and the mean is then the share.
std::optional<double> white_share(const Environment& env, const std::string& window) {
    auto shot = run_process({"sh", "-c",
                             "import -silent -window \"$1\" png:- | convert png:- -alpha off "
                             "-fill black +opaque white -format '%[fx:mean]' info:",
                             "sh", window},
                            env);
    double share = 0;
    std::istringstream text(shot.out);
    if (shot.exit_code != 0 || !(text >> share)) return std::nullopt;
    return share;
}

}  // namespace

std::optional<DesktopSession> start_desktop_session() {
    // Both servers choose a free address themselves and announce it, so
    // parallel tests never race for a display number or a socket.
    auto env = current_environment();
    // The session is the viewer's user's, whom a bus lets in only as its own.
    auto display =
        start_announcing(as_ordinary_user({"Xvfb", "-displayfd", "{fd}", "-screen", "0",
                                           "1280x1024x24", "-nolisten", "tcp", "-noreset"}),
                         env);
    if (!display) return std::nullopt;
    auto bus = start_announcing(
        as_ordinary_user({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"}), env);
    if (!bus) {
        stop_process(display->pid);
        return std::nullopt;
    }
    return DesktopSession{*display, *bus};
}

void stop_desktop_session(const DesktopSession& session) {
    stop_process(session.bus.pid);
    stop_process(session.display.pid);
}

Environment in_session(const DesktopSession& session, Environment base) {
    base["DISPLAY"] = std::string(":").append(session.display.line);
    base["DBUS_SESSION_BUS_ADDRESS"] = session.bus.line;
    // No accessibility bus: it would outlive the session.
    base["NO_AT_BRIDGE"] = std::string("1");
    return base;
}

bool shows_a_document(const DesktopSession& session, pid_t pid) {
    auto env = in_session(session, current_environment());
    std::vector<std::string> windows;
    if (!eventually([&] { return !(windows = windows_of(env, pid, "Tavrok")).empty(); })) {
        return false;
    }
    if (windows.size() != 1) return false;
    // The test document's table alone covers far more than a quarter of the window.
    return eventually([&] { return white_share(env, windows.front()).value_or(0) > 0.25; });
}

}  // namespace tavrok::test
