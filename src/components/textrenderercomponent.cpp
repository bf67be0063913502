/*
 * Swaps and finally frees the component's string through the tracked allocator.
 */
#include "components/textrenderercomponent.h"

#include "ecs/trackedalloc.h"

// Copying is deleted, so no second component frees this pointer.
TextRendererComponent::~TextRendererComponent() { TrackedFree(text); }

void TextRendererComponent::SetText(float x, float y, const char* newText, float r, float g, float b, float a) {
    TrackedReplaceText(text, newText, __FILE__, __LINE__);
    textPosition = MKVec2{x, y};
    color = Color4{r, g, b, a};
}
