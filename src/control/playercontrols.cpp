#include "control/playercontrols.h"

#include "components/components.h"
#include "control/computerplayer.h"
#include "control/padcontrols.h"
#include "ecs/componentmanager.h"
#include "mk.h"
#include "platform.h"
#include "systems/collisiongroups.h"

namespace {

constexpr std::uint32_t kStartSeed = 20240611u;
constexpr float kBuildingSight = 750.0f;  // buildings farther than this from the head are not looked at
// Battle passes further apart than this belong to different rounds.
constexpr std::uint64_t kRoundGapMs = 1000u;

// What a computer side keeps from pass to pass of a match.
struct Brain {
    // The round the memory belongs to: its head, the lives on both sides and
    // when (on the platform's counter) the last pass was.
    const BaseEntity* head = nullptr;
    int lives[2] = {-1, -1};
    std::uint64_t lastPass = 0;
    ComputerMemory memory;
};

struct Side {
    Controller controller = Controller::Player;
    ComputerLevel level = ComputerLevel::Normal;
    Brain brain;
    ComputerChoice choice;  // this pass's decision
    ControlInputs network;  // a Network side's inputs for this pass
};

Side sides[2];

bool ValidPlayer(int player) { return player == 0 || player == 1; }

// The head of `player` that is in play (a rebuilt Vorm's old head waits
// inactive for the deletion pass), or null.
const VormHeadComponent* HeadOf(const ComponentManager& components, int player) {
    const VormHeadComponent* found = nullptr;
    components.ForEachComponent<VormHeadComponent>([&](VormHeadComponent* head) {
        if (!found && head->player == player) found = head;
    });
    return found;
}

SeenVorm See(const VormHeadComponent& vorm) {
    SeenVorm seen;
    BaseEntity* owner = vorm.owner;
    if (auto* t = owner->GetComponent<TransformComponent>()) {
        seen.head = t->position;
        seen.heading = t->rotation;
    }
    if (auto* p = owner->GetComponent<PhysicsComponent>()) {
        seen.speed = p->speed;
        seen.velocity = p->velocity;
    }
    if (auto* shield = owner->GetComponent<InvulnerableComponent>()) seen.blinking = shield->timeLeft > 0.0f;
    if (auto* power = owner->GetComponent<PowerUpComponent>()) {
        seen.star = power->powerUpKind == PowerUpKind::Star && power->timeLeft > 0.0f;
        seen.speedPickup = power->powerUpKind == PowerUpKind::Speed && power->timeLeft > 0.0f;
    }
    seen.lives = vorm.lives;
    seen.type = vorm.vormType;
    seen.skillReady = vorm.skillTimer >= vorm.skillCooldown;
    const std::size_t n = vorm.body.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto* t = vorm.body[i]->GetComponent<TransformComponent>();
        if (!t) continue;
        if (i + 1 < n)
            seen.segments.push_back(t->position);
        else
            seen.tail = t->position;
    }
    return seen;
}

Sight Look(const ComponentManager& components, const VormHeadComponent& me, const VormHeadComponent& other) {
    Sight sight;
    sight.me = See(me);
    sight.other = See(other);
    if (auto* camera = components.Head<CameraComponent>()) {
        sight.viewCentre = MKVec2{-camera->translation.x, -camera->translation.y};
        sight.viewHalf = MKVec2{camera->viewSize.x * 0.5f, camera->viewSize.y * 0.5f};
    }
    components.ForEachComponent<PowerUpHolderComponent>([&](PowerUpHolderComponent* holder) {
        if (auto* t = holder->owner->GetComponent<TransformComponent>())
            sight.pickups.push_back(SeenPickup{t->position, holder->powerUpKind});
    });
    // Standing buildings near the head (a fallen one shows rubble and no
    // longer collides).
    const MKVec2 at = sight.me.head;
    components.ForEachComponent<CollisionComponent>([&](CollisionComponent* collision) {
        if (!collision->enabled || collision->groups.empty() || collision->groups[0] != CollisionGroup::Building)
            return;
        auto* t = collision->owner->GetComponent<TransformComponent>();
        if (!t) return;
        const float dx = t->position.x - at.x, dy = t->position.y - at.y;
        if (dx * dx + dy * dy < kBuildingSight * kBuildingSight) sight.buildings.push_back(t->position);
    });
    return sight;
}

}  // namespace

bool LookAsPlayer(const ComponentManager& components, int player, Sight* sight) {
    const VormHeadComponent* me = ValidPlayer(player) ? HeadOf(components, player) : nullptr;
    const VormHeadComponent* other = ValidPlayer(player) ? HeadOf(components, 1 - player) : nullptr;
    if (!me || !other || !sight) return false;
    *sight = Look(components, *me, *other);
    return true;
}

namespace {

// A player side: the keyboard, as the Vorm rules have always read it.
ControlInputs ReadPlayerSide(const VormHeadComponent& head) {
    ControlInputs in;
    in.turnLeft = PlatIsKeyHeld(head.keyLeft);
    in.turnRight = PlatIsKeyHeld(head.keyRight);
    in.skill = MKInputCheckTriggered(static_cast<unsigned>(head.keySkill)) != 0;
    // Other devices of this player are OR-ed in here.
    const ControlInputs pad = ReadPad(head.player);
    in.turnLeft = in.turnLeft || pad.turnLeft;
    in.turnRight = in.turnRight || pad.turnRight;
    in.skill = in.skill || pad.skill;
    return in;
}

}  // namespace

