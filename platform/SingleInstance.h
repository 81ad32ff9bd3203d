#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

//==============================================================================
/** One running instance per user and settings folder, and the hand-over of a second
    start's command line to it.

    The first instance listens on a local socket in the abstract namespace whose name is
    made from the channel key, the user id and the folder; a later start finds it, sends
    its text and quits. Only peers of the same user are heard, and a message is at most
    maxMessageBytes long (a longer one is dropped whole). Nothing is left on disk, so a
    crashed instance leaves nothing stale behind. */
class SingleInstanceChannel
{
public:
    static constexpr int maxMessageBytes = 64 * 1024;

    /** key names the program; folder separates users' setups (two different settings
        folders are two different channels). */
    SingleInstanceChannel (const juce::String& key, const juce::File& folder);

    /** Stops listening. */
    ~SingleInstanceChannel();

    /** Tries to become the running instance. True when this object now listens; false
        when another instance holds the channel (or the socket cannot be made). */
    bool claim();

    /** Sends text to the running instance. True when it was delivered whole. */
    bool sendToRunningInstance (const juce::String& text) const;

    /** Called on the message thread with each text a later start sent. */
    std::function<void (const juce::String&)> onMessage;

    /** The socket name used (for diagnostics and tests). */
    juce::String getChannelName() const { return channelName; }

private:
    class Listener;

    juce::String channelName;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceChannel)
};
