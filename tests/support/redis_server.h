// A redis-server of the test's own, on a free loopback port, without persistence: started by
// the constructor, stopped with the object (or earlier, to play an outage), and started again on
// the same port with nothing in it. It dies with the test process.
#pragma once

#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace vorrel::testing {

class RedisServer {
public:
    RedisServer() {
        // Another process may take the free port first; a new one is tried then.
        for (int attempt = 0; attempt < 3 && !Running(); ++attempt) {
            port = FreePort();
            Start();
        }
    }
    ~RedisServer() { Stop(); }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    uint16_t Port() const { return port; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port); }
    bool Running() const { return pid > 0; }

    /// Starts the server and waits until it answers; false when it does not within 5 s.
    bool Start() {
        if (pid > 0) return true;
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const std::string portText = std::to_string(port);
            std::freopen("/dev/null", "w", stdout);
            execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
                   "--appendonly", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Answers()) return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Stop();
        return false;
    }

    /// Stops the server and waits for it to be gone; what it held is lost.
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }

private:
    static uint16_t FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

    bool Answers() const {
        redisContext* c = redisConnect("127.0.0.1", port);
        bool ok = false;
        if (c && !c->err) {
            auto* reply = static_cast<redisReply*>(redisCommand(c, "PING"));
            ok = reply && reply->type == REDIS_REPLY_STATUS;
            if (reply) freeReplyObject(reply);
        }
        if (c) redisFree(c);
        return ok;
    }

    uint16_t port = 0;
    pid_t pid = -1;
};

}  // namespace vorrel::testing
