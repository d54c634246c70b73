// Running real programs from the tests: one-shot commands whose output is
// collected, and long-lived ones (a display server, the viewer) that are
// stopped at the end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavrok::test {

using Environment = std::map<std::string, std::string>;

struct ProcessResult {
    int exit_code = -1;  // -1 when the process could not start or ended by a signal
    std::string out;
    std::string err;
};

// This process's environment with `overrides` applied.
Environment current_environment(const Environment& overrides = {});

// Files in place of a child's standard streams.
struct Redirects {
    std::string input = "/dev/null";  // what it reads
    std::string output;               // where it writes, created or emptied; empty: collected
};

// Runs `argv` to completion with exactly `env` and collects its standard error, and its standard
// output unless `redirects` send that to a file.
ProcessResult run_process(const std::vector<std::string>& argv, const Environment& env,
                          const Redirects& redirects = {});

// Starts `argv` with exactly `env`, its output discarded; the pid, or none.
std::optional<pid_t> start_process(const std::vector<std::string>& argv, const Environment& env);

// Waits for a child to end; its exit code, -1 when it ended by a signal.
int finish_process(pid_t pid);

// A child process that is always ended, whatever happens to the test: killed and reaped when it
// goes out of scope unless it has ended. Its standard error goes to an unnamed file, so that a
// chatty child never blocks on a full pipe.
class Child {
  public:
    Child(const std::vector<std::string>& argv, const Environment& env);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // The exit status once the process has ended (128 and the signal's number when a signal
    // ended it), waiting at most `limit`.
    std::optional<int> wait_exit(std::chrono::seconds limit);
    bool running();
    std::string standard_error() const;

  private:
    pid_t pid_ = -1;
    int stderr_fd_ = -1;
    std::optional<int> status_;
};

// A server started with start_announcing and the one line it announced.
struct AnnouncedServer {
    pid_t pid = -1;
    std::string line;
};

// Starts a server that tells where it listens by writing a line to a
// descriptor it is handed; "{fd}" inside an argument stands for that
// descriptor's number. None when it cannot start or announces nothing.
std::optional<AnnouncedServer> start_announcing(const std::vector<std::string>& argv,
                                                const Environment& env);

// Asks the process to end and reaps it; the process must be a child (or an
// orphan adopted through adopt_orphans).
void stop_process(pid_t pid);

// Makes processes started by our children, and left behind by them, ours:
// a launcher such as `gio open` exits at once and leaves the viewer running.
void adopt_orphans();

// The pids of running processes whose executable is exactly `path`.
std::vector<pid_t> processes_running(const std::string& path);

// The command line of a running process, one entry per argument.
std::vector<std::string> command_line_of(pid_t pid);

// `argv` run as the user nobody when this process is root, and as is otherwise: the viewer does
// not run as root, and the desktop session it joins has to be its user's.
std::vector<std::string> as_ordinary_user(std::vector<std::string> argv);

// Gives `path`, and all it holds, to the user of as_ordinary_user when this process is root;
// whether all of it is that user's now.
bool give_to_ordinary_user(const std::filesystem::path& path);

// Waits a fifth of a second.
void pause_briefly();

// Calls `check` until it holds, giving up after about a minute; what a
// program does asynchronously (a window appearing) is awaited this way.
bool eventually(const auto& check) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (check()) return true;
        pause_briefly();
    }
    return check();
}

}  // namespace tavrok::test
