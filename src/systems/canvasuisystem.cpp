#include "systems/canvasuisystem.h"

#include <cstring>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/eventmanager.h"
#include "mk.h"
#include "platform.h"
#include "systems/collisiongroups.h"
#include "systems/graphicssystem.h"

namespace {

bool HasText(const char* text) { return text && text[0] != '\0'; }

}  // namespace

void CanvasUISystem::Initialize() {
    if (eventManager) {
        eventManager->Subscribe<Events::EV_NEW_UI_ELEMENT>(this, this);
        eventManager->Subscribe<Events::EV_PLAYER_COLLISION>(this, this);
    }
    halfWindowWidth = (gMKWinMaxX - gMKWinMinX) * 0.5f;
    halfWindowHeight = (gMKWinMaxY - gMKWinMinY) * 0.5f;
}

void CanvasUISystem::OnEvent(const Events::EV_NEW_UI_ELEMENT& e) {
    EntityKind kind;
    switch (e.type) {
        case Button: kind = EntityKind::CanvasButton; break;
        case BasicSprite: kind = EntityKind::CanvasBasicSprite; break;
        case TextLabel: kind = EntityKind::CanvasTextLabel; break;
        default: return;  // not an element type: nothing is made
    }
    if (!entityManager || !e.canvas) return;
    BaseEntity* entity = entityManager->NewEntity(kind, e.name);
    if (!entity) return;
    auto* element = entity->GetComponent<CanvasElementComponent>();
    auto* transform = entity->GetComponent<TransformComponent>();

    if (e.type == Button) {
        element->onClick = e.onClick;
        entity->GetComponent<CollisionComponent>()->groups.push_back(CollisionGroup::UIButton);
    }
    MKGfxTexture* idlePicture = nullptr;
    if (e.type != TextLabel) {
        auto* draw = entity->GetComponent<DrawComponent>();
        // Sized by the art's table: a button whose picture did not load (a
        // light stand-in is drawn) or is damaged keeps its size, so it can
        // still be clicked and its text still shows.
        if (graphics) graphics->AttachTextureByKey(draw, e.texture, 1.0f, 1.0f, 1.0f, 1.0f, e.columns, e.rows);
        idlePicture = draw->texture;
        draw->layer = 1;  // drawn last, over the world; later elements cover earlier ones
    }
    if (e.type == BasicSprite && (e.columns > 1 || e.rows > 1)) {
        auto* animation = entity->GetComponent<AnimationComponent>();
        animation->clips.push_back(AnimationClip{e.texture, e.columns, e.rows, 0, e.columns * e.rows, 0, 0.0f, 1.0f});
        animation->currentClip = 0;
        animation->playing = true;
    }
    if (graphics) {
        element->idleTexture = idlePicture ? idlePicture : graphics->GetTexture(e.texture);
        element->hoverTexture = HasText(e.hoverTexture) ? graphics->GetTexture(e.hoverTexture) : nullptr;
        element->clickTexture = HasText(e.clickTexture) ? graphics->GetTexture(e.clickTexture) : nullptr;
    }

    element->screenX = e.position.x * 2.0f * halfWindowWidth;
    element->screenY = e.position.y * 2.0f * halfWindowHeight;
    transform->rotation = 0.0f;

    if (HasText(e.text)) {
        element->SetText(e.text);
        // Text is printed in window pixels from the bottom-left corner.
        const float x = element->screenX - (static_cast<float>(std::strlen(e.text)) + 1.0f) * kTextCharWidth;
        const float y = (gMKWinMaxY - gMKWinMinY) - element->screenY - kTextRaise;
        entity->GetComponent<TextRendererComponent>()->SetText(x, y, e.text, e.textColor.r, e.textColor.g,
                                                               e.textColor.b, e.textColor.a);
    }

    e.canvas->elements.push_back(entity);
}

void CanvasUISystem::Update(float) {
    // A press is over once the left button is up, wherever the mouse is. (If
    // only hovering a button with the button up ended it, the first click on
    // a screen opened without the wipe was swallowed unless the cursor had
    // rested on a button first.) A press still held across a screen change
    // keeps the latch, so it does not also act on the new screen.
    if (!PlatIsKeyHeld(PLAT_VK_LBUTTON)) clickLatch = false;
    if (!componentManager || !entityManager) return;
    float zoom = 1.0f;
    MKVec2 translation{0.0f, 0.0f};
    if (auto* camera = componentManager->Head<CameraComponent>()) {
        zoom = camera->zoom;
        translation = camera->translation;
    }
    const float s = 1.0f / zoom;

    componentManager->ForEachComponentUnchecked<CanvasComponent>([&](CanvasComponent* canvas) {
        if (!canvas->active) {
            for (BaseEntity* element : canvas->elements)
                if (element->active) entityManager->SetEntityActive(element, false);
            return;
        }
        // The tutorial prompts are moved by their own system; only sized here.
        const bool placed = !(canvas->owner && std::strcmp(canvas->owner->name, "Tutorial UI") == 0);
        for (BaseEntity* entity : canvas->elements) {
            auto* element = entity->GetComponent<CanvasElementComponent>();
            if (entity->active == element->hidden) entityManager->SetEntityActive(entity, !element->hidden);
            if (element->hidden) continue;
            auto* transform = entity->GetComponent<TransformComponent>();
            // Elements keep their pixel size and window place at any zoom.
            transform->scaleMultiplier = MKVec2{s, s};
            if (placed) {
                transform->position.x = s * element->screenX - translation.x - s * halfWindowWidth;
                transform->position.y = s * halfWindowHeight - (s * element->screenY + translation.y);
            }
            auto* collision = entity->GetComponent<CollisionComponent>();
            if (!collision) continue;
            auto* draw = entity->GetComponent<DrawComponent>();
            if (element->pressed) {
                if (element->clickTexture) draw->texture = element->clickTexture;
            } else if (collision->hovered) {
                if (element->hoverTexture) draw->texture = element->hoverTexture;
                collision->hovered = false;
            } else {
                draw->texture = element->idleTexture;
            }
        }
    });
}

