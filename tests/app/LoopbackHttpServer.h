#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** A small HTTP server on 127.0.0.1 for tests: it answers every request with one fixed
    status and body and keeps each request it received whole (head and body). It takes at
    most maxConnections connections and stops by itself after lifetimeMs; each connection
    is given at most two seconds. */
class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer (std::string replyBody, int status = 200, int maxConnections = 4, int lifetimeMs = 20000);
    ~LoopbackHttpServer();

    /** "http://127.0.0.1:<port>". */
    std::string baseUrl() const;

    /** The connections accepted so far, whether or not a whole request came. */
    int connectionCount() const { return connections.load(); }

    /** The requests received whole so far. */
    std::vector<std::string> requests() const;

private:
    void serve();
    void answer (int client);

    std::string replyBody;
    int status, maxConnections, lifetimeMs;
    int listener = -1, port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> connections { 0 };
    mutable std::mutex lock;
    std::vector<std::string> received;
    std::thread thread;
};

/** The value of the header field name (case ignored) in a request's head, and the number
    of such fields. */
std::string headerValue (const std::string& request, const std::string& name, int* count = nullptr);
