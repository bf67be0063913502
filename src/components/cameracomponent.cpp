/*
 * Reads the window bounds at construction, so viewSize equals baseViewSize while zoom is 1.
 */
#include "components/cameracomponent.h"

#include "mkgraphics.h"

CameraComponent::CameraComponent() : BaseComponent(kKind) {
    baseViewSize = MKVec2{gMKWinMaxX - gMKWinMinX, gMKWinMaxY - gMKWinMinY};
    viewSize = baseViewSize;
}
