#pragma once
#include "components/basecomponent.h"
#include "mkmath.h"

class TransformComponent;

class TextRendererComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::TextRenderer;
    explicit TextRendererComponent(TransformComponent* entityTransform)
        : BaseComponent(kKind), transform(entityTransform) {}
    ~TextRendererComponent() override;
    TextRendererComponent(const TextRendererComponent&) = delete;
    TextRendererComponent& operator=(const TextRendererComponent&) = delete;

    // Keeps its own copy of newText (the previous copy is released), and sets
    // the position (window pixels from the bottom-left) and colour. A null
    // text leaves no text, so nothing is printed.
    void SetText(float x, float y, const char* newText, float r, float g, float b, float a);

    TransformComponent* transform;
    MKVec2 textPosition{0.0f, 0.0f};
    Color4 color{1.0f, 1.0f, 1.0f, 1.0f};
    char* text = nullptr;  // owned copy
};
