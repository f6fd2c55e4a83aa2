// ServicesServer: the maker's web services, small and real, for tests and for trying the game
// against a server: the time endpoint, the channel configuration, the ad configuration, the own
// ad network and the free-energy service, answered from a data folder, on 127.0.0.1.
//
// Each request is logged as one JSON line: method, path, the query with its base64 "value"
// decoded into its fields (device identifiers shown as "***"), the body's size, and what was
// answered. Faults can be played on any path, from the command line or at run time through
// GET /_control/fault?path=P&mode=M[&count=N] (N requests, or all when absent):
//   silence   the request is read and never answered
//   garbage   bytes that are not HTTP
//   cut       a reply whose body stops short, then the connection closes
//   redirect  302 to the same path, endlessly
//   slow      the normal answer after a delay (slowMillis)
//   badxml    200 with a body that is no XML document
//   status:N  status N with a short body
// Data files may contain ${BASE} (this server's "http://127.0.0.1:PORT") and, for the
// free-energy answer, ${SEGMENT} (the segment the client asked about).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace services {

// One fault on a path: its mode and how many more requests it applies to (-1: all).
struct Fault {
    std::string mode;
    int count = -1;
};

struct ServerOptions {
    unsigned short port = 0;       // 0 picks a free one
    std::string dataDir;           // where the answers are
    std::optional<int64_t> time;   // what /getTime answers (milliseconds); the clock when absent
    int slowMillis = 3000;
    std::map<std::string, Fault> faults;  // by path
};

class ServicesServer {
public:
    // Receives each log line (a JSON object without the line end).
    using LogLine = std::function<void(const std::string& line)>;

    ServicesServer(ServerOptions options, LogLine log);

    // Binds 127.0.0.1; the port bound, 0 (and a line on standard error) when it could not.
    unsigned short bind();
    // Accepts connections until the process ends, one thread each.
    void run();

    // "silence", "garbage", ...: true when `mode` is one of the fault modes.
    static bool isFaultMode(const std::string& mode);

private:
    struct Answer {
        int status = 200;
        std::string contentType = "text/xml; charset=utf-8";
        std::string body;
        std::string location;
    };

    void serve(boost::asio::ip::tcp::socket socket);
    std::optional<Fault> takeFault(const std::string& path);
    Answer answerFor(const std::string& method, const std::string& path,
                     const std::map<std::string, std::string>& query, const std::string& body,
                     std::string& decodedValue);
    std::string dataFile(const std::string& name) const;
    std::string base() const;

    ServerOptions options_;
    LogLine log_;
    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_{context_};
    unsigned short port_ = 0;
    std::mutex mutex_;  // faults and the log
};

}  // namespace services
