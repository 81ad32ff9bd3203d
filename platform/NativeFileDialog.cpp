/*
 * Holds the fixed lists of file types as function-local statics, built on first use. It also holds
 * the helpers that pick a list, its first entry and a saved name's extension. showNativeFileDialog
 * either passes the request to the innermost ScopedFileDialogAnswer or fills
 * FileTypeDialog::Options from those helpers and runs the dialog modally. The shown hook and the
 * chain of answers are process-wide state, read on every call.
 */
#include "NativeFileDialog.h"

#include "FileTypeDialog.h"

const FileTypeFilterList& getOpenFilterList()
{
    static const FileTypeFilterList list {
        { "All", "*.jpg;*.JPG;*.JPEG;*.jpeg;*.png;*.PNG;*.tiff;*.tif;*.TIFF" },
        { "JPG", "*.jpg;*.JPG;*.JPEG;*.jpeg" },
        { "PNG", "*.png;*.PNG" },
        { "TIFF", "*.tiff;*.tif;*.TIFF" } };
    return list;
}

const FileTypeFilterList& getSaveFilterList()
{
    // Copies entries 2 to 4 of the open list (JPG, PNG, TIFF) without "All", so save indices 1, 2
    // and 3 line up with getSaveFilterIndex; reordering the open list shifts both.
    static const FileTypeFilterList list (getOpenFilterList().begin() + 1, getOpenFilterList().end());
    return list;
}

const FileTypeFilterList& getProjectFilterList()
{
    static const FileTypeFilterList list { { "Project", "*.kqp" } };
    return list;
}

const FileTypeFilterList& getSecondProjectFilterList()
{
    static const FileTypeFilterList list { { "Project", "*.krp" } };
    return list;
}

const FileTypeFilterList& getColourPaletteFilterList()
{
    static const FileTypeFilterList list { { "Color Palette", "*.kpl" } };
    return list;
}

//==============================================================================
int getSaveFilterIndex (const juce::File& currentFile)
{
    // For example "Scan.TIF" lowers to ".tif" and gives 3, while "a.bmp" falls through to PNG.
    const auto extension = currentFile.getFileExtension().toLowerCase();
    if (extension == ".jpg" || extension == ".jpeg")
        return 1;
    if (extension == ".tiff" || extension == ".tif")
        return 3;
    return 2;
}

FileDialogFilters chooseFileDialogFilters (bool isSaveDialog, const juce::String& patternText,
                                           const juce::File& currentFile)
{
    FileDialogFilters filters;
    filters.list = isSaveDialog ? &getSaveFilterList() : &getOpenFilterList();
    // An open dialog always starts on "All"; a save dialog starts on the entry matching the
    // current file's extension.
    filters.index = isSaveDialog ? getSaveFilterIndex (currentFile) : 1;

    // These tests also override a save dialog's extension-based index: "*.kqp;*.kpl" matches "kqp"
    // first and gives the project list at entry 1.
    if (patternText.contains ("kqp"))
        filters = { &getProjectFilterList(), 1 };
    else if (patternText.contains ("krp"))
        filters = { &getSecondProjectFilterList(), 1 };
    else if (patternText.contains ("kpl"))
        filters = { &getColourPaletteFilterList(), 1 };
    return filters;
}

juce::StringArray splitFilePatterns (const juce::String& patternText)
{
    juce::StringArray patterns;
    patterns.addTokens (patternText, ";,", "\"'");
    patterns.trim();
    patterns.removeEmptyStrings();
    return patterns;
}

juce::String getDefaultSaveExtension (bool isSaveDialog, const juce::String& patternText)
{
    if (isSaveDialog)
    {
        const auto patterns = splitFilePatterns (patternText);
        if (patterns.size() == 1 && patterns[0] != "*." && patterns[0].length() > 2)
        {
            // For "*.tar.gz" this gives "tar.gz"; a pattern with no dot, such as "abc", gives
            // empty text and so keeps "png".
            const auto extension = patterns[0].fromFirstOccurrenceOf (".", false, false);
            if (extension.isNotEmpty())
                return extension;
        }
    }
    return "png";
}

