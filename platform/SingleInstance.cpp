/*
 * Implements the single-instance channel over a Unix stream socket with an abstract name. claim
 * binds, listens and hands the socket to a Listener thread. sendToRunningInstance connects, writes
 * a 4-byte little-endian length and the UTF-8 text, then waits for a one-byte acknowledgement. The
 * listener takes one peer at a time, checks its user id, reads the framed message, replies 1 and
 * posts the text to onMessage on the message thread.
 */
#include "SingleInstance.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
    /** An abstract socket address: a leading zero byte, then the name (not terminated). */
    socklen_t makeAddress (const juce::String& name, sockaddr_un& address)
    {
        // Zeroing leaves sun_path[0] as the zero byte that makes the name abstract.
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;
        const auto utf8 = name.toStdString();
        // A longer name is cut to fit after that byte; sender and listener cut it the same way, so
        // they still meet.
        const size_t length = juce::jmin (utf8.size(), sizeof (address.sun_path) - 1);
        std::memcpy (address.sun_path + 1, utf8.data(), length);
        // The length counts only the bytes used, because an abstract name is matched over its full
        // given length, trailing zeros included.
        return (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + length);
    }

    bool writeWhole (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
            const auto written = ::send (fd, data, size, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= (size_t) written;
        }
        return true;
    }

    /** Reads a 4-byte little-endian length, then that many bytes, waiting at most
        timeoutMs for each read. False on a short, oversized or late message. */
    bool readMessage (int fd, juce::MemoryBlock& out, int timeoutMs)
    {
        auto readExactly = [fd, timeoutMs] (void* buffer, size_t size)
        {
            auto* p = static_cast<char*> (buffer);
            while (size > 0)
            {
                pollfd waitFor { fd, POLLIN, 0 };
                // The timeout applies to each wait, not to the whole message; no data within it
                // fails the read.
                if (::poll (&waitFor, 1, timeoutMs) <= 0)
                    return false;
                const auto got = ::recv (fd, p, size, 0);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    return false;
                p += got;
                size -= (size_t) got;
            }
            return true;
        };

        uint8_t header[4];
        if (! readExactly (header, 4))
            return false;

        // Little-endian: the bytes 05 01 00 00 give 261.
        const uint32_t length = (uint32_t) header[0] | ((uint32_t) header[1] << 8)
                              | ((uint32_t) header[2] << 16) | ((uint32_t) header[3] << 24);
        // Checked before allocating, so a header cannot demand a huge block.
        if (length > (uint32_t) SingleInstanceChannel::maxMessageBytes)
            return false;

        out.setSize (length);
        return length == 0 || readExactly (out.getData(), length);
    }
}

//==============================================================================
class SingleInstanceChannel::Listener : private juce::Thread
{
public:
    Listener (int socketToOwn, SingleInstanceChannel& ownerToTell)
        : Thread ("single instance"), fd (socketToOwn), owner (ownerToTell)
    {
        startThread();
    }

    ~Listener() override
    {
        // shutdown wakes a blocked poll or recv, and the socket is closed only after the thread
        // has stopped, so run never uses a closed descriptor.
        signalThreadShouldExit();
        ::shutdown (fd, SHUT_RDWR);
        stopThread (2000);
        ::close (fd);
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd waitFor { fd, POLLIN, 0 };
            // The 200 ms wait bounds how long the loop takes to notice threadShouldExit.
            if (::poll (&waitFor, 1, 200) <= 0)
                continue;

            const int peer = ::accept (fd, nullptr, nullptr);
            if (peer < 0)
                continue;

            juce::MemoryBlock message;
            ucred credentials {};
            socklen_t credentialsSize = sizeof (credentials);
            // Peers of another user, or whose credentials cannot be read, are closed unread.
            const bool sameUser = ::getsockopt (peer, SOL_SOCKET, SO_PEERCRED, &credentials, &credentialsSize) == 0
                                   && credentials.uid == ::getuid();

            if (sameUser && readMessage (peer, message, 2000))
            {
                const uint8_t ack = 1;
                // The acknowledgement goes out before delivery, which happens later on the message
                // thread.
                writeWhole (peer, reinterpret_cast<const char*> (&ack), 1);
                deliver (juce::String::fromUTF8 (static_cast<const char*> (message.getData()), (int) message.getSize()));
            }

            ::close (peer);
        }
    }

    void deliver (const juce::String& text)
    {
        // The owner outlives this thread (its destructor stops it first); the message is
        // delivered only while the owner's listener still exists.
        juce::MessageManager::callAsync ([weak = juce::WeakReference<Alive> (&alive), this, text]
        {
            if (weak != nullptr && owner.onMessage)
                owner.onMessage (text);
        });
    }

    // Exists only to be weakly referenced; it dies with the Listener, which turns any delivery
    // still queued into a no-op.
    struct Alive
    {
        JUCE_DECLARE_WEAK_REFERENCEABLE (Alive)
    };

    int fd;
    SingleInstanceChannel& owner;
    Alive alive;
};

//==============================================================================
SingleInstanceChannel::SingleInstanceChannel (const juce::String& key, const juce::File& folder)
    : channelName (key + "-" + juce::String ((int) ::getuid()) + "-"
                   + juce::String::toHexString (folder.getFullPathName().hashCode64()))
{
}

// Defined here, where Listener is complete; destroying it stops the thread and closes the socket.
SingleInstanceChannel::~SingleInstanceChannel() = default;

bool SingleInstanceChannel::claim()
{
    if (listener != nullptr)
        return true;

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;

    sockaddr_un address;
    const auto size = makeAddress (channelName, address);

    // bind fails while another instance holds the name, which is how a second start learns to send
    // instead.
    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), size) != 0 || ::listen (fd, 8) != 0)
    {
        ::close (fd);
        return false;
    }

    // The listener owns fd from here on.
    listener = std::make_unique<Listener> (fd, *this);
    return true;
}

bool SingleInstanceChannel::sendToRunningInstance (const juce::String& text) const
{
    const auto utf8 = text.toStdString();
    // Checked before connecting, as the listener would drop a longer message anyway.
    if (utf8.size() > (size_t) maxMessageBytes)
        return false;

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;

    sockaddr_un address;
    const auto size = makeAddress (channelName, address);
    bool delivered = false;

    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), size) == 0)
    {
        const auto length = (uint32_t) utf8.size();
        const char header[4] = { (char) (length & 0xff), (char) ((length >> 8) & 0xff),
                                 (char) ((length >> 16) & 0xff), (char) ((length >> 24) & 0xff) };

        if (writeWhole (fd, header, 4) && writeWhole (fd, utf8.data(), utf8.size()))
        {
            uint8_t reply = 0;
            pollfd waitFor { fd, POLLIN, 0 };
            // Only the byte 1 counts as delivered, and only within 3000 ms, longer than the
            // listener's 2000 ms read wait.
            delivered = ::poll (&waitFor, 1, 3000) > 0 && ::recv (fd, &reply, 1, 0) == 1 && reply == 1;
        }
    }

    ::close (fd);
    return delivered;
}
