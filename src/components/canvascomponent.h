#pragma once
#include <list>

#include "components/basecomponent.h"

// One per canvas entity; its `active` flag is the canvas's shown state.
class CanvasComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Canvas;
    CanvasComponent() : BaseComponent(kKind) {}

    std::list<BaseEntity*> elements;  // buttons, sprites and labels in creation order (not owned)
};
