/*
 * Gives each draw component four matrices of its own from the tracked allocator, held until its
 * destructor.
 */
#include "components/drawcomponent.h"

#include <cstring>

#include "ecs/trackedalloc.h"

namespace {
MKMtx33* NewZeroMatrix(const char* file, int line) {
    auto* matrix = static_cast<MKMtx33*>(TrackedAlloc(sizeof(MKMtx33), file, line));
    // A failed allocation is passed on as null, so a matrix pointer can be null after
    // construction.
    if (matrix) std::memset(matrix, 0, sizeof(MKMtx33));
    return matrix;
}
}  // namespace

DrawComponent::DrawComponent(TransformComponent* entityTransform)
    : BaseComponent(kKind),
      transform(entityTransform),
      rotationMatrix(NewZeroMatrix(__FILE__, __LINE__)),
      translationMatrix(NewZeroMatrix(__FILE__, __LINE__)),
      worldMatrix(NewZeroMatrix(__FILE__, __LINE__)),
      scaleMatrix(NewZeroMatrix(__FILE__, __LINE__)) {}

// Copying is deleted in the header, so no second component can free these same matrices.
DrawComponent::~DrawComponent() {
    TrackedFree(rotationMatrix);
    TrackedFree(translationMatrix);
    TrackedFree(worldMatrix);
    TrackedFree(scaleMatrix);
}
