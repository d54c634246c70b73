/*
 * Starts programs for tests and watches them, always by fork and exec with an explicit
 * environment. CStrings turns strings into the null-ended pointer arrays exec needs, and
 * exec_child sets the new PATH before exec searches it. run_process waits for the program and
 * collects both output streams through pipes. start_process, Child and start_announcing leave the
 * program running: Child keeps its standard error in an unlinked file, and start_announcing reads
 * one line the program writes to a passed descriptor. The remaining functions run programs as user
 * and group 65534 when root, reap and stop processes, and find them through /proc.
 */
#include "tests/support/process.h"

#include "tests/support/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

extern char** environ;

namespace tavrok::test {
namespace {

// `pointers` aims into storage's strings and ends with a null entry, as exec requires. A copied
// CStrings would still point into the original's strings.
struct CStrings {
    std::vector<std::string> storage;
    std::vector<char*> pointers;

    explicit CStrings(std::vector<std::string> items) : storage(std::move(items)) {
        for (auto& item : storage) pointers.push_back(item.data());
        pointers.push_back(nullptr);
    }
};

// Each entry becomes "key=value", the form exec expects for an environment.
CStrings env_strings(const Environment& env) {
    std::vector<std::string> items;
    for (const auto& [key, value] : env) items.push_back(key + "=" + value);
    return CStrings(std::move(items));
}

// In the child. execvpe searches the PATH of the calling process, so the new
// environment's PATH is taken on first: the program is found as a shell in
// that environment would find it.
[[noreturn]] void exec_child(CStrings& args, CStrings& env, const std::string& path) {
    setenv("PATH", path.c_str(), 1);
    execvpe(args.pointers[0], args.pointers.data(), env.pointers.data());
    // Reached only when exec fails, with 127 as the exit code. _exit skips the atexit handlers and
    // stdio flushing that belong to the parent.
    _exit(127);
}

// A process ended by a signal gives -1.
int exit_code_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

Environment current_environment(const Environment& overrides) {
    Environment env;
    // Entries are split at the first '=', so values may themselves hold '='. Entries with no '='
    // are dropped.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        auto eq = text.find('=');
        if (eq != std::string_view::npos)
            env[std::string(text.substr(0, eq))] = text.substr(eq + 1);
    }
    // Overrides replace inherited values of the same name.
    for (const auto& [key, value] : overrides) env[key] = value;
    return env;
}

ProcessResult run_process(const std::vector<std::string>& argv, const Environment& env,
                          const Redirects& redirects) {
    CStrings args(argv);
    CStrings envs = env_strings(env);
    std::array<int, 2> out{};
    std::array<int, 2> err{};
    // The pipes are close-on-exec, so the program keeps only the copies duplicated onto its stdout
    // and stderr. Each read end then sees end-of-file once those copies are closed.
    if (pipe2(out.data(), O_CLOEXEC) != 0) return {};
    if (pipe2(err.data(), O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    // An environment without PATH passes an empty search path to exec_child.
    const std::string path = env.contains("PATH") ? env.at("PATH") : "";
    pid_t pid = fork();
    if (pid == 0) {
        // Failing to open redirects.input, or the output file, ends the child with 127.
        const int input = open(redirects.input.c_str(), O_RDONLY);
        // With an output file, stdout goes there and result.out stays empty, because the pipe's
        // write end is closed on exec.
        const int output = redirects.output.empty()
                               ? out[1]
                               : open(redirects.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (input < 0 || output < 0) _exit(127);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        exec_child(args, envs, path);
    }
    // The parent must drop its own write ends, or the reads below would never see end-of-file.
    close(out[1]);
    close(err[1]);
    ProcessResult result;
    std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    int open_streams = 2;
    // Both streams are drained together, so a program that fills one pipe is not blocked while the
    // other is read. poll waits with no timeout.
    while (open_streams > 0 && poll(fds.data(), fds.size(), -1) > 0) {
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            std::array<char, 4096> buffer{};
            ssize_t n = read(fds[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    int status = 0;
    // exit_code is set only when the child was forked and reaped.
    if (pid > 0 && waitpid(pid, &status, 0) == pid) result.exit_code = exit_code_of(status);
    return result;
}

// Stdin, stdout and stderr all go to /dev/null, and the caller reaps the program with
// finish_process. Returns nullopt only when fork fails.
std::optional<pid_t> start_process(const std::vector<std::string>& argv, const Environment& env) {
    CStrings args(argv);
    CStrings envs = env_strings(env);
    const std::string path = env.contains("PATH") ? env.at("PATH") : "";
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        exec_child(args, envs, path);
    }
    if (pid < 0) return std::nullopt;
    return pid;
}

// Returns -1 when the wait fails or the process ended by a signal.
int finish_process(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return exit_code_of(status);
}

// The temp file is made close-on-exec and unlinked at once, so it lives only as long as its open
// descriptors. The child's stderr is a dup2 copy of it, which stays open across exec. When the
// file cannot be made, stderr goes to /dev/null.
Child::Child(const std::vector<std::string>& argv, const Environment& env) {
    char name[] = "/tmp/tavrok-test-stderr-XXXXXX";
    stderr_fd_ = mkostemp(name, O_CLOEXEC);
    if (stderr_fd_ >= 0) unlink(name);
    CStrings args(argv);
    CStrings envs = env_strings(env);
    const std::string path = env.contains("PATH") ? env.at("PATH") : "";
    pid_ = fork();
    if (pid_ == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(stderr_fd_ >= 0 ? stderr_fd_ : devnull, STDERR_FILENO);
        exec_child(args, envs, path);
    }
}

// A child not yet seen to exit is killed and reaped, so it does not outlive the test.
Child::~Child() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stderr_fd_ >= 0) close(stderr_fd_);
}

// Polls every 50 ms without blocking until the limit passes. The status is the exit code, or 128
// plus the signal number for a killed process. It stays nullopt if the program is still running at
// the limit, and an already recorded status is returned at once.
std::optional<int> Child::wait_exit(std::chrono::seconds limit) {
    using namespace std::chrono_literals;
    if (status_) return status_;
    for (auto end = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(50ms)) {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
    }
    return status_;
}

// waitpid with WNOHANG returns 0 while the child runs. Otherwise the exit is recorded, so later
// calls to wait_exit return it at once.
bool Child::running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
}

// pread from offset 0 reads everything written so far and leaves the shared file offset, where the
// child writes, untouched. Repeated calls therefore each return the whole text.
std::string Child::standard_error() const {
    std::string text;
    std::array<char, 4096> buffer{};
    off_t at = 0;
    for (ssize_t n; (n = pread(stderr_fd_, buffer.data(), buffer.size(), at)) > 0; at += n) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return text;
}

std::optional<AnnouncedServer> start_announcing(const std::vector<std::string>& argv,
                                                const Environment& env) {
    // A plain pipe, not close-on-exec, so the program inherits the write end across exec.
    std::array<int, 2> pipe_fds{};
    if (pipe(pipe_fds.data()) != 0) return std::nullopt;
    std::vector<std::string> expanded = argv;
    // The first "{fd}" in each argument becomes the write end's number. For example, "{fd}"
    // becomes "5" when the write end is descriptor 5.
    for (auto& arg : expanded) {
        if (auto at = arg.find("{fd}"); at != std::string::npos) {
            arg.replace(at, 4, std::to_string(pipe_fds[1]));
        }
    }
    CStrings args(std::move(expanded));
    CStrings envs = env_strings(env);
    const std::string path = env.contains("PATH") ? env.at("PATH") : "";
    pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        exec_child(args, envs, path);
    }
    // Closing the parent's copy of the write end lets the read end see end-of-file if the program
    // exits without writing a line feed.
    close(pipe_fds[1]);
    std::string line;
    // Reads one byte at a time up to the first line feed, so nothing beyond the announcement is
    // consumed. The line feed itself is not kept.
    char c = 0;
    while (pid > 0 && read(pipe_fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipe_fds[0]);
    if (pid < 0) return std::nullopt;
    // An empty line, from an early end-of-file or a bare line feed, stops and reaps the program.
    if (line.empty()) {
        stop_process(pid);
        return std::nullopt;
    }
    return AnnouncedServer{pid, line};
}

namespace {

// nobody, the one user every system has that owns nothing.
constexpr uid_t ORDINARY_USER = 65534;
constexpr gid_t ORDINARY_GROUP = 65534;

}  // namespace

// Only when running as root, setpriv is put in front so the program runs with real and effective
// uid and gid 65534 and no supplementary groups. "--" ends setpriv's own options.
std::vector<std::string> as_ordinary_user(std::vector<std::string> argv) {
    if (geteuid() != 0) return argv;
    argv.insert(argv.begin(),
                {"setpriv", "--reuid=" + std::to_string(ORDINARY_USER),
                 "--regid=" + std::to_string(ORDINARY_GROUP), "--clear-groups", "--"});
    return argv;
}

// Without root, this returns true and changes nothing. lchown changes links themselves, not their
// targets. Any chown failure or error in the walk gives false.
bool give_to_ordinary_user(const std::filesystem::path& path) {
    if (geteuid() != 0) return true;
    bool given = lchown(path.c_str(), ORDINARY_USER, ORDINARY_GROUP) == 0;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(path, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
        // lchown is evaluated before `given`, so the && never skips an entry after an earlier
        // failure.
        given = lchown(entry->path().c_str(), ORDINARY_USER, ORDINARY_GROUP) == 0 && given;
    }
    return given && !error;
}

void stop_process(pid_t pid) {
    // Sends SIGTERM, then waits with no timeout, so a process that ignores the signal blocks this
    // call.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

void adopt_orphans() {
    // Orphaned descendants are reparented to this process instead of init, so the tests can wait
    // for them.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

std::vector<pid_t> processes_running(const std::string& path) {
    std::vector<pid_t> pids;
    std::error_code ec;
    // Each all-digit /proc entry is a process, and one whose exe link equals `path` exactly is
    // returned. Links that cannot be read, such as another user's or a process that has just
    // exited, are skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code link_ec;
        auto exe = std::filesystem::read_symlink(entry.path() / "exe", link_ec);
        if (!link_ec && exe == path) pids.push_back(std::stoi(name));
    }
    return pids;
}

std::vector<std::string> command_line_of(pid_t pid) {
    // cmdline ends each argument with a NUL, and bytes after the last NUL are dropped. An
    // unreadable file gives no arguments.
    const std::string text = read_file("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
        args.push_back(text.substr(start, end - start));
    }
    return args;
}

void pause_briefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace tavrok::test
