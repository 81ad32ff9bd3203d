/*
 * Checks that only one channel per name and settings folder can be claimed, that a second instance
 * can pass text to the claimant, and that the claim ends when its owner is destroyed. Messages
 * reach onMessage only while the message loop runs, which is why waitFor pumps it.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
    juce::File channelFolder() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("channel"); }

    /** Runs the message loop until done() or two seconds pass. */
    template <typename Done>
    bool waitFor (Done done)
    {
        // 200 rounds of 10 ms give the two-second limit, and each round lets queued messages be
        // delivered.
        for (int i = 0; i < 200 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }
}

TEST (SingleInstance, OneClaimsTheOthersHandOver)
{
    SingleInstanceChannel first ("QuillmereChannelTest", channelFolder());
    SingleInstanceChannel second ("QuillmereChannelTest", channelFolder());
    // Same name in another folder: the folder is part of what identifies the channel.
    SingleInstanceChannel otherFolder ("QuillmereChannelTest", channelFolder().getSiblingFile ("elsewhere"));

    ASSERT_TRUE (first.claim());
    EXPECT_FALSE (second.claim());
    EXPECT_TRUE (otherFolder.claim()); // another settings folder is another instance

    juce::StringArray received;
    // Set after claiming. Nothing has been sent yet, so no message is missed.
    first.onMessage = [&] (const juce::String& text) { received.add (text); };

    // Non-ASCII UTF-8 text with quotes and a space must arrive unchanged.
    EXPECT_TRUE (second.sendToRunningInstance (juce::CharPointer_UTF8 ("/photos/ca\xc3\xa9 \"x\".jpg")));
    // An empty text is still delivered as a message of its own.
    EXPECT_TRUE (second.sendToRunningInstance (""));
    ASSERT_TRUE (waitFor ([&] { return received.size() == 2; }));
    EXPECT_EQ (received[0], juce::String (juce::CharPointer_UTF8 ("/photos/ca\xc3\xa9 \"x\".jpg")));
    EXPECT_EQ (received[1], "");

    // Too long a text is refused whole.
    EXPECT_FALSE (second.sendToRunningInstance (juce::String::repeatedString ("x", SingleInstanceChannel::maxMessageBytes + 1)));
}

TEST (SingleInstance, TheChannelIsFreedWithItsOwner)
{
    {
        SingleInstanceChannel first ("QuillmereChannelTest2", channelFolder());
        // The claim ends when first goes out of scope at the closing brace.
        ASSERT_TRUE (first.claim());
    }
    SingleInstanceChannel later ("QuillmereChannelTest2", channelFolder());
    EXPECT_TRUE (later.claim());

    SingleInstanceChannel nobody ("QuillmereChannelTest3", channelFolder());
    // Sending fails when nobody has claimed the name.
    EXPECT_FALSE (nobody.sendToRunningInstance ("/a.jpg")); // no instance runs
}
