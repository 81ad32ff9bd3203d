#pragma once

/** Installs the crash-dump handler; the application's constructor calls it before it
    makes any other object of the program. Crash reporting hooks in here; until it does,
    nothing is installed. */
void installCrashHandler();
