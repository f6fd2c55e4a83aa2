// The real services server, started for one test: `tivra-services --port 0` with the given
// options, its port read from its first line, every request line it prints kept. It is ended
// (SIGTERM, then waited for) when the object goes.
#pragma once

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

class ServicesProcess {
public:
    explicit ServicesProcess(std::vector<std::string> options = {});
    ~ServicesProcess();
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    bool started() const { return port_ != 0; }
    unsigned short port() const { return port_; }
    // "http://127.0.0.1:PORT" and "127.0.0.1:PORT".
    std::string base() const;
    std::string hostPort() const;

    // The request lines so far.
    std::vector<Json::Value> requests();
    // The request lines for `path`.
    std::vector<Json::Value> requestsTo(const std::string& path);
    // Waits until `count` requests to `path` were printed or `limit` passed; true when they were.
    bool waitForRequests(const std::string& path, size_t count, std::chrono::milliseconds limit);
    // Every line the server printed, for failure messages.
    std::string output();

    // Sets a fault while it runs (mode "none" clears it).
    bool setFault(const std::string& path, const std::string& mode, int count = -1);

private:
    void readLines(int fd);

    pid_t pid_ = -1;
    unsigned short port_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Json::Value> lines_;
    std::string raw_;
};
