/*
 * Supplies a new QuillmereAppComponent as the application's main component.
 */
#include "app/Quillmere_App.h"

#include "app/QuillmereAppComponent.h"

GenericAppComponent* Quillmere_App::createAppComponent()
{
    return new QuillmereAppComponent();
}
