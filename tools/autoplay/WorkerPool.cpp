/*
 * Spreads jobs over forked child processes, each joined to the parent by two pipes: job lines go
 * down, JSON result lines come up. run forks all the workers, gives each a job, then polls the
 * result pipes; a result that arrives frees its worker, which is handed the next job at once. A
 * worker so holds at most one job, and results come in the order plays end, not the order of the
 * jobs. The callback runs in the parent, inside run. Closing the job pipes is the signal to stop,
 * as a worker leaves its loop at end of file.
 */
#include "tools/autoplay/WorkerPool.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace autoplay {
namespace {

// The parent's record of one child. Descriptors stay -1 until the child is forked, which the
// closing loop in later children relies on.
struct Worker {
    pid_t pid = -1;
    int toWorker = -1;    // parent writes jobs
    int fromWorker = -1;  // parent reads results
    std::string pending;  // bytes read, not yet a whole line
    bool busy = false;
};

// Repeats until all bytes are out, since write may take only part of them. With SIGPIPE ignored, a
// reader that has gone shows up here as false instead of ending the process.
bool writeAll(int fd, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// The worker's side: reads "level seed" lines, answers each with one result line.
[[noreturn]] void workerMain(const PlayerOptions& options, int in, int out) {
    LevelPlayer player(options);
    std::string buffer;
    char chunk[4096];
    for (;;) {
        // A pipe carries bytes, not lines, so a read may bring part of a line; more is read only
        // when the buffer holds no whole one.
        const size_t nl = buffer.find('\n');
        if (nl == std::string::npos) {
            const ssize_t n = ::read(in, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            buffer.append(chunk, static_cast<size_t>(n));
            continue;
        }
        const std::string line = buffer.substr(0, nl);
        buffer.erase(0, nl + 1);
        PlayJob job;
        if (std::sscanf(line.c_str(), "%d %ld", &job.level, &job.seed) != 2) continue;
        PlayResult r;
        if (player.ok()) r = player.play(job);
        else {
            // A failed start still answers each job, so the parent's count of finished jobs goes
            // on.
            r.level = job.level;
            r.seed = job.seed;
            r.error = "the game did not start";
        }
        if (!writeAll(out, resultToJson(r) + "\n")) break;
    }
    // _exit runs no destructors or exit handlers and flushes no stdio buffers, hence the flush by
    // hand.
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace

int WorkerPool::defaultWorkers() {
    cpu_set_t set;
    // The affinity mask can be smaller than the machine, for example under taskset; the count of
    // online cores is only the fallback.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

bool WorkerPool::run(const std::vector<PlayJob>& jobs, const OnResult& onResult) {
    if (jobs.empty()) return true;
    ::signal(SIGPIPE, SIG_IGN);
    // Never more workers than jobs: 8 workers for 3 jobs makes 3.
    const int count = std::max(1, std::min<int>(workers_, static_cast<int>(jobs.size())));
    std::vector<Worker> workers(static_cast<size_t>(count));
    // Text still buffered at the fork would be copied into every child and written again by its
    // own flush.
    std::fflush(nullptr);
    for (Worker& w : workers) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) {
            std::fprintf(stderr, "tivra-autoplay: cannot make a pipe: %s\n", std::strerror(errno));
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::fprintf(stderr, "tivra-autoplay: cannot start a worker: %s\n", std::strerror(errno));
            return false;
        }
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            // The child inherits the parent's pipe ends of the workers forked before it. A copy of
            // their job pipe left open here would keep them from seeing end of file when the
            // parent closes its own.
            for (const Worker& other : workers) {
                if (other.toWorker >= 0) ::close(other.toWorker);
                if (other.fromWorker >= 0) ::close(other.fromWorker);
            }
            // Does not return, so the child never goes on with the fork loop.
            workerMain(options_, down[0], up[1]);
        }
        ::close(down[0]);
        ::close(up[1]);
        w.pid = pid;
        w.toWorker = down[1];
        w.fromWorker = up[0];
    }

    size_t next = 0, done = 0;
    bool ok = true;
    auto hand = [&](Worker& w) {
        // With no jobs left the worker stays idle, blocked in its read until the pipes close.
        if (next >= jobs.size()) return;
        const std::string line = std::to_string(jobs[next].level) + " " + std::to_string(jobs[next].seed) + "\n";
        if (!writeAll(w.toWorker, line)) return;
        ++next;
        w.busy = true;
    };
    for (Worker& w : workers) hand(w);
    while (done < jobs.size()) {
        std::vector<pollfd> fds;
        // Built in the order of workers, so index i means the same worker in both.
        for (const Worker& w : workers) fds.push_back({w.fromWorker, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        bool lost = false;
        for (size_t i = 0; i < workers.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = workers[i];
            char chunk[4096];
            const ssize_t n = ::read(w.fromWorker, chunk, sizeof chunk);
            // The job pipes stay open until this loop is over, so end of file here counts as a
            // lost worker, even an idle one, and stops the whole run.
            if (n <= 0) {
                if (n < 0 && errno == EINTR) continue;
                std::fprintf(stderr, "tivra-autoplay: a worker ended before its work was done\n");
                lost = true;
                break;
            }
            w.pending.append(chunk, static_cast<size_t>(n));
            size_t nl;
            // One read may bring several lines or only part of one; the unfinished tail waits in
            // pending for the next read.
            while ((nl = w.pending.find('\n')) != std::string::npos) {
                PlayResult r;
                const bool read = resultFromJson(w.pending.substr(0, nl), r);
                w.pending.erase(0, nl + 1);
                if (!read) continue;
                w.busy = false;
                ++done;
                onResult(r, done);
                hand(w);
            }
        }
        if (lost) {
            ok = false;
            break;
        }
    }
    // Closing every pipe before the first wait lets the idle workers end side by side.
    for (Worker& w : workers) {
        ::close(w.toWorker);
        ::close(w.fromWorker);
    }
    for (Worker& w : workers) {
        int status = 0;
        // After a failure other workers may be in the middle of a play and would not see the
        // closed pipe until it ends, so they are told to stop before the wait that reaps them.
        if (!ok) ::kill(w.pid, SIGTERM);
        ::waitpid(w.pid, &status, 0);
    }
    return ok;
}

}  // namespace autoplay
