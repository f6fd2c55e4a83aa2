// HTTP replies: a loopback server answers every request with the input and closes; the
// client's POST, and its GET when the reply names no other place to go, must come back with a
// reply record whatever the bytes were.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzKit.h"
#include "kerapo/http.h"

namespace {

std::mutex gReplyLock;
std::string gReply;

// Reads the request up to the end of its head (or what arrives), writes the reply, closes.
void answer(int client) {
    char buffer[4096];
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    std::string reply;
    {
        std::lock_guard<std::mutex> lock(gReplyLock);
        reply = gReply;
    }
    size_t sent = 0;
    while (sent < reply.size()) {
        ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
}

// The server's port, started on first use; 0 when it could not start.
int serverPort() {
    static const int port = [] {
        int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 0;
        std::thread([listener] {
            for (;;) {
                int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) answer(client);
            }
        }).detach();
        return static_cast<int>(ntohs(address.sin_port));
    }();
    return port;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const int port = serverPort();
    if (port == 0) return 0;
    std::string reply(reinterpret_cast<const char*>(data), size);
    {
        std::lock_guard<std::mutex> lock(gReplyLock);
        gReply = reply;
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/fuzz";
    kerapo::http::options options;
    options.timeout = 2;
    kerapo::http::post(url, "body", options);
    // GET follows a 302 to wherever it points: only replies that point nowhere are tried.
    std::transform(reply.begin(), reply.end(), reply.begin(), [](unsigned char c) { return std::tolower(c); });
    if (reply.find("location") == std::string::npos) kerapo::http::get(url, options);
    return 0;
}
