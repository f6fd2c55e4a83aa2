/*
 * Answers the HTTP requests of a game client from files on disk and can spoil those answers on
 * purpose. The accept loop in run hands each connection to a detached thread, and serve takes it
 * through one request: parse, look up a fault, build the normal answer, log a line, then send the
 * answer or the fault's version of it. The fault table and the log are shared by the threads under
 * one mutex, which is not recursive, so a helper must release it before the next one locks. bind
 * has to succeed before run, since it opens the acceptor and sets the port that base puts into
 * answers.
 */
#include "tools/services/ServicesServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <json/json.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "kerapo/base64.h"
#include "kerapo/utils.h"

namespace services {

namespace {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

// The device identifiers a request may carry: logged as "***".
const std::set<std::string> kSecret = {"imei", "imsi", "lsn", "mac", "macaddress", "mobile"};

std::string jsonLine(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    // An empty indentation keeps the whole object on one line, which the one-line-per-request log
    // relies on.
    writer["indentation"] = "";
    writer["emitUTF8"] = false;  // every byte that is not ASCII is escaped: always valid JSON
    return Json::writeString(writer, value);
}

// Splits at the separator first and decodes afterwards, so an escaped separator or '=' stays
// inside its own key or value. Only the first '=' of a piece divides it: "a=1=2&b" gives a as
// "1=2" and b as "". Empty pieces are dropped, and a repeated key keeps its last value.
std::map<std::string, std::string> parsePairs(const std::string& text, char separator) {
    std::map<std::string, std::string> pairs;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) {
        const size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            if (!piece.empty()) pairs[kerapo::utils::urlDecode(piece)] = "";
        } else {
            pairs[kerapo::utils::urlDecode(piece.substr(0, equals))] = kerapo::utils::urlDecode(piece.substr(equals + 1));
        }
    }
    return pairs;
}

// The fields of a decoded "value": "k=v&k=v" pairs, or the free-energy service's
// "lsn#imsi#appid#pid#chlid#segment".
Json::Value decodedFields(const std::string& decoded) {
    Json::Value fields(Json::objectValue);
    // A single '=' anywhere selects the pairs form; text without one is read by position.
    if (decoded.find('=') != std::string::npos) {
        for (const auto& [key, value] : parsePairs(decoded, '&')) fields[key] = kSecret.count(key) ? "***" : value;
        return fields;
    }
    // The names follow the order of the pieces, and a seventh piece becomes "field6". An empty
    // piece between two '#' still takes its position, so the later names do not shift.
    static const char* kNames[] = {"lsn", "imsi", "appid", "pid", "chlid", "segment"};
    std::istringstream in(decoded);
    std::string piece;
    for (size_t i = 0; std::getline(in, piece, '#'); ++i) {
        const std::string name = i < 6 ? kNames[i] : "field" + std::to_string(i);
        fields[name] = kSecret.count(name) ? "***" : piece;
    }
    return fields;
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again and the loop ends. The searched text must not be empty.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// Sends bytes past the HTTP serializer, for replies that it would not produce. A write error is
// dropped because the connection is given up afterwards anyway.
void writeRaw(tcp::socket& socket, const std::string& bytes) {
    boost::system::error_code ec;
    asio::write(socket, asio::buffer(bytes), ec);
}

// Holds the connection until the client closes it (or the process ends).
void holdUntilClosed(tcp::socket& socket) {
    // Whatever the client still sends is read and discarded; the end of the stream arrives as an
    // error and ends the loop.
    boost::system::error_code ec;
    char byte;
    while (!ec) asio::read(socket, asio::buffer(&byte, 1), ec);
}

}  // namespace

ServicesServer::ServicesServer(ServerOptions options, LogLine log) : options_(std::move(options)), log_(std::move(log)) {}

// Both the command line and the control path check modes here before storing them. The control
// path's "none" is not a mode: it removes an entry.
bool ServicesServer::isFaultMode(const std::string& mode) {
    static const std::set<std::string> modes = {"silence", "garbage", "cut", "redirect", "slow", "badxml"};
    if (modes.count(mode)) return true;
    if (mode.rfind("status:", 0) == 0) {
        const std::string code = mode.substr(7);
        // One to three digits and nothing else, so the std::stoi in serve cannot throw on a stored
        // mode: "status:500" passes, "status:" and "status:5x" do not.
        return !code.empty() && code.size() <= 3 && code.find_first_not_of("0123456789") == std::string::npos;
    }
    return false;
}

std::string ServicesServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

