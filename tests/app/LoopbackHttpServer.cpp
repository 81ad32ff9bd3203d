/*
 * Runs a one-thread HTTP server on a loopback port chosen by the kernel. The constructor binds the
 * socket and starts serve, which accepts one connection at a time and passes each to answer.
 * answer reads until the head and any Content-Length body have arrived, stores the whole text
 * under the mutex and sends the fixed reply. requests hands the test thread a copy of that list.
 * The stopping flag, the lifetime and the connection cap each end the loop, and the short polls
 * let the destructor's join return soon after stopping is set.
 */
#include "tests/app/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Clamps to 0 once the deadline has passed, because poll treats a negative timeout as waiting
    // forever.
    int millisecondsLeft (Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
        return left > 0 ? (int) left : 0;
    }

    bool waitReadable (int fd, Clock::time_point deadline)
    {
        pollfd p { fd, POLLIN, 0 };
        // Waits at most 50 ms even when the deadline is further off, so the callers' loops recheck
        // stopping often. A timeout and a poll error both give false, and the caller just loops
        // again.
        return ::poll (&p, 1, std::min (millisecondsLeft (deadline), 50)) > 0;
    }

    void sendAll (int fd, const std::string& text)
    {
        size_t sent = 0;
        while (sent < text.size())
        {
            // MSG_NOSIGNAL stops a client that already hung up from raising SIGPIPE. send may take
            // only part of the text, hence the loop, and any error ends the send without a report.
            const auto n = ::send (fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += (size_t) n;
        }
    }

    std::string lowerCase (std::string text)
    {
        for (auto& c : text)
            c = (char) std::tolower ((unsigned char) c);
        return text;
    }
}

std::string headerValue (const std::string& request, const std::string& name, int* count)
{
    // Only the head, up to the blank line, is searched, and it is lowered so the match ignores
    // case. Lowering keeps every length, so a position found in head points at the same characters
    // in request, and the value keeps its case.
    const auto head = lowerCase (request.substr (0, request.find ("\r\n\r\n")));
    const auto key = "\r\n" + lowerCase (name) + ":";
    std::string value;
    int found = 0;

    // Each match is counted and overwrites value, so with duplicate fields the last one wins. For
    // "Content-Length:  12" the value is "12" once the leading spaces go; trailing spaces stay.
    for (auto at = head.find (key); at != std::string::npos; at = head.find (key, at + 1))
    {
        ++found;
        const auto start = at + key.size();
        const auto end = request.find ("\r\n", start);
        value = request.substr (start, end - start);
        value.erase (0, value.find_first_not_of (' '));
    }

    if (count != nullptr)
        *count = found;
    return value;
}

LoopbackHttpServer::LoopbackHttpServer (std::string body, int statusCode, int maximum, int lifetime)
    : replyBody (std::move (body)), status (statusCode), maxConnections (maximum), lifetimeMs (lifetime)
{
    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, and getsockname below reads the chosen one back
    // into address.
    address.sin_port = 0;
    socklen_t length = sizeof (address);

    if (listener < 0 || ::bind (listener, (sockaddr*) &address, sizeof (address)) != 0 || ::listen (listener, 8) != 0
        || ::getsockname (listener, (sockaddr*) &address, &length) != 0)
        throw std::runtime_error ("no loopback socket");

    port = ntohs (address.sin_port);
    thread = std::thread ([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag is set before the join, so both loops stop within one short poll. The listener is
    // closed only after the thread has stopped using it.
    stopping = true;
    thread.join();
    ::close (listener);
}

std::string LoopbackHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string (port); }

std::vector<std::string> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> guard (lock);
    return received;
}

void LoopbackHttpServer::serve()
{
    const auto end = Clock::now() + std::chrono::milliseconds (lifetimeMs);

    while (! stopping && connections < maxConnections && Clock::now() < end)
    {
        if (! waitReadable (listener, end))
            continue;

        const int client = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;

        // Counted on accept, before any bytes arrive, so connectionCount and the cap include
        // connections that never send a whole request.
        ++connections;
        answer (client);
        ::close (client);
    }
}

void LoopbackHttpServer::answer (int client)
{
    const auto deadline = Clock::now() + std::chrono::seconds (2);
    std::string request;
    size_t expected = std::string::npos;
    bool continued = false;
    char buffer[16384];

    while (! stopping && (expected == std::string::npos || request.size() < expected) && Clock::now() < deadline)
    {
        if (! waitReadable (client, deadline))
            continue;

        const auto n = ::recv (client, buffer, sizeof (buffer), 0);
        if (n <= 0)
            break;
        request.append (buffer, (size_t) n);

        const auto headEnd = request.find ("\r\n\r\n");
        if (headEnd == std::string::npos || expected != std::string::npos)
            continue;

        const auto length = headerValue (request, "Content-Length");
        // For a blank line starting at offset 100 and a Content-Length of 12, expected is 100 + 4
        // + 12 = 116. With no Content-Length, only the head is awaited.
        expected = headEnd + 4 + (length.empty() ? 0 : std::stoul (length));

        if (! continued && lowerCase (headerValue (request, "Expect")) == "100-continue")
        {
            sendAll (client, "HTTP/1.1 100 Continue\r\n\r\n");
            continued = true;
        }
    }

    // A client that closed early or ran out of time is neither recorded nor answered, and serve
    // then closes the socket.
    if (expected == std::string::npos || request.size() < expected)
        return;

    {
        std::lock_guard<std::mutex> guard (lock);
        received.push_back (request);
    }

    sendAll (client, "HTTP/1.1 " + std::to_string (status) + " Reply\r\nContent-Type: text/plain\r\nContent-Length: "
                         + std::to_string (replyBody.size()) + "\r\nConnection: close\r\n\r\n" + replyBody);
}
