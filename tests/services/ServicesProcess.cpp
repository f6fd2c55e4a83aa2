/*
 * Runs the services server as a child process and turns the lines it prints into data a test can
 * wait for. The constructor forks, joins the child's standard output to a pipe and gives the
 * reading end to a thread. That thread cuts the bytes into lines, takes the port from the
 * "listening" event and keeps the other JSON lines as requests. The mutex guards what the thread
 * stores, and the condition variable wakes the constructor and waitForRequests. At the end the
 * child has to go first, since its closing the pipe is what ends the thread.
 */
#include "ServicesProcess.h"

#include <csignal>
#include <sstream>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "kerapo/http.h"

// When the pipe or the fork fails, it returns with port_ still 0, which started() reports as
// false.
ServicesProcess::ServicesProcess(std::vector<std::string> options) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    std::vector<std::string> args = {TIVRA_BINARY_DIR "/tools/tivra-services", "--port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // _exit leaves out the exit handlers and stream buffers the child copied from the test
        // program.
        _exit(127);
    }
    // The parent must drop its writing end, or read() would never report the end of the output.
    close(pipeFds[1]);
    if (pid_ < 0) {
        close(pipeFds[0]);
        return;
    }
    reader_ = std::thread([this, fd = pipeFds[0]] { readLines(fd); });
    std::unique_lock<std::mutex> lock(mutex_);
    // Any parsed line ends the wait, so a server that prints something else first leaves port_ at
    // 0; one that prints nothing costs the full ten seconds.
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return port_ != 0 || !lines_.empty(); });
}

ServicesProcess::~ServicesProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (reader_.joinable()) reader_.join();
}

void ServicesProcess::readLines(int fd) {
    // A read may stop in the middle of a line; the rest stays here until its newline arrives.
    std::string pending;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        pending.append(chunk, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            Json::Value value;
            Json::CharReaderBuilder builder;
            std::string errors;
            std::istringstream in(line);
            const bool parsed = Json::parseFromStream(builder, in, &value, &errors);
            std::lock_guard<std::mutex> lock(mutex_);
            // Lines that aren't JSON are kept for output() too, but wake nobody.
            raw_ += line + "\n";
            if (!parsed) continue;
            if (value["event"] == "listening") {
                port_ = static_cast<unsigned short>(value["port"].asUInt());
            } else {
                lines_.push_back(value);
            }
            changed_.notify_all();
        }
    }
    close(fd);
}

std::string ServicesProcess::base() const { return "http://" + hostPort(); }
std::string ServicesProcess::hostPort() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<Json::Value> ServicesProcess::requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<Json::Value> ServicesProcess::requestsTo(const std::string& path) {
    std::vector<Json::Value> found;
    for (const auto& line : requests()) {
        if (line["path"].asString() == path) found.push_back(line);
    }
    return found;
}

bool ServicesProcess::waitForRequests(const std::string& path, size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        size_t seen = 0;
        // Counts all lines kept so far, so requests printed before the call count as well.
        for (const auto& line : lines_) seen += line["path"].asString() == path;
        return seen >= count;
    });
}

std::string ServicesProcess::output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return raw_;
}

bool ServicesProcess::setFault(const std::string& path, const std::string& mode, int count) {
    std::string url = base() + "/_control/fault?path=" + path + "&mode=" + mode;
    // Without a positive count the parameter is left out of the address.
    if (count > 0) url += "&count=" + std::to_string(count);
    kerapo::http::options quick;
    quick.timeout = 5;
    return kerapo::http::get(url, quick).status == 200;
}
