/*
 * Provides a modal file dialog window built on juce::FileBrowserComponent, with an optional
 * file-type chooser fed from Options::filters. The constructor turns each filter entry into a
 * WildcardFileFilter and builds a Content component that holds the browser, the chooser with its
 * label and the two buttons; chooser item ids are 1-based indices into both fileFilters and the
 * filter list. Choosing a type installs its filter on the browser, browser selection changes
 * enable the action button, and actionPressed checks the choice, stores it in results and ends the
 * modal state. run shows the window, runs the modal loop and reports whether anything was chosen.
 */
#include "FileTypeDialog.h"

namespace
{
    // Mode::open and any value not listed end at the same plain open-for-files flags.
    int browserFlags (FileTypeDialog::Mode mode)
    {
        using B = juce::FileBrowserComponent;
        switch (mode)
        {
            case FileTypeDialog::Mode::openSeveral: return B::openMode | B::canSelectFiles | B::canSelectMultipleItems;
            case FileTypeDialog::Mode::save:        return B::saveMode | B::canSelectFiles;
            case FileTypeDialog::Mode::folder:      return B::openMode | B::canSelectDirectories;
            case FileTypeDialog::Mode::open:        break;
        }
        return B::openMode | B::canSelectFiles;
    }

    /** Where a dialog without a starting place opens: the pictures folder, else home. */
    juce::File startingPlace (const juce::File& given)
    {
        // A default-constructed File counts as no starting place.
        if (given != juce::File())
            return given;

        const auto pictures = juce::File::getSpecialLocation (juce::File::userPicturesDirectory);
        return pictures.isDirectory() ? pictures : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    bool anyWindowAlwaysOnTop()
    {
        // The dialog is made always-on-top only when a visible desktop window already is, so it is
        // not left behind that window.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->isAlwaysOnTop())
                return true;
        return false;
    }
}

//==============================================================================
class FileTypeDialog::Content : public juce::Component
{
public:
    Content (const Options& options)
        : browser (browserFlags (options.mode), startingPlace (options.currentFileOrFolder), nullptr, options.preview),
          actionButton (browser.getActionVerb()),
          cancelButton (TRANS ("Cancel"))
    {
        addAndMakeVisible (browser);

        // The chooser is never made visible in folder mode or without a filter list, and resized
        // and getSelectedTypeIndex rely on that.
        if (options.mode != Mode::folder && options.filters.list != nullptr)
        {
            typeLabel.setText (options.mode == Mode::save ? TRANS ("Save as type:") : TRANS ("Files of type:"),
                               juce::dontSendNotification);
            typeLabel.attachToComponent (&typeChooser, true);
            addAndMakeVisible (typeLabel);

            int id = 1;
            for (auto& entry : *options.filters.list)
                typeChooser.addItem (entry.name, id++);
            addAndMakeVisible (typeChooser);
        }

        addAndMakeVisible (actionButton);
        actionButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
        addAndMakeVisible (cancelButton);
        cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    }

    // Rows are taken from the bottom: the buttons are right-aligned with the action button
    // outermost, each at least 90 px wide; the chooser row above leaves 110 px for its attached
    // label and takes at most 300 px; the browser gets what remains.
    void resized() override
    {
        constexpr int gap = 8, rowHeight = 26, labelWidth = 110;
        auto area = getLocalBounds().reduced (gap);

        auto buttons = area.removeFromBottom (rowHeight);
        area.removeFromBottom (gap);
        actionButton.changeWidthToFitText (rowHeight);
        actionButton.setBounds (buttons.removeFromRight (juce::jmax (90, actionButton.getWidth())));
        buttons.removeFromRight (gap);
        cancelButton.changeWidthToFitText (rowHeight);
        cancelButton.setBounds (buttons.removeFromRight (juce::jmax (90, cancelButton.getWidth())));

        if (typeChooser.isVisible())
        {
            auto types = area.removeFromBottom (rowHeight);
            area.removeFromBottom (gap);
            types.removeFromLeft (labelWidth);
            typeChooser.setBounds (types.removeFromLeft (juce::jmin (types.getWidth(), 300)));
        }

        browser.setBounds (area);
    }

    juce::FileBrowserComponent browser;
    juce::Label typeLabel;
    juce::ComboBox typeChooser;
    juce::TextButton actionButton, cancelButton;
};

//==============================================================================
FileTypeDialog::FileTypeDialog (const Options& o)
    : juce::DialogWindow (o.title, juce::Colours::lightgrey, true, false),
      options (o)
{
    // Clearing the filters in folder mode leaves fileFilters empty, so getSelectedTypeIndex
    // returns 0 and the save-name completion is never reached.
    if (options.mode == Mode::folder)
        options.filters = {};

    if (options.filters.list != nullptr)
        for (auto& entry : *options.filters.list)
            fileFilters.add (new juce::WildcardFileFilter (entry.patterns, "*", entry.name));

    content = new Content (options);
    // The window owns the content; content stays a plain pointer into it for the window's
    // lifetime.
    setContentOwned (content, false);
    setUsingNativeTitleBar (true);
    setResizable (true, true);
    setResizeLimits (420, 320, 2000, 1600);

    // The listener calls selectionChanged and fileDoubleClicked as the user moves through the
    // browser.
    content->browser.addListener (this);
    content->typeChooser.onChange = [this] { typeChanged(); };
    content->actionButton.onClick = [this] { actionPressed(); };
    content->cancelButton.onClick = [this] { closeButtonPressed(); };

    if (! fileFilters.isEmpty())
        content->typeChooser.setSelectedId (juce::jlimit (1, fileFilters.size(), options.filters.index), juce::sendNotificationSync);

    // Where the dialog's parent window would stand: a quarter of the main display's usable
    // area in from its top-left corner.
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto usable = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1024, 768);
    const int width = 640 + (options.preview != nullptr ? options.preview->getWidth() : 0);
    // With a usable area of 1920 x 1080 at the origin and no preview this gives 480, 270, 640 x
    // 480; constrainedWithin keeps a wide preview from pushing the window off the area.
    setBounds (juce::Rectangle<int> (usable.getX() + usable.getWidth() / 4, usable.getY() + usable.getHeight() / 4, width, 480)
                   .constrainedWithin (usable));

