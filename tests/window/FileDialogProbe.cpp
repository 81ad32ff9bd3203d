// Runs the program's file dialog in a real window for file_dialog_test.sh, which drives it
// with X input. While the dialog runs, every change of what it shows is written to the
// standard output as one line:
//   state types=All|JPG|PNG|TIFF selected=PNG rows=1 combo=x,y,w,h list=x,y,w,h
//         name=x,y,w,h action=x,y,w,h popup=x,y,w,h
// (screen rectangles; popup only while the type chooser's menu is open, rows the number of
// entries the file list shows). When the dialog closes: "chosen PATH" for each chosen file,
// or "cancelled".
//
// usage: file_dialog_probe open|save CURRENT-FILE-OR-FOLDER PATTERNS
#include "platform/FileTypeDialog.h"
#include "platform/NativeFileDialog.h"

#include <iostream>

namespace
{
    template <typename Type>
    Type* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* found = dynamic_cast<Type*> (child))
                return found;
        return nullptr;
    }

    juce::String rectText (juce::Rectangle<int> r)
    {
        return juce::String (r.getX()) + "," + juce::String (r.getY()) + "," + juce::String (r.getWidth()) + "," + juce::String (r.getHeight());
    }

    /** Watches the desktop for the dialog and reports what it shows whenever that changes. */
    class Reporter : private juce::Timer
    {
    public:
        Reporter() { startTimer (50); }

    private:
        void timerCallback() override
        {
            FileTypeDialog* dialog = nullptr;
            juce::Component* popup = nullptr;
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
            {
                auto* c = desktop.getComponent (i);
                if (auto* d = dynamic_cast<FileTypeDialog*> (c))
                    dialog = d;
                else if (c != nullptr && c->isShowing() && c->getName() == "menu")
                    popup = c; // the type chooser's menu window
            }

            if (dialog == nullptr || ! dialog->isShowing())
                return;

            auto& browser = dialog->getBrowser();
            auto* list = findChild<juce::FileListComponent> (browser);
            auto* name = findChild<juce::TextEditor> (browser);
            auto* combo = findChild<juce::ComboBox> (*dialog->getContentComponent());

            if (list == nullptr || name == nullptr || combo == nullptr || list->getModel() == nullptr)
                return;

            const int index = dialog->getSelectedTypeIndex();
            const auto names = dialog->getTypeNames();
            juce::String line = "state types=" + names.joinIntoString ("|")
                              + " selected=" + (index > 0 ? names[index - 1] : juce::String ("-"))
                              + " rows=" + juce::String (list->getModel()->getNumRows())
                              + " combo=" + rectText (combo->getScreenBounds())
                              + " list=" + rectText (list->getScreenBounds())
                              + " name=" + rectText (name->getScreenBounds())
                              + " action=" + rectText (dialog->getActionButton().getScreenBounds());
            if (popup != nullptr)
                line << " popup=" << rectText (popup->getScreenBounds());

            if (line != lastLine)
            {
                std::cout << line << std::endl;
                lastLine = line;
            }
        }

        juce::String lastLine;
    };
}

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: file_dialog_probe open|save CURRENT-FILE-OR-FOLDER PATTERNS\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const bool save = juce::String (argv[1]) == "save";

    juce::Array<juce::File> results;
    {
        Reporter reporter;
        showNativeFileDialog (results, save ? "Save Image" : "Image Selection", juce::File (argv[2]), argv[3],
                              false, true, save, save, false, nullptr);
    }

    for (auto& f : results)
        std::cout << "chosen " << f.getFullPathName() << std::endl;
    if (results.isEmpty())
        std::cout << "cancelled" << std::endl;
    return 0;
}
