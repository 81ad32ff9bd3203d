#pragma once

// How the fuzz targets for the main settings file and the crash bookkeeping file feed their
// input, shared with the unit test that replays kept inputs
// (tests/app/SettingsFuzzRegressionTest.cpp). Each input is a file in the framework's
// properties form, opened as the program opens it, read the way the program reads it and
// saved again; what was saved must itself be readable.

#include "app/AppSettings.h"
#include "app/CrashReporting.h"

#include <cstdint>
#include <cstdlib>

namespace fuzzreaders
{
    /** The display name the settings target's file is named after. */
    inline constexpr const char* kFuzzSettingsName = "FuzzSettings";

    inline void writePropertiesFile (const juce::File& file, const uint8_t* data, size_t size)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data, size);
    }

    /** A file the program saved is always readable again. */
    inline void expectReadableAfterSave (const juce::File& file)
    {
        if (file.existsAsFile() && ! isReadablePropertiesFile (file))
            std::abort();
    }

    /** fuzz_settings_file: the bytes as the main settings file, opened as the main component
        opens it, every key read with its default as the program reads it, the version
        written and the file saved. */
    inline void readSettingsFileInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        juce::ignoreUnused (scratch);
        const auto options = makeMainSettingsOptions (kFuzzSettingsName);
        const auto file = options.getDefaultFile();
        writePropertiesFile (file, data, size);

        dropUnreadablePropertiesFile (options);
        {
            juce::ApplicationProperties settings;
            settings.setStorageParameters (options);
            auto* values = settings.getUserSettings();

            volatile double sum = 0;
            using namespace settingskeys;
            for (const char* key : { useImageLocation, showToolTips, presetManagerOpened, effectControlComponentOpened,
                                     shouldCloseImageList, freshProject, useDirectXCheckbox })
                sum = sum + (values->getBoolValue (key, true) ? 1 : 0);
            for (const char* key : { lastVersionNumber, backgroundRed, backgroundGreen, backgroundBlue, backgroundAlpha,
                                     lastNotifyValue, freshProjectUndoCount, lastCategory })
                sum = sum + values->getIntValue (key, 0);
            for (const char* key : { layerSplitterBarSize, controlSplitterBarSize })
                sum = sum + values->getDoubleValue (key, -0.5);
            for (const char* key : { windowSavedState, imagePath, needsToLoadImagePath, makerWebServer })
                sum = sum + values->getValue (key).length();
            for (int i = 0; i < values->getAllProperties().size(); ++i)
                sum = sum + values->getAllProperties().getAllValues()[i].hashCode();

            values->setValue (lastVersionNumber, kCurrentVersionNumber);
            values->saveIfNeeded();
        }
        expectReadableAfterSave (file);
        file.deleteFile();
    }

    /** fuzz_crash_record: the first byte picks the dumps in the folder (bit 0 "a.dmp", bit 1
        "sub/B.DMP", bit 2 "notes.txt") and the answer to the question (bit 3); the rest is
        the "Crashes" file, read by the check for new dumps, which stores the names again.
        Nothing is sent. */
    inline void readCrashRecordInput (const uint8_t* data, size_t size, const juce::File& scratch)
    {
        if (size < 1)
            return;
        const auto options = makeCrashesFileOptions();
        const auto file = options.getDefaultFile();
        writePropertiesFile (file, data + 1, size - 1);

        const auto dumps = scratch.getSiblingFile ("dumps");
        dumps.getChildFile ("sub").createDirectory();
        const char* names[] = { "a.dmp", "sub/B.DMP", "notes.txt" };
        for (int i = 0; i < 3; ++i)
            if ((data[0] & (1 << i)) != 0)
                dumps.getChildFile (names[i]).replaceWithText ("dump");

        CrashDumpCheck check;
        check.dumpFolder = dumps;
        check.uploadUrl = "http://127.0.0.1:9/crash";
        check.displayName = kFuzzSettingsName;
        const bool answer = (data[0] & 8) != 0;
        check.askToSend = [answer] { return answer; };
        check.upload = [] (const juce::File&, const juce::String&, const juce::String&) {};
        checkForCrashDumps (check);

        expectReadableAfterSave (file);
        file.deleteFile();
        dumps.deleteRecursively();
    }
}
