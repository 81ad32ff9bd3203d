#pragma once

#include "NativeFileDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

//==============================================================================
/**
    The program's file dialog: a file browser over one folder with a chooser of file types
    below it ("Files of type" in an open dialog, "Save as type" in a save dialog), and the
    action and Cancel buttons. The chosen type's patterns filter the files the browser
    lists; folders are always listed. A folder dialog has no type chooser.

    It is what showNativeFileDialog shows. It is made off the desktop, so that it can be
    built and inspected without a display; run puts it on the screen.
*/
class FileTypeDialog : public juce::DialogWindow,
                       private juce::FileBrowserListener
{
public:
    enum class Mode { open, openSeveral, save, folder };

    struct Options
    {
        Mode mode = Mode::open;
        juce::String title;

        /** A folder to start in, or a file whose folder the dialog starts in (a save
            dialog proposes its name). */
        juce::File currentFileOrFolder;

        /** The type list and the entry selected at first; ignored by a folder dialog. */
        FileDialogFilters filters;

        /** Given to a save dialog's name typed without an extension when the chosen
            type names none itself (completeSaveFileName). */
        juce::String defaultExtension = "png";

        /** A save dialog asks before a chosen name that exists is replaced. */
        bool warnAboutOverwriting = false;

        /** Shown beside the list of an open dialog; not owned. */
        juce::FilePreviewComponent* preview = nullptr;
    };

    explicit FileTypeDialog (const Options& options);
    ~FileTypeDialog() override;

    //==============================================================================
    /** Puts the dialog on the desktop and runs it modally (the rest of the program is
        blocked) until the user chooses or cancels; shown, when set, is called with the
        dialog once it is on screen. Returns whether something was chosen. */
    bool run (const std::function<void (juce::Component&)>& shown = {});

    /** The chosen files, once the dialog has closed with its action button; empty when it
        was cancelled. A save dialog's name is completed (completeSaveFileName). */
    const juce::Array<juce::File>& getResults() const noexcept  { return results; }

    /** The type list's entry the user has selected, counted from 1 (0 in a folder dialog). */
    int getSelectedTypeIndex() const;

    /** Selects an entry of the type list (from 1) as the user would; the file list follows. */
    void selectType (int index);

    /** The names of the type list's entries, in order. */
    juce::StringArray getTypeNames() const;

    juce::FileBrowserComponent& getBrowser() noexcept;

    /** The action button ("Open", "Save" or "Choose"); its click is what the user's is. */
    juce::Button& getActionButton() noexcept;

    //==============================================================================
    void closeButtonPressed() override;

private:
    class Content;

    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}

    void typeChanged();
    void actionPressed();

    Options options;
    juce::OwnedArray<juce::WildcardFileFilter> fileFilters;
    Content* content = nullptr; // owned by the window
    juce::Array<juce::File> results;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTypeDialog)
};
