// The main component's preset, randomising and effect-group operations.

#include "app/GenericAppComponent.h"

#include "app/PresetFiles.h"
#include "app/PresetManager.h"
#include "foundation/PixelImage.h"
#include "foundation/PropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "platform/AppFolders.h"

// In layer mode presets share the roaming root; otherwise they live in the first effect layer's
// own folder, and with no effect layer an empty File comes back.
juce::File GenericAppComponent::getCurrentPresetFolder() const
{
    if (isLayerMode())
        return getRoamingPresetRoot();

    if (auto* effect = layerManager->getFirstEffectLayer())
        return effect->getPresetFolder();

    return {};
}

juce::File GenericAppComponent::getRoamingPresetRoot() const
{
    return getProductFolder().getChildFile ("EffectPresets");
}

//==============================================================================
SxNamingDialog* GenericAppComponent::showSavePresetDialog()
{
    // The dialog adds itself to this component and deletes itself after closing.
    savePresetDialog = new SxNamingDialog ("PresetSaveDialog", this, "Save Preset");
    return savePresetDialog;
}

void GenericAppComponent::namingDialogFinished (juce::String name, SxNamingDialog* dialog)
{
    // Only a callback from the save dialog this component created, carrying a non-empty name,
    // leads to a save; any other dialog or an empty name is ignored.
    if (dialog == nullptr || dialog != savePresetDialog || name.isEmpty())
        return;

    // Either save route reports failure through the same warning, so the person learns of every
    // failed write.
    if (! (isLayerMode() ? savePresetInActivityWindow (name) : savePreset (name)))
        reportPresetSaveFailure (name);
}

void GenericAppComponent::reportPresetSaveFailure (const juce::String& name)
{
    showWarning ("Save Preset", "The preset \"" + name + "\" could not be written.");
}

bool GenericAppComponent::savePreset (const juce::String& name)
{
    // Names come from the naming dialog; anything else that is no plain file name is refused.
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\"))
        return false;

    SxPropertySet set;
    juce::File folder;

    if (isLayerMode())
    {
        // A layer-mode preset needs at least two layers; with fewer, nothing is written and the
        // save counts as failed.
        if (layerManager->getLayerCount() < 2)
            return false;

        layerManager->saveLayers (set, false);
        folder = getRoamingPresetRoot();
    }
    else
    {
        auto* effect = layerManager->getFirstEffectLayer();
        if (effect == nullptr)
            return false;

        effect->saveState (set, false);
        folder = effect->getPresetFolder();
    }

    // The name becomes both file names in the same folder, e.g. "Warm" gives "Warm.pre" here and
    // "Warm.jpg" for the thumbnail below.
    bool written = writePresetFile (folder.getChildFile (name + ".pre"), set);

    // The thumbnail is written only when the stack renders an image. It is the first operand, so
    // it is attempted even after the preset write failed, and either failure makes the whole save
    // return false.
    if (auto* render = layerManager->renderStack (nullptr, false, false))
        written = writePresetThumbnail (folder.getChildFile (name + ".jpg"), *makePresetThumbnail (*render)) && written;

    // The timer starts after every save attempt, successful or not, and fires 400 ms later.
    startTimer (presetRebuildTimerId, 400);
    return written;
}

// The result is never null: a file that is not in plist form, or cannot be read, yields an empty
// set.
std::unique_ptr<SxPropertySet> GenericAppComponent::parsePresetXml (const juce::File& file)
{
    auto set = std::make_unique<SxPropertySet>();
    auto contents = readPresetFile (file);

    if (contents.form == PresetForm::plist)
        set->addAllPropertiesFrom (contents.set);

    return set;
}

juce::StringArray GenericAppComponent::readPresetLines (const juce::File& file)
{
    auto contents = readPresetFile (file);
    // Only a file in lines form gives lines; any other form yields an empty array.
    return contents.form == PresetForm::lines ? contents.lines : juce::StringArray();
}

//==============================================================================
void GenericAppComponent::loadPreset (const juce::File& file)
{
    if (getSourceImage() == nullptr)
        return;

    // Layer mode hands the file to a separate deferred route and skips the effect-layer path
    // below.
    if (isLayerMode())
        return deferLayerModePreset (file);

    constexpr auto title = "Preset not applied";
    constexpr auto failed = "The preset could not be applied";
    // The queued lambda copies the file because it may run after loadPreset has returned, when the
    // reference would dangle. The inner guard then covers the deferred apply itself.
    runWholeOrNotAtAll (title, failed, [this, &file] {
        runWhenNoRenderSaveOrBox ([this, file] {
            runWholeOrNotAtAll (title, failed, [this, &file] {
                auto* effect = layerManager->getFirstEffectLayer();
                if (effect == nullptr)
                    return;

                auto contents = readPresetFile (file);
                // The undo snapshot and the render follow only a successful apply, so a rejected
                // preset leaves the undo history untouched.
                if (! applyPreset (*effect, contents))
                    return;

                pushUndoSnapshot();
                startPreviewRender (true);
            });
        });
    });
}

