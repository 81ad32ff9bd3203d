#pragma once

#include <string>

/** Puts a comma-decimal locale (de_DE.UTF-8) in force for a scope, for tests that show a
    writer's numbers keep their "." whatever the process locale. When the system has only the
    locale's source, it is built into the test's temporary home. The previous locale comes back
    at the end of the scope. */
class ScopedCommaDecimalLocale
{
public:
    ScopedCommaDecimalLocale();
    ~ScopedCommaDecimalLocale();

    /** False when no such locale could be had (the test should skip). */
    bool active() const { return isActive; }

private:
    std::string saved;
    bool isActive = false;
};