// Reads the file anew on each call, so an edited answer is served without a restart. A file that
// cannot be opened gives an empty string, which answerFor turns into a 404.
std::string ServicesServer::dataFile(const std::string& name) const {
    std::ifstream in(options_.dataDir + "/" + name, std::ios::binary);
    if (!in) return {};
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return replaceAll(text, "${BASE}", base());
}

// An entry for the exact path wins over "*", and "*" applies again once that entry is used up. The
// fault is copied out before the erase destroys it. With a count of 2 the first request leaves 1,
// the second reaches 0 and removes the entry, and the third finds none; -1 is never counted down.
std::optional<Fault> ServicesServer::takeFault(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = options_.faults.find(path);
    if (found == options_.faults.end()) found = options_.faults.find("*");
    if (found == options_.faults.end()) return std::nullopt;
    Fault fault = found->second;
    if (found->second.count > 0 && --found->second.count == 0) options_.faults.erase(found);
    return fault;
}

// Builds the answer as if no fault were set. decodedValue is a second result: serve logs it, and
// the /redPoint branch takes its segment from it.
ServicesServer::Answer ServicesServer::answerFor(const std::string& method, const std::string& path,
                                                 const std::map<std::string, std::string>& query,
                                                 const std::string& body, std::string& decodedValue) {
    Answer answer;
    auto value = query.find("value");
    if (value != query.end()) decodedValue = kerapo::base64_decode(value->second).value_or("");
    if (path == "/getTime") {
        const int64_t millis = options_.time ? *options_.time
                                             : std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::system_clock::now().time_since_epoch())
                                                   .count();
        answer.contentType = "text/plain";
        answer.body = std::to_string(millis);
    } else if (path == "/MmChnl") {
        answer.body = dataFile("MmChnl.xml");
    } else if (path == "/adConfig" && method == "POST") {
        // Here the encoded data is the body itself, so it replaces whatever the query gave.
        decodedValue = kerapo::base64_decode(body).value_or("");
        answer.body = dataFile("ConfigAD.xml");
    } else if (path == "/a/adb.jsp") {
        answer.body = dataFile("adb.xml");
    } else if (path == "/redPoint") {
        // The segment is what follows the last '#': a decoded "a#b#7" gives "7". Without a '#' the
        // placeholder is replaced by nothing.
        std::string segment;
        const size_t hash = decodedValue.rfind('#');
        if (hash != std::string::npos) segment = decodedValue.substr(hash + 1);
        answer.body = replaceAll(dataFile("redPoint.xml"), "${SEGMENT}", segment);
    } else if (path == "/_control/fault") {
        auto faultPath = query.find("path");
        auto mode = query.find("mode");
        if (faultPath == query.end() || mode == query.end() || (!isFaultMode(mode->second) && mode->second != "none")) {
            answer.status = 400;
            answer.body = "path and mode (silence, garbage, cut, redirect, slow, badxml, status:N, none) are needed";
        } else {
            // Other connections may be in takeFault at this moment, so the table changes only
            // under the lock. A new fault replaces the path's old one together with its remaining
            // count.
            std::lock_guard<std::mutex> lock(mutex_);
            if (mode->second == "none") {
                options_.faults.erase(faultPath->second);
            } else {
                auto count = query.find("count");
                options_.faults[faultPath->second] = {mode->second, count == query.end() ? -1 : std::stoi(count->second)};
            }
            answer.body = "ok";
        }
        answer.contentType = "text/plain";
        return answer;
    } else {
        answer.status = 404;
        answer.body = "no such service";
        return answer;
    }
    // Catches a missing data file and an empty one alike.
    if (answer.body.empty()) {
        answer.status = 404;
        answer.body = "no data for " + path;
    }
    return answer;
}

// Each step runs only while ec is clear, so the message reports the first failure.
unsigned short ServicesServer::bind() {
    boost::system::error_code ec;
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), options_.port);
    acceptor_.open(endpoint.protocol(), ec);
    // Lets a restarted server take the same port while old connections of the previous run are
    // still winding down.
    if (!ec) acceptor_.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        std::fprintf(stderr, "tivra-services: cannot listen on 127.0.0.1:%u: %s\n", options_.port, ec.message().c_str());
        return 0;
    }
    // With port 0 the system chooses, so the real number has to be read back from the socket.
    port_ = acceptor_.local_endpoint().port();
    return port_;
}

