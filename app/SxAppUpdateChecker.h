#pragma once

#include <juce_events/juce_events.h>

class GenericAppComponent;

/** The leading integer of a reply, as C's atoi reads it: optional white space, an optional
    sign, then decimal digits; 0 when there are none. Values beyond the int range are
    clamped to it. */
int parseLeadingInteger (const juce::String& text);

//==============================================================================
/** The notification check: fetches the count of notices published on the maker's web
    server and shows how many are new on the info button's badge.

    Created once by the main component's start-up timer and owned by it; the check runs
    on the message thread when the asynchronous update is handled. */
class SxAppUpdateChecker : public juce::AsyncUpdater
{
public:
    /** owner: the main component (not owned), which outlives the checker. */
    explicit SxAppUpdateChecker (GenericAppComponent& owner);
    ~SxAppUpdateChecker() override;

    /** Stops unless both the count and the page addresses are set. Reads the reply of a
        GET of the count address (no extra headers, kNotificationTimeoutMs without a
        connection or progress); stops on a failure, an HTTP status outside 200..299 or an
        empty reply. The reply's leading integer becomes the notification value v. With
        the stored "lastNotifyValue" s not 0, the badge shows v - s when that is above 0
        and is left alone otherwise; with s = 0 (the first check) the badge is cleared and
        v is stored, so the first check only records the counter. */
    void handleAsyncUpdate() override;

    static constexpr int kNotificationTimeoutMs = 5000;

private:
    GenericAppComponent& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxAppUpdateChecker)
};