void GenericAppComponent::randomizeEffectSettings()
{
    runWhenNoRenderSaveOrBox ([this]
    {
        Layer* layer = nullptr;

        if (isLayerMode())
        {
            // With zero or several layers selected nothing is randomised, but an undo snapshot is
            // still pushed.
            if (layerManager->getSelectedLayers().size() == 1)
                layer = layerManager->getSelectedLayer();
        }
        else
        {
            layer = layerManager->getFirstEffectLayer();
        }

        if (layer != nullptr)
        {
            layer->randomize();
            layerManager->invalidateFrom (layer, true);
        }

        pushUndoSnapshot();
    });
}

void GenericAppComponent::randomizeEffect()
{
    runWhenNoRenderSaveOrBox ([this]
    {
        // The effect is chosen without notification, and then every layer is randomised and
        // invalidated before one render and one undo snapshot.
        selectEffect (pickRandomEffectIndex(), false);
        layerManager->randomizeAll();
        layerManager->invalidateAll();
        startPreviewRender (true);
        pushUndoSnapshot();
    });
}

void GenericAppComponent::selectEffectWithUndo (int effectIndex)
{
    runWhenNoRenderSaveOrBox ([this, effectIndex]
    {
        selectEffect (effectIndex, true);
        pushUndoSnapshot();
    });
}

//==============================================================================
std::vector<juce::Image> GenericAppComponent::getCategoryIcons()
{
    std::vector<juce::Image> icons;
    for (const auto& group : effectGroups)
        icons.push_back (group.icon);
    return icons;
}

std::vector<juce::String> GenericAppComponent::getCategoryNames()
{
    std::vector<juce::String> names;
    for (const auto& group : effectGroups)
        names.push_back (group.name);
    return names;
}

void GenericAppComponent::selectCategory (int group, int effectIndex, bool notify)
{
    // The equality check comes before the clamp. With three groups and group 2 current, asking for
    // 7 still passes the check, clamps to 2, saves the setting and reselects the effect.
    if (group == currentGroupIndex || effectGroups.empty())
        return;

    currentGroupIndex = juce::jlimit (0, (int) effectGroups.size() - 1, group);

    if (auto* settingsFile = getSettings())
        settingsFile->setValue ("LastCategory", currentGroupIndex);

    presetGroupChanged (effectGroups[(size_t) currentGroupIndex].name);
    selectEffect (effectIndex, notify);
}

void GenericAppComponent::selectCategoryByName (const juce::String& name, int effectIndex, bool notify)
{
    // A name that matches no group falls back to the first group.
    int group = 0;
    for (int i = 0; i < (int) effectGroups.size(); ++i)
    {
        if (effectGroups[(size_t) i].name == name)
        {
            group = i;
            break;
        }
    }

    selectCategory (group, effectIndex, notify);
}

void GenericAppComponent::rebuildPresets()
{
    // Built-in presets are reinstalled only outside layer mode; the drawer is rebuilt in both
    // modes.
    if (! isLayerMode())
        for (auto& group : effectGroups)
            for (auto& effect : group.effects)
                effect->installBuiltInPresets();

    rebuildPresetDrawer();
}

//==============================================================================
std::unique_ptr<juce::Component> GenericAppComponent::createPresetDrawer()
{
    auto drawer = std::make_unique<PresetManager>();
    // The drawer keeps a plain pointer back to this component and reports its events through it.
    drawer->callback = this;
    return drawer;
}

PresetManager* GenericAppComponent::getPresetDrawer() const
{
    // The drawer is found among direct children by its component ID and type. Until it has been
    // added as a child, every drawer operation below does nothing.
    for (auto* child : getChildren())
        if (child->getComponentID() == "presetControlComponent")
            if (auto* drawer = dynamic_cast<PresetManager*> (child))
                return drawer;

    return nullptr;
}

void GenericAppComponent::rebuildPresetDrawer()
{
    if (auto* drawer = getPresetDrawer())
        drawer->build();
}

void GenericAppComponent::presetGroupChanged (const juce::String& groupName)
{
    if (auto* drawer = getPresetDrawer())
    {
        drawer->setTitle (groupName);
        drawer->rebuildEffectTiles();
    }
}

void GenericAppComponent::showEffectInPresetDrawer (const juce::String& effectName)
{
    if (auto* drawer = getPresetDrawer())
        drawer->showEffectByName (effectName);
}

void GenericAppComponent::setPresetDrawerEnabled (bool enabled)
{
    if (auto* drawer = getPresetDrawer())
        drawer->setEnabled (enabled);
}