    setAlwaysOnTop (anyWindowAlwaysOnTop());
    // Called once so the action button starts disabled when the starting place is not a valid
    // choice.
    selectionChanged();
}

FileTypeDialog::~FileTypeDialog()
{
    content->browser.removeListener (this);

    // The browser's scanning thread reads the file filters: stop it before they go.
    clearContentComponent();
}

//==============================================================================
bool FileTypeDialog::run (const std::function<void (juce::Component&)>& shown)
{
    // results is cleared first so that only an actionPressed during this run can make the result
    // true; closing or cancelling leaves it empty.
    results.clear();
    addToDesktop (getDesktopWindowStyleFlags());
    setVisible (true);
    toFront (true);
    if (shown != nullptr)
        shown (*this);
    runModalLoop();
    return ! results.isEmpty();
}

int FileTypeDialog::getSelectedTypeIndex() const
{
    // The chooser's selected id is the 1-based type index, and 0 means no types.
    return fileFilters.isEmpty() ? 0 : content->typeChooser.getSelectedId();
}

void FileTypeDialog::selectType (int index)
{
    // Indices outside 1 to the number of types, 0 included, are ignored.
    if (juce::isPositiveAndNotGreaterThan (index, fileFilters.size()) && index > 0)
        content->typeChooser.setSelectedId (index, juce::sendNotificationSync);
}

juce::StringArray FileTypeDialog::getTypeNames() const
{
    juce::StringArray names;
    for (int i = 0; i < content->typeChooser.getNumItems(); ++i)
        names.add (content->typeChooser.getItemText (i));
    return names;
}

juce::FileBrowserComponent& FileTypeDialog::getBrowser() noexcept  { return content->browser; }
juce::Button& FileTypeDialog::getActionButton() noexcept           { return content->actionButton; }

//==============================================================================
void FileTypeDialog::typeChanged()
{
    const int index = content->typeChooser.getSelectedId();
    // Id 0 means nothing is selected and leaves the browser's filter unchanged.
    if (index >= 1 && index <= fileFilters.size())
        content->browser.setFileFilter (fileFilters[index - 1]);
}

void FileTypeDialog::selectionChanged()
{
    content->actionButton.setEnabled (content->browser.currentFileIsValid());
}

void FileTypeDialog::fileDoubleClicked (const juce::File&)
{
    // Validity is refreshed before the click so the button's enabled state matches the
    // double-clicked file.
    selectionChanged();
    content->actionButton.triggerClick();
}

void FileTypeDialog::closeButtonPressed()
{
    results.clear();
    // Exit code 0 and an empty results mark the dialog as cancelled.
    exitModalState (0);
    setVisible (false);
}

void FileTypeDialog::actionPressed()
{
    auto& browser = content->browser;
    juce::Array<juce::File> chosen;

    if (options.mode == Mode::save)
    {
        const int index = getSelectedTypeIndex();
        // Only with a type chosen is the typed name completed against that filter entry and the
        // default extension; without types the name is taken as typed.
        const auto file = index > 0 ? completeSaveFileName (browser.getSelectedFile (0), (*options.filters.list)[(size_t) (index - 1)],
                                                            options.defaultExtension)
                                    : browser.getSelectedFile (0);

        // An empty name or a folder keeps the dialog open with nothing chosen.
        if (file == juce::File() || file.isDirectory())
            return;

        // Declining the overwrite warning returns without closing, so the user can pick another
        // name.
        if (options.warnAboutOverwriting && file.exists()
             && ! juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                                      TRANS ("File already exists"),
                                                      TRANS ("There's already a file called: FLNM")
                                                          .replace ("FLNM", file.getFullPathName())
                                                          + "\n\n" + TRANS ("Are you sure you want to overwrite it?"),
                                                      TRANS ("Overwrite"), TRANS ("Cancel"), this))
            return;

        chosen.add (file);
    }
    else
    {
        // An open dialog's files must exist; a folder dialog's choice must be a folder.
        for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
        {
            const auto file = browser.getSelectedFile (i);
            if (options.mode == Mode::folder ? file.isDirectory() : file.existsAsFile())
                chosen.addIfNotAlreadyThere (file);
        }

        if (chosen.isEmpty())
            return;
    }

    // results is set before exitModalState so run sees it when the modal loop returns.
    results = chosen;
    exitModalState (1);
    setVisible (false);
}