juce::String getFilterExtension (const FileTypeFilter& filter)
{
    // An empty pattern text gives no patterns, and JUCE's StringArray returns an empty string for
    // an index out of range, so the result is then empty.
    const auto first = splitFilePatterns (filter.patterns)[0];
    const auto extension = first.fromFirstOccurrenceOf ("*.", false, false);
    // A "*.*" pattern leaves "*" after the prefix, which the wildcard test rejects.
    return first.startsWith ("*.") && extension.isNotEmpty() && ! extension.containsAnyOf ("*?")
               ? extension : juce::String();
}

juce::File completeSaveFileName (const juce::File& chosen, const FileTypeFilter& selected,
                                 const juce::String& defaultExtension)
{
    // With JPG selected, "photo" becomes "photo.jpg", but "photo.png" passes through even then.
    if (chosen == juce::File() || chosen.getFileExtension().isNotEmpty())
        return chosen;

    const auto extension = getFilterExtension (selected);
    return chosen.withFileExtension (extension.isNotEmpty() ? extension : defaultExtension);
}

//==============================================================================
namespace
{
    std::function<void (juce::Component&)>& fileDialogShownHook()
    {
        static std::function<void (juce::Component&)> hook;
        return hook;
    }
}

void setFileDialogShownHook (std::function<void (juce::Component&)> hook)
{
    fileDialogShownHook() = std::move (hook);
}

void showNativeFileDialog (juce::Array<juce::File>& results, const juce::String& title,
                           const juce::File& currentFileOrFolder, const juce::String& patternText,
                           bool selectsFolders, bool selectsFiles, bool isSaveDialog,
                           bool warnAboutOverwriting, bool selectMultipleFiles,
                           juce::FilePreviewComponent* preview)
{
    if (auto* answer = ScopedFileDialogAnswer::getCurrent())
    {
        FileDialogRequest request { title, currentFileOrFolder, patternText, selectsFolders, selectsFiles,
                                    isSaveDialog, warnAboutOverwriting, selectMultipleFiles };
        // Appended like the dialog's results below, so the caller's earlier entries stay.
        results.addArray ((*answer) (request));
        return;
    }

    juce::ignoreUnused (selectsFiles);

    FileTypeDialog::Options options;
    options.title = title;
    options.currentFileOrFolder = currentFileOrFolder;
    // A folder request wins over save, and save wins over several files.
    options.mode = selectsFolders ? FileTypeDialog::Mode::folder
                 : isSaveDialog ? FileTypeDialog::Mode::save
                 : selectMultipleFiles ? FileTypeDialog::Mode::openSeveral
                 : FileTypeDialog::Mode::open;
    options.filters = chooseFileDialogFilters (isSaveDialog, patternText, currentFileOrFolder);
    options.defaultExtension = getDefaultSaveExtension (isSaveDialog, patternText);
    options.warnAboutOverwriting = warnAboutOverwriting;
    options.preview = isSaveDialog ? nullptr : preview;

    FileTypeDialog dialog (options);
    // A cancel adds nothing, so results stay as the caller gave them.
    if (dialog.run (fileDialogShownHook()))
        results.addArray (dialog.getResults());
}

//==============================================================================
namespace
{
    ScopedFileDialogAnswer* currentAnswer = nullptr;
}

ScopedFileDialogAnswer::ScopedFileDialogAnswer (Answer a) : answer (std::move (a)), previous (currentAnswer)
{
    // Each answer remembers the previous head and restores it when destroyed, so answers must end
    // in reverse order of creation for the chain to stay right.
    currentAnswer = this;
}

ScopedFileDialogAnswer::~ScopedFileDialogAnswer()
{
    currentAnswer = previous;
}

const ScopedFileDialogAnswer::Answer* ScopedFileDialogAnswer::getCurrent()
{
    return currentAnswer != nullptr ? &currentAnswer->answer : nullptr;
}
