/*
 * Starts the program: the framework's entry point creates and runs Quillmere_App.
 */
#include "app/Quillmere_App.h"

START_JUCE_APPLICATION (Quillmere_App)
