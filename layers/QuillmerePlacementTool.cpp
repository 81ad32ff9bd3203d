// The scene effect's placement tool, in a file of its own so that programs linking the
// effect without the interface images (the preset thumbnail maker) never pull it in.
#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "Quillmere.h"

SxFunStuffPlacementTool* Quillmere::createPlacementTool()
{
    auto* tool = new SxFunStuffPlacementTool ("placementTool", getInterfaceImage ("icon_Mtab_selection"),
                                              getInterfaceImage ("icon_Mtab_selection_active"),
                                              getInterfaceImage ("icon_Mtab_selection_active"));
    tool->bringToFrontOnSelect = false;
    tool->framesAroundAll = false;
    tool->hoverFrame = true;
    tool->setBounds (43, 0, 60, 27);
    tool->callback = this;
    auto* app = getAppComponent();
    if (app != nullptr)
        tool->canvas = app->getCanvas();
    tool->setTooltip ("Use this tool to move the objects in your scene. Click anywhere outside an object to hide "
                      "the boxes around the objects and tap again anywhere to show the boxes around the objects.");
    addTool (tool);
    placementTool = tool;
    if (app != nullptr)
        app->setActiveTool (app->getPanTool());
    return tool;
}

