#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/**
    The program's own layer over the framework's file chooser. Every open and save dialog of
    the program shows the fixed lists of file types below instead of the caller's patterns;
    the caller's pattern text still decides a save dialog's default extension and switches
    to the project or colour-palette lists when it names those file types.

    The choice of list, filter and extension is made by the pure functions here, so it can be
    tested without a dialog; showNativeFileDialog applies it to the program's own dialog
    (FileTypeDialog), which shows the whole list and lets the user switch between entries.
*/

//==============================================================================
/** One entry of a dialog's list of file types: a display name and its patterns. */
struct FileTypeFilter
{
    juce::String name;
    juce::String patterns;   ///< "*.jpg;*.JPG;..."
};

using FileTypeFilterList = std::vector<FileTypeFilter>;

/** "All", "JPG", "PNG", "TIFF": what every open dialog shows. */
const FileTypeFilterList& getOpenFilterList();

/** "JPG", "PNG", "TIFF": what every save dialog shows. */
const FileTypeFilterList& getSaveFilterList();

/** "Project" with "*.kqp". */
const FileTypeFilterList& getProjectFilterList();

/** "Project" with "*.krp". */
const FileTypeFilterList& getSecondProjectFilterList();

/** "Color Palette" with "*.kpl". */
const FileTypeFilterList& getColourPaletteFilterList();

//==============================================================================
/** The list a dialog shows and its selected entry, counted from 1. */
struct FileDialogFilters
{
    const FileTypeFilterList* list = nullptr;
    int index = 1;

    const FileTypeFilter& selected() const { return (*list)[(size_t) (index - 1)]; }
};

/** The save list's entry for the current file's extension, compared in lower case:
    ".jpg" or ".jpeg" 1, ".png" 2, ".tiff" or ".tif" 3, anything else (or none) 2. */
int getSaveFilterIndex (const juce::File& currentFile);

/** The open list with entry 1, or the save list with getSaveFilterIndex; then, when the
    pattern text contains "kqp", "krp" or "kpl" (tested in that order), the project, second
    project or colour-palette list with entry 1 instead. */
FileDialogFilters chooseFileDialogFilters (bool isSaveDialog, const juce::String& patternText,
                                           const juce::File& currentFile);

/** The pattern text split at ';' and ',' (text between double or single quotes kept
    together), each pattern trimmed, blank ones dropped. */
juce::StringArray splitFilePatterns (const juce::String& patternText);

/** "png", unless a save dialog's pattern text holds exactly one pattern with more than the
    characters "*.": then the text after that pattern's first '.' ("*.tif" gives "tif"). */
juce::String getDefaultSaveExtension (bool isSaveDialog, const juce::String& patternText);

/** The extension of an entry's first pattern, without its dot ("*.tiff;*.tif" gives "tiff");
    empty when that pattern names no single extension ("*.*", "*"). */
juce::String getFilterExtension (const FileTypeFilter& filter);

/** A saved file's name as the dialog completes it: a name without an extension gets the
    selected entry's extension, or the default extension when the entry has none; a name
    with an extension is kept. */
juce::File completeSaveFileName (const juce::File& chosen, const FileTypeFilter& selected,
                                 const juce::String& defaultExtension);

//==============================================================================
/**
    Shows the program's file dialog and adds the chosen files to results (left empty when
    the user cancels).

    title               the dialog's title
    currentFileOrFolder a folder to start in, or a file whose name is proposed and whose
                        folder the dialog starts in
    patternText         the caller's patterns; see chooseFileDialogFilters and
                        getDefaultSaveExtension
    selectsFolders      a folder browser instead of a file dialog
    isSaveDialog        a save dialog; warnAboutOverwriting asks before replacing a file
    selectMultipleFiles an open dialog that accepts several files
    preview             shown beside an open dialog's list when not null

    Runs a modal loop on the message thread.
*/
void showNativeFileDialog (juce::Array<juce::File>& results, const juce::String& title,
                           const juce::File& currentFileOrFolder, const juce::String& patternText,
                           bool selectsFolders, bool selectsFiles, bool isSaveDialog,
                           bool warnAboutOverwriting, bool selectMultipleFiles,
                           juce::FilePreviewComponent* preview);

/** Called with the dialog once it is on screen, before its modal loop runs, so that the
    program can treat it as every other box it shows (the keys come back when it closes,
    work waits while it is open). One for the process; an empty function removes it. */
void setFileDialogShownHook (std::function<void (juce::Component&)> hook);

//==============================================================================
/** What a caller asked of showNativeFileDialog. */
struct FileDialogRequest
{
    juce::String title;
    juce::File currentFileOrFolder;
    juce::String patternText;
    bool selectsFolders = false, selectsFiles = true, isSaveDialog = false;
    bool warnAboutOverwriting = false, selectMultipleFiles = false;
};

/**
    While one exists, showNativeFileDialog shows no dialog: the request goes to the answer,
    whose files become the results (none: the user cancelled). The one made last answers;
    the one before answers again once it is gone. Message thread only: tests use it to stand
    in for the user at the dialog.
*/
class ScopedFileDialogAnswer
{
public:
    using Answer = std::function<juce::Array<juce::File> (const FileDialogRequest&)>;

    explicit ScopedFileDialogAnswer (Answer answer);
    ~ScopedFileDialogAnswer();

    /** The answer in force; null when the dialog is shown. */
    static const Answer* getCurrent();

private:
    Answer answer;
    ScopedFileDialogAnswer* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileDialogAnswer)
};