void CanvasUISystem::OnEvent(const Events::EV_PLAYER_COLLISION& collision) {
    CollisionComponent* mouse = collision.first;
    CollisionComponent* button = collision.second;
    if (!mouse || !button || mouse->groups.empty() || button->groups.empty()) return;
    if (mouse->groups.front() != CollisionGroup::Mouse || button->groups.front() != CollisionGroup::UIButton) return;

    button->hovered = true;
    auto* element = button->owner ? button->owner->GetComponent<CanvasElementComponent>() : nullptr;
    if (!element) return;
    // The button is read live, not from the frame's snapshot.
    if (PlatIsKeyHeld(PLAT_VK_LBUTTON)) {
        element->pressed = true;
        if (element->onClick && !clickLatch) {
            clickLatch = true;
            element->onClick(systemManager);
        }
    } else {
        element->pressed = false;
        clickLatch = false;
    }
}

// ---- screens built from element tables ------------------------------------------

BaseEntity* BuildScreen(EntityManager* entities, EventManager* events, const char* canvasName,
                        const ScreenElement* elements, std::size_t count) {
    if (!entities) return nullptr;
    BaseEntity* canvas = entities->NewEntity(EntityKind::Canvas, canvasName);
    if (!canvas) return nullptr;
    auto* canvasComponent = canvas->GetComponent<CanvasComponent>();
    for (std::size_t i = 0; i < count; ++i) {
        const ScreenElement& row = elements[i];
        const bool button = row.type == Button;
        Events::EV_NEW_UI_ELEMENT element{};
        element.canvas = canvasComponent;
        element.position = row.position;
        element.type = row.type;
        element.name = row.name;
        element.texture = row.texture;
        element.text = row.text;
        element.hoverTexture = row.hoverTexture ? row.hoverTexture : (button ? "UIBack_Hover" : "");
        element.clickTexture = row.clickTexture ? row.clickTexture : (button ? "UIBack_Click" : "");
        element.onClick = row.onClick;
        element.textColor = row.textColor;
        element.columns = row.columns;
        element.rows = row.rows;
        if (events) events->Emit(element);
    }
    return canvas;
}

void ShowScreen(EntityManager* entities, const char* canvasName, bool shown) {
    if (!entities) return;
    if (BaseEntity* canvas = entities->FindEntity(EntityKind::Canvas, canvasName))
        entities->SetEntityActive(canvas, shown);
}

void SetButtonHidden(EntityManager* entities, const char* buttonName, bool hidden) {
    BaseEntity* button = entities ? entities->FindEntity(EntityKind::CanvasButton, buttonName) : nullptr;
    if (auto* element = button ? button->GetComponent<CanvasElementComponent>() : nullptr) element->hidden = hidden;
}

namespace {

// Advance widths of the printable ASCII characters in the text font (Arial,
// and the fonts that share its metrics), in thousandths of the font size.
const unsigned short kAdvance[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  //  !"#$%&'()*+,-./
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0-9 :;<=>?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @A-O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P-Z [\]^_
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `a-o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p-z {|}~
};

// The printed width of `text` in pixels, as near as the font's metrics tell.
float PrintedWidth(const char* text) {
    float thousandths = 0.0f;
    for (const char* c = text; *c; ++c) {
        const int code = static_cast<unsigned char>(*c);
        thousandths += (code >= 32 && code < 127) ? kAdvance[code - 32] : 556.0f;
    }
    return thousandths * CanvasUISystem::kTextSize / 1000.0f;
}

}  // namespace

void SetElementText(BaseEntity* entity, const char* text, const Color4& color) {
    auto* element = entity ? entity->GetComponent<CanvasElementComponent>() : nullptr;
    auto* label = entity ? entity->GetComponent<TextRendererComponent>() : nullptr;
    if (!element || !label || !text) return;
    element->SetText(text);
    const float x = element->screenX - PrintedWidth(text) / 2.0f;
    const float y = (gMKWinMaxY - gMKWinMinY) - element->screenY - CanvasUISystem::kTextRaise;
    label->SetText(x, y, text, color.r, color.g, color.b, color.a);
}