void ResetControls() {
    for (Side& side : sides) side = Side{};
    SeedComputers(kStartSeed);
}

void SetController(int player, Controller controller) {
    if (ValidPlayer(player)) sides[player].controller = controller;
}

Controller GetController(int player) { return ValidPlayer(player) ? sides[player].controller : Controller::Player; }

bool IsComputer(int player) {
    switch (GetController(player)) {
        case Controller::Player: return false;
        case Controller::Computer: return true;
        case Controller::Network: return false;
    }
    return false;
}

const char* ControllerName(Controller controller) {
    const int row = static_cast<int>(controller);
    return kControllers[row < kControllerCount ? row : 0].name;
}

void SetComputerLevel(int player, ComputerLevel level) {
    if (ValidPlayer(player)) sides[player].level = level;
}

ComputerLevel GetComputerLevel(int player) { return ValidPlayer(player) ? sides[player].level : ComputerLevel::Normal; }

const char* ComputerLevelName(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::Easy: return "Easy";
        case ComputerLevel::Normal: return "Normal";
        case ComputerLevel::Hard: return "Hard";
    }
    return "Normal";
}

std::string ControllerLabel(int player) {
    if (!IsComputer(player)) return ControllerName(Controller::Player);
    return std::string(ControllerName(Controller::Computer)) + ": " + ComputerLevelName(GetComputerLevel(player));
}

void SeedComputers(std::uint32_t seed) {
    for (int p = 0; p < 2; ++p) {
        sides[p].brain = Brain{};
        sides[p].choice = ComputerChoice{};
        SeedComputerMemory(sides[p].brain.memory, seed * 2654435761u + static_cast<std::uint32_t>(p) + 1u);
    }
}

namespace {

// The computer's decision for side `p` this pass, kept as the side's choice.
// A pass without both Vorms (one being rebuilt) changes nothing in the hand:
// the turn keys it holds stay down, the skill is not pressed again.
void Decide(const ComponentManager& components, int p, float dt) {
    const VormHeadComponent* heads[2] = {HeadOf(components, 0), HeadOf(components, 1)};
    Side& side = sides[p];
    Brain& brain = side.brain;
    side.choice.skill = false;
    if (!heads[p] || !heads[1 - p]) return;
    // A new round (or new Vorms): forget the old one, keep drawing from the
    // same generator. Every new round follows a lost life, and a restart
    // follows a pause of the battle (a countdown at least); the head alone
    // does not tell, as a new one may be made where an old one was.
    const std::uint64_t now = PlatGetCounter();
    const std::uint64_t gap = PlatGetCounterFrequency() * kRoundGapMs / 1000u;
    const bool newRound = brain.head != heads[p]->owner || brain.lives[p] != heads[p]->lives ||
                          brain.lives[1 - p] != heads[1 - p]->lives || now - brain.lastPass > gap;
    brain.head = heads[p]->owner;
    brain.lives[0] = heads[0]->lives;
    brain.lives[1] = heads[1]->lives;
    brain.lastPass = now;
    if (newRound) {
        // The hand on the keys stays as it is: a key it holds now was
        // pressed a moment ago on the old clock.
        const std::uint32_t random = brain.memory.random;
        Hands hands = brain.memory.hands;
        for (HandKey* key : {&hands.left, &hands.right, &hands.skill}) key->since -= brain.memory.clock;
        hands.lastTurnPress -= brain.memory.clock;
        brain.memory = ComputerMemory{};
        brain.memory.random = random;
        brain.memory.hands = hands;
    }
    side.choice = DecideComputer(Look(components, *heads[p], *heads[1 - p]), brain.memory, dt, StyleOf(side.level));
}

ControlInputs InputsOf(const ComputerChoice& choice) {
    ControlInputs in;
    in.turnLeft = choice.turnLeft;
    in.turnRight = choice.turnRight;
    in.skill = choice.skill;
    return in;
}

}  // namespace

void BeginControlPass(const ComponentManager& components, float dt) {
    for (int p = 0; p < 2; ++p) {
        if (IsComputer(p))
            Decide(components, p, dt);
        else
            sides[p].choice = ComputerChoice{};
    }
}

void SetNetworkInput(int player, const ControlInputs& inputs) {
    if (ValidPlayer(player)) sides[player].network = inputs;
}

ControlInputs DecideComputerSide(const ComponentManager& components, int player, float dt) {
    if (!ValidPlayer(player)) return ControlInputs{};
    Decide(components, player, dt);
    return InputsOf(sides[player].choice);
}

ControlInputs ReadControls(const VormHeadComponent& head) {
    const int player = head.player;
    if (GetController(player) == Controller::Network) return sides[player].network;
    if (!IsComputer(player)) return ReadPlayerSide(head);
    return InputsOf(sides[player].choice);
}