// The threads are detached and use this object, so it must outlive them.
void ServicesServer::run() {
    for (;;) {
        boost::system::error_code ec;
        tcp::socket socket(context_);
        acceptor_.accept(socket, ec);
        if (ec) {
            // These two errors mean the acceptor is closed or was never opened; after others the
            // loop goes on to the next connection.
            if (ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) return;
            continue;
        }
        // One thread per connection, so that a silent one holds nobody else up. They live as
        // long as the process.
        std::thread([this, socket = std::move(socket)]() mutable { serve(std::move(socket)); }).detach();
    }
}

// Owns the socket, so each return closes the connection. A request that cannot be read ends here
// without a reply or a log line.
void ServicesServer::serve(tcp::socket socket) {
    boost::beast::flat_buffer buffer;
    bhttp::request<bhttp::string_body> request;
    boost::system::error_code ec;
    bhttp::read(socket, buffer, request, ec);
    if (ec) return;

    const std::string target(request.target());
    const size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    const std::map<std::string, std::string> query =
        mark == std::string::npos ? std::map<std::string, std::string>() : parsePairs(target.substr(mark + 1), '&');
    const std::string method(request.method_string());
    // Control requests skip the faults; otherwise a fault on "*" could block the request meant to
    // remove it, and control calls would use up its count.
    const std::optional<Fault> fault = path.rfind("/_control/", 0) == 0 ? std::nullopt : takeFault(path);

    std::string decoded;
    // Built even when a fault will replace it, because the log needs the decoded value and the
    // slow fault sends the normal answer.
    Answer answer = answerFor(method, path, query, request.body(), decoded);

    Json::Value line(Json::objectValue);
    line["event"] = "request";
    line["method"] = method;
    line["path"] = path;
    Json::Value queryJson(Json::objectValue);
    for (const auto& [key, value] : query) {
        // The encoded text is never logged as it came, since it can hold identifiers; its decoded
        // fields are, with those masked.
        queryJson[key] = key == "value" ? Json::Value(decodedFields(decoded)) : Json::Value(kSecret.count(key) ? "***" : value);
    }
    line["query"] = queryJson;
    line["bodyBytes"] = static_cast<Json::UInt64>(request.body().size());
    if (method == "POST" && !decoded.empty()) line["decodedBody"] = decodedFields(decoded);
    line["fault"] = fault ? Json::Value(fault->mode) : Json::Value(Json::nullValue);
    // The status sent; null when no HTTP reply is (silence, garbage, cut).
    auto logLine = [&](const Json::Value& status) {
        line["status"] = status;
        // Keeps lines of parallel connections from mixing.
        std::lock_guard<std::mutex> lock(mutex_);
        if (log_) log_(jsonLine(line));
    };

    if (fault) {
        const std::string& mode = fault->mode;
        if (mode == "silence") {
            // Logged before the wait; otherwise the line would appear only once the client had
            // gone.
            logLine(Json::nullValue);
            holdUntilClosed(socket);
            return;
        }
        if (mode == "garbage") {
            logLine(Json::nullValue);
            writeRaw(socket, "\x16\x03\x01 this is not an HTTP reply\r\n\r\n");
            return;
        }
        if (mode == "cut") {
            logLine(Json::nullValue);
            // The header promises 4096 bytes, far more than follow, and returning closes the
            // socket, so the client sees the body break off.
            writeRaw(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 4096\r\n\r\n<response><resu");
            return;
        }
        if (mode == "redirect") {
            answer = Answer{};
            answer.status = 302;
            answer.body = "again";
            // The target keeps its query, so a client that follows sends the same request and
            // meets the fault again for as long as it lasts.
            answer.location = base() + target;
        } else if (mode == "slow") {
            // Delays only this connection's thread; the log line also comes after the delay.
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.slowMillis));
        } else if (mode == "badxml") {
            answer = Answer{};
            answer.body = "<response><resultCode>0</resultCode><activity>";
        } else if (mode.rfind("status:", 0) == 0) {
            answer = Answer{};
            answer.status = std::stoi(mode.substr(7));
            answer.contentType = "text/plain";
            answer.body = "fault " + mode.substr(7);
        }
    }
    logLine(answer.status);

    bhttp::response<bhttp::string_body> reply{static_cast<bhttp::status>(answer.status), request.version()};
    reply.set(bhttp::field::server, "tivra-services");
    reply.set(bhttp::field::content_type, answer.contentType);
    if (!answer.location.empty()) reply.set(bhttp::field::location, answer.location);
    // One request is served per connection, so the reply announces the close.
    reply.keep_alive(false);
    reply.body() = answer.body;
    // Derives Content-Length from the body, so it has to come after the body is set.
    reply.prepare_payload();
    bhttp::write(socket, reply, ec);
    socket.shutdown(tcp::socket::shutdown_send, ec);
}

}  // namespace services
