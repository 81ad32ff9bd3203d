/*
 * Puts effects into the layer stack, creates layers from prototypes, and records and restores edit
 * states for undo, redo and unsaved-change checks. An edit state is a property set from
 * captureEditState: in layer mode a full layer snapshot, otherwise the first effect layer's state
 * plus its name. pushUndoSnapshot stores one; undo and redo step the store and pass the result
 * through loadUndoSnapshot to applyEditState, which reselects the named effect and loads its
 * state. Every method that rewrites the stack first waits for the running preview render.
 */
#include "app/GenericAppComponent.h"

#include "app/AppSettings.h"
#include "layers/EffectRegistry.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "widgets/SxLabel.h"
#include "widgets/SxTabs.h"
#include "widgets/SxComboBoxes.h"

//==============================================================================
void GenericAppComponent::selectEffect (int index, bool notify)
{
    if (layerManager->getLayerCount() == 0 || layerManager->getBaseLayer() == nullptr)
        return;

    // With no current group (-1) or an index outside that group's effects, nothing changes.
    if (currentGroupIndex < 0 || index < 0 || index >= (int) effectGroups[(size_t) currentGroupIndex].effects.size())
        return;

    auto* effect = effectGroups[(size_t) currentGroupIndex].effects[(size_t) index].get();

    // Outside layer mode, choosing the effect already in the stack does nothing; in layer mode
    // every choice adds a new layer.
    if (! isLayerMode() && layerManager->getFirstEffectLayer() == effect)
        return;

    // The stack changes under a running render otherwise.
    waitForPreviewRender();

    // The outgoing layer's controls go first, before any effect in any group releases its images.
    Layer* current = isLayerMode() ? layerManager->getSelectedLayer() : layerManager->getFirstEffectLayer();
    if (current != nullptr)
        current->deleteControls();

    for (auto& group : effectGroups)
        for (auto& groupEffect : group.effects)
            groupEffect->releaseImages();

    setActiveTool (nullptr);

    // The stack takes the effect (layer mode: a new instance of it), selected and dirty.
    addEffectLayer (effect, notify);
    // In layer mode the new instance is the stack's last layer; otherwise the stack holds the
    // group's own effect object.
    auto* placed = isLayerMode() ? layerManager->getLayer (layerManager->getLayerCount() - 1) : effect;
    if (isLayerMode() && placed != nullptr)
        layerManager->selectLayer (placed, true);

    // A recorded action is replayed without the interface.
    if (replayingHostAction)
        return;

    // The effect control area: title, pages, the preset drawer's view and the sub-tool bar.
    if (placed != nullptr)
        presentLayerControls (placed, true);
    if (isLayerMode())
        refreshLayerPanel (false);
}

int GenericAppComponent::pickRandomEffectIndex() const
{
    if (currentGroupIndex < 0)
        return 0;

    const int count = (int) effectGroups[(size_t) currentGroupIndex].effects.size();
    // Returns 0 with no group or fewer than two effects; otherwise a uniform index, so 5 effects
    // give 0 to 4.
    return count > 1 ? juce::Random().nextInt (count) : 0;
}

void GenericAppComponent::showAdjustPanel (Layer* layer)
{
    // The switcher forgets the pages before their layers destroy them, so it never holds
    // a page that is gone.
    auto* switcher = getPageSwitcher();
    if (switcher != nullptr)
        switcher->removeAllPages();

    // The shown layer's own pages go too: building them again on top would leave two sets.
    for (int i = 1; i < layerManager->getLayerCount(); ++i)
        if (auto* above = layerManager->getLayer (i))
            above->deleteControls();
    // A layer outside the stack (indexOf < 0) also loses its controls before new ones are built.
    if (layer != nullptr && layerManager->indexOf (layer) < 0)
        layer->deleteControls();

    if (auto* title = getLayerModeTitle())
        title->setText (layer != nullptr ? getAdjustTitle (layer) : juce::String ("ADJUST"), juce::dontSendNotification);

    if (layer == nullptr)
        return;

    presentLayerControls (layer, false);
}

Layer* GenericAppComponent::createLayerFromPrototype (Layer* prototype)
{
    // Returns null for a null prototype or a failed createInstance; otherwise the caller owns the
    // new randomized, dirty layer, already linked to the manager and this host.
    if (prototype == nullptr)
        return nullptr;

    auto* layer = prototype->createInstance();
    if (layer == nullptr)
        return nullptr;

    layer->randomize();
    layer->layerManager = layerManager.get();
    layer->host = this;
    layer->documentImageChanged (getSourceImage(), false);
    layer->setDirty (true);
    return layer;
}

