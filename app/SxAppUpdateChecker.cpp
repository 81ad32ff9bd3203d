/*
 * Fetches a notice count from a web address and turns the growth since the stored value into the
 * info button's badge. SxAppUpdateChecker does the fetch when its asynchronous update is handled
 * on the message thread; the main component creates it on first start, records the fetched value,
 * and on a click stores that value so that later checks count from it.
 */
#include "app/SxAppUpdateChecker.h"

#include "app/AppSettings.h"
#include "app/GenericAppComponent.h"
#include "widgets/SxButtons.h"

#include <limits>

namespace
{
    /** The reply of a GET of url; empty on any failure or an HTTP status outside 200..299. */
    juce::String fetchText (const juce::String& url)
    {
        int status = 0;
        const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                 .withConnectionTimeoutMs (SxAppUpdateChecker::kNotificationTimeoutMs)
                                 .withStatusCode (&status);

        auto stream = juce::URL (url).createInputStream (options);
        if (stream == nullptr)
            return {};

        auto text = stream->readEntireStreamAsString();
        // The body is read before the status is tested; an error page therefore yields an empty
        // string, which the caller treats as a failure.
        return status >= 200 && status <= 299 ? text : juce::String();
    }

    juce::Component* findNamedChild (juce::Component& parent, const juce::String& name)
    {
        // Depth first, so the first match in child order wins, at any depth.
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = findNamedChild (*child, name))
                return found;
        }
        return nullptr;
    }
}

int parseLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';

    // Saturating at INT_MAX + 1 keeps the int64 from overflowing on long digit runs and still lets
    // "-2147483648" reach INT_MIN; "99999999999" gives 2147483647, "  +42abc" gives 42.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (limit, value * 10 + (*p - '0'));

    if (negative)
        value = -value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

//==============================================================================
SxAppUpdateChecker::SxAppUpdateChecker (GenericAppComponent& component) : owner (component) {}

SxAppUpdateChecker::~SxAppUpdateChecker()
{
    // Cancels a check still queued, so none runs once the checker is gone.
    cancelPendingUpdate();
}

void SxAppUpdateChecker::handleAsyncUpdate()
{
    const auto countUrl = owner.getNotificationCountUrl();
    if (countUrl.isEmpty() || owner.getNotificationPageUrl().isEmpty())
        return;

    const auto reply = fetchText (countUrl);
    if (reply.isEmpty())
        return;

    auto* settings = owner.getSettings();
    const int stored = settings != nullptr ? settings->getIntValue (settingskeys::lastNotifyValue, settingsdefaults::lastNotifyValue)
                                           : settingsdefaults::lastNotifyValue;
    const int fetched = parseLeadingInteger (reply);
    // The fetched value is recorded even when the badge stays as it is, so a later click stores
    // the newest count.
    owner.setNotificationValue (fetched);

    if (stored != 0)
    {
        // Worked in 64 bits because the difference of two ints can overflow; stored 10 and fetched
        // 13 give a badge of 3.
        const auto difference = (juce::int64) fetched - (juce::int64) stored;
        if (difference > 0)
            owner.setNotificationBadge ((int) juce::jmin ((juce::int64) std::numeric_limits<int>::max(), difference));
        return;
    }

    owner.setNotificationBadge (0);
    if (settings != nullptr)
        settings->setValue (settingskeys::lastNotifyValue, fetched);
}

//==============================================================================
void GenericAppComponent::startNotificationCheck()
{
    // Created once; later calls only queue another check, and queued triggers coalesce into one.
    if (notificationChecker == nullptr)
        notificationChecker = std::make_unique<SxAppUpdateChecker> (*this);
    notificationChecker->triggerAsyncUpdate();
}

void GenericAppComponent::notificationClicked()
{
    const auto pageUrl = getNotificationPageUrl();
    if (pageUrl.isEmpty())
    {
        openInfoPage();
        return;
    }

    setNotificationBadge (0);
    // Stores the last fetched value, so the next check counts only notices published after this
    // click.
    if (auto* settingsFile = getSettings())
        settingsFile->setValue (settingskeys::lastNotifyValue, notificationValue);
    openUrl (pageUrl);
}

void GenericAppComponent::setNotificationBadge (int count)
{
    notificationBadge = count;
    // The count is kept even when no "infoButton" of that type is found.
    if (auto* button = dynamic_cast<SxNotifyButton*> (findNamedChild (*this, "infoButton")))
        button->setNumber (count);
}
