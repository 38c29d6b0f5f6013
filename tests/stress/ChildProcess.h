#pragma once
// The game binary run as a child process, its standard output read line by line,
// for tests that kill it at chosen moments.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace stress {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts `argv` with standard input from /dev/null, standard error to `errPath`
    // and standard output on a pipe.
    ChildProcess(const std::vector<std::string>& argv, const std::string& errPath) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int rc = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        if (rc != 0) {
            ::close(out_);
            throw std::runtime_error("cannot start " + argv[0]);
        }
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads whole lines until `until` returns true for the newest one, the deadline
    // passes or the output ends. True when `until` was satisfied.
    template <class Pred>
    bool ReadUntil(Clock::time_point deadline, Pred until) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || eof_) return false;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            if (ReadSome() && until(lines_)) return true;
        }
    }
    // Kills the child at once and collects what it had written.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        Wait();
        while (!eof_) ReadSome();
    }
    // Waits for the child to end on its own; its exit status, or -1.
    int WaitForExit() {
        while (!eof_) ReadSome();
        return Wait();
    }
    bool Killed() const { return killedBySignal_; }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    // True when at least one new whole line arrived.
    bool ReadSome() {
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) {
            if (n == 0 || errno != EINTR) eof_ = true;
            return false;
        }
        partial_.append(buf, static_cast<std::size_t>(n));
        bool any = false;
        for (std::size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, nl));
            partial_.erase(0, nl + 1);
            any = true;
        }
        return any;
    }
    int Wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        killedBySignal_ = WIFSIGNALED(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool eof_ = false;
    bool killedBySignal_ = false;
    std::string partial_;
    std::vector<std::string> lines_;
};

}  // namespace stress