void GenericAppComponent::listEffects (SxPopoverComboBox* list)
{
    if (list == nullptr)
        return;

    for (auto* prototype : getEffectRegistry())
        if (prototype != nullptr)
            list->addItem (prototype->getEffectName());
}

void GenericAppComponent::addEffectFromList (SxPopoverComboBox*, int index)
{
    // The index is both checked against and taken from the first group's effects, not the current
    // group's.
    if (effectGroups.empty() || index < 0 || index >= (int) effectGroups.front().effects.size())
        return;

    // The new layer joins the stack a running render reads.
    waitForPreviewRender();

    // The unique_ptr deletes the layer if addLayerToPanel refuses it; ownership is released only
    // after it was accepted.
    std::unique_ptr<Layer> layer (createLayerFromPrototype (effectGroups.front().effects[(size_t) index].get()));
    if (layer == nullptr || ! addLayerToPanel (layer.get()))
        return;

    auto* added = layer.release();
    added->requestRerender();
    repaint();
}

//==============================================================================
void GenericAppComponent::pushUndoSnapshot()
{
    if (getSourceImage() == nullptr)
        return;

    SxPropertySet set;
    captureEditState (set);
    undoStore.pushSnapshot (set);

    if (auto* file = getSettings())
    {
        // Counts the snapshots taken: the first push moves the count from 0 to 1 and leaves
        // freshProject alone; the second moves it from 1 to 2 and clears freshProject to an empty
        // string.
        const int count = file->getIntValue (settingskeys::freshProjectUndoCount, settingsdefaults::freshProjectUndoCount);
        file->setValue (settingskeys::freshProjectUndoCount, count + 1);
        if (count > 0)
            file->setValue (settingskeys::freshProject, juce::var (juce::String()));
    }
}

void GenericAppComponent::captureEditState (SxPropertySet& set)
{
    // With neither layer mode nor an effect layer, the set stays empty.
    if (isLayerMode())
        saveLayerModeSnapshot (set);
    else if (auto* effect = layerManager->getFirstEffectLayer())
    {
        effect->saveState (set, true);
        set.setStringValue ("currentEffectName", effect->getEffectName());
    }
}

juce::String GenericAppComponent::getEditStateText()
{
    SxPropertySet set;
    captureEditState (set);
    return set.toPlistXml()->toString();
}

void GenericAppComponent::markEditsSaved()
{
    savedEditState = getEditStateText();
    photoChangedSinceSave = false;
}

bool GenericAppComponent::hasUnsavedEdits()
{
    if (getSourceImage() == nullptr)
        return false;
    // The stack's state is read after any render that may still be writing it.
    waitForPreviewRender();
    // Edits count as unsaved when the photo itself changed, or when the current state text differs
    // from the text captured at the last save.
    return photoChangedSinceSave || getEditStateText() != savedEditState;
}

void GenericAppComponent::loadUndoSnapshot (SxPropertySet set)
{
    // An empty set loads nothing and requests no render.
    if (set.getAllProperties().size() == 0)
        return;

    // Loading rewrites what a running render reads.
    waitForPreviewRender();
    applyEditState (set);
    requestPreviewRender();
}

void GenericAppComponent::applyEditState (SxPropertySet& set)
{
    if (isLayerMode())
        return loadLayerModeSnapshot (set);

    const auto name = set.getValue ("currentEffectName", {});
    // A name not found in the current group selects effect 0. Example: names A, B, C with "C"
    // stored give index 2.
    int index = 0;
    if (currentGroupIndex >= 0)
    {
        const auto& effects = effectGroups[(size_t) currentGroupIndex].effects;
        for (size_t i = 0; i < effects.size(); ++i)
            if (effects[i]->getEffectName() == name)
            {
                index = (int) i;
                break;
            }
    }

    selectEffect (index, false);

    // The state is loaded after selectEffect, into whichever effect layer it placed first.
    if (auto* effect = layerManager->getFirstEffectLayer())
        effect->loadState (set, true);
}

void GenericAppComponent::undo()
{
    // Stepping back and loading run inside runWholeOrNotAtAll, and nothing happens without a
    // source image.
    if (getSourceImage() != nullptr)
        runWholeOrNotAtAll ("Not undone", "The last edit could not be undone",
                            [this] { loadUndoSnapshot (undoStore.stepBack()); });
}

void GenericAppComponent::redo()
{
    if (getSourceImage() != nullptr)
        runWholeOrNotAtAll ("Not redone", "The edit could not be redone",
                            [this] { loadUndoSnapshot (undoStore.stepForward()); });
}
