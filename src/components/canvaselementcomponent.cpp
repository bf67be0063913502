/*
 * SetText and the destructor both use the tracked allocator, so text must come from it.
 */
#include "components/canvaselementcomponent.h"

#include "ecs/trackedalloc.h"

CanvasElementComponent::~CanvasElementComponent() { TrackedFree(text); }

void CanvasElementComponent::SetText(const char* newText) { TrackedReplaceText(text, newText, __FILE__, __LINE__); }
