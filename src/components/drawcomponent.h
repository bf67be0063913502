#pragma once
#include "components/basecomponent.h"
#include "mkmath.h"

struct MKGfxTexture;
struct MKGfxVertexList;
class TransformComponent;

class DrawComponent : public BaseComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Draw;
    // Allocates the four matrices, zero-filled.
    explicit DrawComponent(TransformComponent* entityTransform);
    ~DrawComponent() override;
    DrawComponent(const DrawComponent&) = delete;
    DrawComponent& operator=(const DrawComponent&) = delete;

    MKGfxTexture* texture = nullptr;  // set by AttachTexture
    MKGfxVertexList* mesh = nullptr;  // quad of one frame, shared per texture
    MKVec2 meshScale{0.0f, 0.0f};     // one frame's size divided by its larger side
    Color4 color{1.0f, 1.0f, 1.0f, 1.0f};
    MKVec2 textureOffset{0.0f, 0.0f};  // offset of the current animation frame
    TransformComponent* transform;     // source of position, scale and rotation
    // Owned. The graphics system rebuilds the world matrix every frame (its
    // product written out); the scale, rotation and translation matrices are
    // left as they are.
    MKMtx33* rotationMatrix;
    MKMtx33* translationMatrix;
    MKMtx33* worldMatrix;
    MKMtx33* scaleMatrix;
    int layer = 5;  // draw list; higher layers are drawn first (further back)
};
