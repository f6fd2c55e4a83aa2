// A small HTTP server on 127.0.0.1 for the client's tests: it answers a given number of
// connections, one request each, with raw bytes chosen per request, and never runs longer than
// 10 seconds. With `holdOpen`, a connection stays open after the answer until the client closes
// it (for replies that promise more than they send).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using Request = bhttp::request<bhttp::string_body>;

// A server on 127.0.0.1 and an ephemeral port that answers `count` requests, one connection
// each, with the raw bytes `answer` gives, then stops; it never runs longer than 10 seconds.
class LoopbackServer {
public:
    using Answer = std::function<std::string(const Request&)>;

    LoopbackServer(int count, Answer answer, bool holdOpen = false)
        : answer_(std::move(answer)), holdOpen_(holdOpen), acceptor_(context_, {asio::ip::make_address("127.0.0.1"), 0}) {
        port_ = acceptor_.local_endpoint().port();
        acceptNext(count);
        thread_ = std::thread([this] { context_.run_for(std::chrono::seconds(10)); });
    }
    ~LoopbackServer() {
        context_.stop();
        thread_.join();
    }

    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    unsigned short port() const { return port_; }
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void acceptNext(int left) {
        if (left <= 0) return;
        acceptor_.async_accept([this, left](boost::system::error_code ec, tcp::socket socket) {
            if (ec) return;
            serve(socket);
            acceptNext(left - 1);
        });
    }
    void serve(tcp::socket& socket) {
        boost::beast::flat_buffer buffer;
        Request request;
        boost::system::error_code ec;
        bhttp::read(socket, buffer, request, ec);
        if (ec) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        asio::write(socket, asio::buffer(answer_(request)), ec);
        if (holdOpen_) {
            char byte;
            asio::read(socket, asio::buffer(&byte, 1), ec);  // until the client closes
        }
        socket.shutdown(tcp::socket::shutdown_both, ec);
    }

    Answer answer_;
    bool holdOpen_ = false;
    asio::io_context context_;
    tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Request> requests_;
};

}  // namespace loopback
