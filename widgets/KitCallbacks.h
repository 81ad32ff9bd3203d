#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace juce { class Component; }

class GenericImageList;
class SxPopoverComboBox;
class SxMainTabComponent;

//==============================================================================
/* The widget kit's callback interfaces. Each operation is empty by default, so an
   implementer overrides only what it hears. Controls tell their owners apart by the
   source's identity or component name, never by casting.

   GenericImageListCallback, SxControlChangedCallback, SxToolCallback and SxPageOwnerCallback
   carry no virtual destructor; their destructors are protected instead, so an object can
   never be deleted through one of them (the implementer's own virtual destructor is the one
   that runs). */

/** Told when a thumbnail of an image list is clicked. */
class GenericImageListCallback
{
public:
    /** list: the picker that was clicked; index: the clicked entry, from 0. */
    virtual void imageListItemClicked (GenericImageList* list, int index) {}

protected:
    ~GenericImageListCallback() = default;
};

/** Told after a click selected a segment of a segmented control. */
class SegmentControllerCallback
{
public:
    virtual ~SegmentControllerCallback() = default;

    /** index: the selected segment, from 0; source: the segmented control. */
    virtual void segmentChanged (int index, juce::Component* source) {}
};

/** Told when a control changed its bound value or a pop-up closed. */
class SxControlChangedCallback
{
public:
    /** source: the control or pop-up that changed; its bound variable already holds
        the new value. */
    virtual void controlChanged (juce::Component* source) {}

protected:
    ~SxControlChangedCallback() = default;
};

/** Told when a control page of a tab controller is shown. */
class SxMainTabComponentCallback
{
public:
    virtual ~SxMainTabComponentCallback() = default;

    /** page: the page now shown. */
    virtual void mainTabShown (SxMainTabComponent* page) {}
};

/** Told when an entry of a pop-over list is chosen. */
class SxPopoverComboBoxCallback
{
public:
    virtual ~SxPopoverComboBoxCallback() = default;

    /** box: the pop-over; index: the chosen entry, from 0. */
    virtual void popoverItemChosen (SxPopoverComboBox* box, int index) {}
};

/** Told when a colour control reports a new colour. */
class SxColorPickerCallback
{
public:
    virtual ~SxColorPickerCallback() = default;

    /** source: the reporting control; colour: packed with the bytes alpha, red, green,
        blue in that memory order. */
    virtual void colorChanged (juce::Component* source, uint32_t colour) {}
};

/** Told by a canvas tool after it stored a new selected state (the tool bar shows or
    hides the tool's options from it). */
class SxToolCallback
{
public:
    /** No caller; kept for tool bars that want a general notice. */
    virtual void toolEvent (juce::Component* tool) {}

    /** tool: the canvas tool; selected: its new state. */
    virtual void toolSelectionChanged (juce::Component* tool, bool selected) {}

protected:
    ~SxToolCallback() = default;
};

//==============================================================================
/* The kit reaches the layers only through this one: the layer code implements it. */

/** The owner of a page switcher's pages (the layer whose controls they are): told which
    page was chosen to be remembered, so that the owner shows it again next time. */
class SxPageOwnerCallback
{
public:
    /** index: the page chosen, from 0. */
    virtual void pageChosen (int index) {}

protected:
    ~SxPageOwnerCallback() = default;
};
