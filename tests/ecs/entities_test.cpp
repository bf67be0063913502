// Entity pools, component lists, lookups, activation and deferred deletion.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/components.h"
#include "ecs/componentmanager.h"
#include "ecs/entitymanager.h"
#include "ecs/trackedalloc.h"

namespace {

// Walks one pool from its head along next and returns the names in list order; an empty pool gives
// an empty vector. At each step prev must equal the entity just visited, so the head must have a
// null prev. EXPECT rather than ASSERT lets the walk go on past a broken link, so the caller still
// gets the names to compare.
std::vector<std::string> PoolNames(const EntityManager& entities, EntityKind kind) {
    std::vector<std::string> names;
    const BaseEntity* previous = nullptr;
    for (const BaseEntity* e = entities.Head(kind); e; e = e->next) {
        EXPECT_EQ(e->prev, previous) << "broken back link at " << e->name;
        names.push_back(e->name);
        previous = e;
    }
    return names;
}

// Owner names of the components in one kind's list, checking the back links.
std::vector<std::string> ListOwners(const ComponentManager& components, ComponentKind kind) {
    std::vector<std::string> owners;
    const BaseComponent* previous = nullptr;
    for (const BaseComponent* c = components.Head(kind); c; c = c->next) {
        EXPECT_EQ(c->prev, previous);
        // A list may hold one kind only; a component linked into the wrong list shows up here even
        // when its owner's name looks right.
        EXPECT_EQ(c->kind, kind);
        // Reads through the owner pointer, so every listed component must still have a living
        // entity. A component left behind by a deletion would make this a read of freed memory.
        owners.push_back(c->owner->name);
        previous = c;
    }
    return owners;
}

using Names = std::vector<std::string>;

// Compares whole vectors, so the order of creation counts as well as the set: Animation comes
// third on a VormHead but last on a Particle. Changing what NewEntity attaches to a kind, or in
// which order, means changing its row here.
TEST(EntityKinds, EachKindGetsItsComponentsInOrder) {
    using CK = ComponentKind;
    struct Row {
        EntityKind kind;
        std::vector<ComponentKind> expected;
    };
    const Row rows[] = {
        {EntityKind::Base, {}},
        {EntityKind::VormHead,
         {CK::Transform, CK::Draw, CK::Animation, CK::Physics, CK::VormHead, CK::Invulnerable, CK::Collision,
          CK::PowerUp, CK::Bloom, CK::Tint}},
        {EntityKind::VormBody,
         {CK::Transform, CK::Draw, CK::Physics, CK::Invulnerable, CK::Collision, CK::Follow, CK::Bloom, CK::Tint}},
        {EntityKind::VormTail,
         {CK::Transform, CK::Draw, CK::Physics, CK::Invulnerable, CK::Collision, CK::Follow, CK::Bloom}},
        {EntityKind::Moon, {CK::Transform, CK::Draw, CK::Physics, CK::Invulnerable, CK::Collision}},
        {EntityKind::StaticObject, {CK::Transform, CK::Draw, CK::Collision}},
        {EntityKind::Background, {CK::Transform, CK::Draw}},
        {EntityKind::Camera, {CK::Transform, CK::Camera}},
        {EntityKind::Projectile, {CK::Transform, CK::Draw, CK::Physics, CK::Collision}},
        {EntityKind::ParticleSpawner, {CK::ParticleSpawner}},
        {EntityKind::Particle, {CK::Transform, CK::Draw, CK::Physics, CK::Particle, CK::Animation}},
        {EntityKind::Canvas, {CK::Transform, CK::Canvas}},
        {EntityKind::CanvasButton, {CK::Transform, CK::Draw, CK::Collision, CK::CanvasElement, CK::TextRenderer}},
        {EntityKind::CanvasBasicSprite, {CK::Transform, CK::Draw, CK::CanvasElement, CK::TextRenderer, CK::Animation}},
        {EntityKind::CanvasTextLabel, {CK::Transform, CK::CanvasElement, CK::TextRenderer}},
        {EntityKind::Mouse, {CK::Transform, CK::Draw, CK::Collision}},
        {EntityKind::PowerUpHolder,
         {CK::Transform, CK::Draw, CK::Physics, CK::Collision, CK::Invulnerable, CK::Bloom, CK::PowerUpHolder}},
        {EntityKind::ScreenOverlay, {CK::Transform, CK::Draw}},
    };
    // One manager serves all rows, so the entities pile up and share the name "x"; names need not
    // be unique.
    EntityManager entities;
    for (const Row& row : rows) {
        BaseEntity* e = entities.NewEntity(row.kind, "x");
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(static_cast<int>(row.kind));
        EXPECT_EQ(e->kind, row.kind);
        std::vector<ComponentKind> got;
        for (BaseComponent* c : e->components) {
            got.push_back(c->kind);
            EXPECT_EQ(c->owner, e);
            EXPECT_TRUE(c->active);
        }
        EXPECT_EQ(got, row.expected);
    }
    // The table has 18 rows and the value 18 must not be a kind: NewEntity answers an unknown kind
    // with null. A new kind that takes this value needs a row above and a higher number here.
    EXPECT_EQ(entities.NewEntity(static_cast<EntityKind>(18), "x"), nullptr);
}

// Components hold direct pointers to their siblings, so the check is for the very same object and
// not for equal contents. Transform comes before Draw, and Draw before Collision, in the
// VormHead's list.
TEST(EntityKinds, ComponentsAreWiredToTheEntitysTransformAndDraw) {
    EntityManager entities;
    BaseEntity* head = entities.NewEntity(EntityKind::VormHead, "Head");
    auto* transform = head->GetComponent<TransformComponent>();
    auto* draw = head->GetComponent<DrawComponent>();
    auto* collision = head->GetComponent<CollisionComponent>();
    ASSERT_TRUE(transform && draw && collision);
    EXPECT_EQ(draw->transform, transform);
    EXPECT_EQ(collision->draw, draw);
    EXPECT_EQ(head->GetComponent<PhysicsComponent>()->transform, transform);
    // A new power-up component starts at 6, the None kind, so a head has no power-up until one is
    // set.
    EXPECT_EQ(head->GetComponent<PowerUpComponent>()->powerUpKind, 6);
    // Asking for a type the entity doesn't have gives null, which callers can use as a test for
    // its presence.
    EXPECT_EQ(head->GetComponent<CanvasComponent>(), nullptr);
    // The four matrices exist as soon as the entity does, and start filled with zeros, not as
    // identity matrices.
    for (MKMtx33* m : {draw->rotationMatrix, draw->translationMatrix, draw->worldMatrix, draw->scaleMatrix}) {
        ASSERT_NE(m, nullptr);
        for (auto& row : m->m)
            for (float v : row) EXPECT_EQ(v, 0.0f);
    }

    // A label has no Draw component, so its text renderer has to reach the transform directly.
    BaseEntity* label = entities.NewEntity(EntityKind::CanvasTextLabel, "Label");
    EXPECT_EQ(label->GetComponent<TextRendererComponent>()->transform, label->GetComponent<TransformComponent>());
}

// Pools and component lists after deleting the head, a middle entity, the
// last one, or the only one.
TEST(EntityPools, DeletionKeepsCreationOrderAndLinks) {
    // deleteIndex counts within created; the camera added later is not part of that numbering.
    struct Row {
        const char* name;
        std::vector<const char*> created;
        int deleteIndex;
        Names expected;
    };
    const Row rows[] = {
        {"head", {"a", "b", "c"}, 0, {"b", "c"}},
        {"middle", {"a", "b", "c"}, 1, {"a", "c"}},
        {"tail", {"a", "b", "c"}, 2, {"a", "b"}},
        {"only", {"a"}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh manager for each row keeps the survivors of one case out of the next case's
        // lists.
        EntityManager entities;
        std::vector<BaseEntity*> made;
        for (const char* n : row.created) made.push_back(entities.NewEntity(EntityKind::Background, n));
        // Another kind in between must not disturb the Background pool or lists.
        entities.NewEntity(EntityKind::Camera, "cam");

        // The pointer in made dangles from here on, so the checks below go by name.
        entities.DeleteEntity(made[row.deleteIndex]);

        EXPECT_EQ(PoolNames(entities, EntityKind::Background), row.expected);
        EXPECT_EQ(ListOwners(*entities.componentManager, ComponentKind::Draw), row.expected);
        // A Camera has a Transform but no Draw. Deleting "a" from a, b, c therefore leaves b, c in
        // the Draw list but b, c, cam in the Transform list.
        Names transforms = row.expected;
        transforms.push_back("cam");
        EXPECT_EQ(ListOwners(*entities.componentManager, ComponentKind::Transform), transforms);
        if (row.expected.empty()) {
            EXPECT_EQ(entities.Head(EntityKind::Background), nullptr);
        }

        // New entities still go to the end.
        entities.NewEntity(EntityKind::Background, "z");
        // Appending shows that the end of the list was kept up to date: after "c" is deleted, "z"
        // must hang on "b", and after the only entity is deleted, "z" must become the new head.
        Names withZ = row.expected;
        withZ.push_back("z");
        EXPECT_EQ(PoolNames(entities, EntityKind::Background), withZ);
        EXPECT_EQ(ListOwners(*entities.componentManager, ComponentKind::Draw), withZ);
    }
}

// Lookup is by kind and exact name, and the earliest created match wins. Names may repeat within a
// kind, so a caller that needs a particular namesake has to keep its pointer.
TEST(EntityNames, LookupAndStorage) {
    EntityManager entities;
    // 99 is the longest name kept whole; 150 is well past it and shows the cut.
    const std::string name99(99, 'n');
    const std::string name150(150, 'm');
    BaseEntity* first = entities.NewEntity(EntityKind::Canvas, "Menu");
    BaseEntity* second = entities.NewEntity(EntityKind::Canvas, "Menu");
    BaseEntity* long99 = entities.NewEntity(EntityKind::Canvas, name99.c_str());
    BaseEntity* long150 = entities.NewEntity(EntityKind::Canvas, name150.c_str());
    // A null name is accepted and stored as an empty string, so name can be read without a null
    // check.
    BaseEntity* unnamed = entities.NewEntity(EntityKind::Canvas, nullptr);

    EXPECT_EQ(entities.FindEntity(EntityKind::Canvas, "Menu"), first);
    EXPECT_NE(second, first);
    EXPECT_EQ(entities.FindEntity(EntityKind::Canvas, name99.c_str()), long99);
    EXPECT_EQ(std::string(long99->name), name99);
    // Longer names are cut to 99 characters.
    EXPECT_EQ(std::string(long150->name), name150.substr(0, 99));
    EXPECT_EQ(std::string(unnamed->name), "");
    // Case matters, and the next check shows that a match in another kind's pool doesn't count.
    EXPECT_EQ(entities.FindEntity(EntityKind::Canvas, "menu"), nullptr);
    EXPECT_EQ(entities.FindEntity(EntityKind::CanvasButton, "Menu"), nullptr);

    // Deleting the first of two namesakes makes the second one the match.
    entities.DeleteEntity(first);
    EXPECT_EQ(entities.FindEntity(EntityKind::Canvas, "Menu"), second);
}

// Each Projectile has one Physics component, so a visit could report three names. The two checked
// forms, by type and by kind, need both the component and its owner to be active; the unchecked
// form ignores both flags.
TEST(ComponentVisits, SkipInactiveComponentsAndOwnersUnlessUnchecked) {
    EntityManager entities;
    BaseEntity* shown = entities.NewEntity(EntityKind::Projectile, "shown");
    BaseEntity* hiddenOwner = entities.NewEntity(EntityKind::Projectile, "hiddenOwner");
    BaseEntity* culled = entities.NewEntity(EntityKind::Projectile, "culled");
    hiddenOwner->active = false;  // its components keep active == true
    culled->GetComponent<PhysicsComponent>()->active = false;

    ComponentManager& components = *entities.componentManager;
    Names checked, byKind, unchecked;
    components.ForEachComponent<PhysicsComponent>([&](PhysicsComponent* p) { checked.push_back(p->owner->name); });
    components.ForEachComponent(ComponentKind::Physics, [&](BaseComponent* c) { byKind.push_back(c->owner->name); });
    components.ForEachComponentUnchecked<PhysicsComponent>(
        [&](PhysicsComponent* p) { unchecked.push_back(p->owner->name); });
    EXPECT_EQ(checked, Names{"shown"});
    EXPECT_EQ(byKind, Names{"shown"});
    EXPECT_EQ(unchecked, (Names{"shown", "hiddenOwner", "culled"}));
    (void)shown;
}

// The new particle's component joins the end of the list being walked. The visit has to read next
// after the callback returns: read before it, next would still be null at p0 and p1 would be
// missed.
TEST(ComponentVisits, ReachEntitiesCreatedDuringTheVisit) {
    EntityManager entities;
    entities.NewEntity(EntityKind::Particle, "p0");
    Names seen;
    entities.componentManager->ForEachComponent<ParticleComponent>([&](ParticleComponent* p) {
        seen.push_back(p->owner->name);
        // Without this condition each visited particle would add another and the visit would never
        // end.
        if (seen.size() == 1) entities.NewEntity(EntityKind::Particle, "p1");
    });
    EXPECT_EQ(seen, (Names{"p0", "p1"}));
}

// SetEntityActive overwrites the flag of every component and remembers nothing of its earlier
// value. Code that switches off single components, as culling does, must do so again after the
// entity is reactivated.
TEST(EntityActivation, ReactivatingRestoresComponentsSwitchedOffOneByOne) {
    EntityManager entities;
    BaseEntity* button = entities.NewEntity(EntityKind::CanvasButton, "PlayButton");
    button->GetComponent<DrawComponent>()->active = false;  // culled by the camera
    button->GetComponent<CollisionComponent>()->active = false;

    entities.SetEntityActive(button, false);
    EXPECT_FALSE(button->active);
    for (BaseComponent* c : button->components) EXPECT_FALSE(c->active);

    entities.SetEntityActive(button, true);
    EXPECT_TRUE(button->active);
    for (BaseComponent* c : button->components) EXPECT_TRUE(c->active) << static_cast<int>(c->kind);
    entities.SetEntityActive(nullptr, true);  // harmless
}

TEST(EntityDeletion, MarkedEntitiesStayFindableUntilTheDeletionPass) {
    EntityManager entities;
    BaseEntity* doomed = entities.NewEntity(EntityKind::VormBody, "Body");
    BaseEntity* keeper = entities.NewEntity(EntityKind::VormBody, "Body2");
    // Marking switches the entity and its components off at once but leaves it in its pool, so
    // pointers held by others stay valid until the flush.
    entities.MarkForDeletion(doomed);

    EXPECT_FALSE(doomed->active);
    for (BaseComponent* c : doomed->components) EXPECT_FALSE(c->active);
    EXPECT_EQ(entities.FindEntity(EntityKind::VormBody, "Body"), doomed);

    // The flush frees the entity, so doomed must not be read after this line; the checks look it
    // up by name.
    entities.FlushDeletionQueue();
    EXPECT_EQ(entities.FindEntity(EntityKind::VormBody, "Body"), nullptr);
    EXPECT_EQ(PoolNames(entities, EntityKind::VormBody), Names{"Body2"});
    EXPECT_TRUE(entities.deletionQueue.empty());
    EXPECT_TRUE(keeper->active);
}

// Marked twice, or marked and then destroyed directly: each entity is
// destroyed exactly once (the sanitizer build catches a second destruction).
TEST(EntityDeletion, EachQueuedEntityIsDestroyedOnce) {
    // Taken before the manager exists, and compared after the inner scope has destroyed it, so the
    // manager's own leftovers count too.
    const std::size_t before = TrackedBlockCount();
    {
        EntityManager entities;
        BaseEntity* twice = entities.NewEntity(EntityKind::Moon, "Moon");
        BaseEntity* direct = entities.NewEntity(EntityKind::Moon, "Moon2");
        BaseEntity* other = entities.NewEntity(EntityKind::Moon, "Moon3");
        entities.MarkForDeletion(twice);
        entities.MarkForDeletion(direct);
        entities.MarkForDeletion(twice);
        entities.MarkForDeletion(other);
        // The queue doesn't filter repeats: twice, direct, twice, other makes four entries.
        ASSERT_EQ(entities.deletionQueue.size(), 4u);

        // Direct deletion also takes the entity out of the queue, from four entries to three.
        // Otherwise the flush would meet a pointer to freed memory.
        entities.DeleteEntity(direct);
        EXPECT_EQ(entities.deletionQueue, (std::vector<BaseEntity*>{twice, twice, other}));
        entities.FlushDeletionQueue();
        EXPECT_EQ(entities.Head(EntityKind::Moon), nullptr);
        EXPECT_EQ(entities.componentManager->Head(ComponentKind::Physics), nullptr);

        // Left in the queue at shutdown: destroyed once, through its pool.
        entities.MarkForDeletion(entities.NewEntity(EntityKind::Moon, "late"));
    }
    EXPECT_EQ(TrackedBlockCount(), before);
}

TEST(EntityDeletion, ManagerDestructionReleasesEveryTrackedBlock) {
    const std::size_t before = TrackedBlockCount();
    {
        EntityManager entities;
        for (int kind = 0; kind < kEntityKindCount; ++kind)
            for (int i = 0; i < 3; ++i) entities.NewEntity(static_cast<EntityKind>(kind), "e");
        // Shows that the counter does move; without it the final equality would also hold if
        // nothing were tracked.
        EXPECT_GT(TrackedBlockCount(), before);
    }
    EXPECT_EQ(TrackedBlockCount(), before);
}

// SetText copies the characters, so callers may pass a temporary buffer. The array is changed
// after the call to show that the stored text doesn't follow it.
TEST(TextRenderer, SetTextKeepsItsOwnCopy) {
    EntityManager entities;
    auto* text = entities.NewEntity(EntityKind::CanvasTextLabel, "Label")->GetComponent<TextRendererComponent>();
    char caller[] = "Player 1";
    text->SetText(10.0f, 20.0f, caller, 1.0f, 0.5f, 0.25f, 1.0f);
    caller[0] = 'X';
    EXPECT_STREQ(text->text, "Player 1");
    EXPECT_NE(text->text, caller);
    EXPECT_EQ(text->textPosition.x, 10.0f);
    EXPECT_EQ(text->textPosition.y, 20.0f);
    // Red, green and blue get different values, so a swapped channel would be noticed here.
    EXPECT_EQ(text->color.g, 0.5f);

    // Replacing releases the previous copy; passing its own text is safe.
    const std::size_t blocks = TrackedBlockCount();
    text->SetText(0.0f, 0.0f, "Winner", 1, 1, 1, 1);
    // One copy was alive when the count was taken and one is alive now: "Player 1" gave way to
    // "Winner", leaving the total the same.
    EXPECT_EQ(TrackedBlockCount(), blocks);
    // The argument points into the very copy being replaced, so the new copy must be made before
    // the old one is released.
    text->SetText(0.0f, 0.0f, text->text, 1, 1, 1, 1);
    EXPECT_STREQ(text->text, "Winner");
    EXPECT_EQ(TrackedBlockCount(), blocks);
}

TEST(PowerUp, SetPowerUpKindTable) {
    struct Row {
        int kind;
        float timeLeft;
        float amount;
    };
    // Speed, Star, Health; the bytes between the kinds and None (6) are no
    // kind and, like None, have no effect.
    const Row rows[] = {{0, 6.0f, 1.2f}, {1, 5.0f, 5.0f}, {2, 0.0f, 5.0f}, {3, 0.0f, 0.0f},
                        {4, 0.0f, 0.0f}, {5, 0.0f, 0.0f}, {6, 0.0f, 0.0f}};
    for (const Row& row : rows) {
        PowerUpComponent power;
        // Both fields start at 99, a value no row expects, so a 0 in the table proves that the
        // kind wrote it. Kind 2, for instance, must set timeLeft to 0 and amount to 5.
        power.timeLeft = 99.0f;
        power.amount = 99.0f;
        power.SetPowerUpKind(static_cast<std::uint8_t>(row.kind));
        EXPECT_EQ(power.powerUpKind, row.kind);
        EXPECT_FLOAT_EQ(power.timeLeft, row.timeLeft) << "kind " << row.kind;
        EXPECT_FLOAT_EQ(power.amount, row.amount) << "kind " << row.kind;
    }
    // Kinds above 6 change only the kind.
    PowerUpComponent power;
    // Kind 0 first loads 6.0 and 1.2, which gives the call with 9 something recognisable to leave
    // alone. Kinds 3 to 6 would have cleared both to 0.
    power.SetPowerUpKind(0);
    power.SetPowerUpKind(9);
    EXPECT_EQ(power.powerUpKind, 9);
    EXPECT_FLOAT_EQ(power.timeLeft, 6.0f);
    EXPECT_FLOAT_EQ(power.amount, 1.2f);
}

}  // namespace
