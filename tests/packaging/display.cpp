/*
 * Runs a private Xvfb server and inspects the viewer's windows on it. start_display forks Xvfb,
 * learns through a pipe which display number it took, and returns the server pid with the ":N"
 * name; stop_display ends that pid. windows_of asks xdotool for a process's visible windows with
 * an exact title. white_share screenshots one window with ImageMagick and measures its pure-white
 * share. shows_a_document polls both until a single window is found and it is mostly white.
 */
#include "display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <sstream>

#include "process.h"

namespace tavrok::test {

std::optional<XDisplay> start_display() {
    // Xvfb picks a free display itself and writes its number to -displayfd,
    // so parallel tests never race for one.
    std::array<int, 2> pipe_fds{};
    // The pipe is made before forking, so the child inherits the write end that Xvfb announces its
    // display number on.
    if (pipe(pipe_fds.data()) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        const std::string fd = std::to_string(pipe_fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its own write end so that the read below sees end-of-file if Xvfb exits
    // without writing a line.
    close(pipe_fds[1]);
    std::string number;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_fds[0]);
    // When fork failed, no child holds the write end, so the read loop has already ended with
    // nothing read.
    if (pid < 0) return std::nullopt;
    int value = 0;
    // Xvfb writing "42\n" gives number "42" and the name ":42"; empty or non-numeric text stops
    // the server and yields none.
    if (number.empty() ||
        std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc{}) {
        stop_process(pid);
        return std::nullopt;
    }
    return XDisplay{pid, ":" + number};
}

void stop_display(const XDisplay& display) {
    stop_process(display.server);
}

std::vector<std::string> windows_of(const XDisplay& display, pid_t pid, const std::string& title) {
    auto found = run_process({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                              std::to_string(pid), "--name", "^" + title + "$"},
                             current_environment({{"DISPLAY", display.name}}));
    std::vector<std::string> windows;
    std::istringstream lines(found.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) windows.push_back(line);
    }
    return windows;
}

std::optional<double> white_share(const XDisplay& display, const std::string& window) {
    // Every pixel that is not pure white becomes black; the mean is then the share of white.
    auto env = current_environment({{"DISPLAY", display.name}});
    // The window id reaches the script as $1 rather than being pasted into its text.
    auto shot = run_process({"sh", "-c",
                             "import -silent -window \"$1\" png:- | convert png:- -alpha off "
                             "-fill black +opaque white -format '%[fx:mean]' info:",
                             "sh", window},
                            env);
    if (shot.exit_code != 0 || shot.out.empty()) return std::nullopt;
    double share = 0;
    std::istringstream text(shot.out);
    if (!(text >> share)) return std::nullopt;
    return share;
}

bool shows_a_document(const XDisplay& display, pid_t pid) {
    std::vector<std::string> windows;
    if (!eventually([&] { return !(windows = windows_of(display, pid, "Tavrok")).empty(); })) {
        return false;
    }
    // Two or more matching windows fail at once instead of being waited out.
    if (windows.size() != 1) return false;
    // The test document's table alone covers far more than a quarter of the window.
    return eventually([&] { return white_share(display, windows.front()).value_or(0) > 0.25; });
}

}  // namespace tavrok::test
