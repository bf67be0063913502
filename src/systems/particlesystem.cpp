#include "systems/particlesystem.h"

ParticleSystem::~ParticleSystem() {}
void ParticleSystem::Initialize() {}
void ParticleSystem::Update(float) {}
void ParticleSystem::OnDeactivate() {}
void ParticleSystem::OnEvent(const Events::EV_PLAYER_COLLISION&) {}
ParticleSpawnerComponent* ParticleSystem::CreateEffect(TransformComponent*, std::uint8_t) { return nullptr; }
void ParticleSystem::ApplyPreset(ParticleSpawnerComponent*, std::uint8_t) {}
void ParticleSystem::ResetTrails() {}
void ParticleSystem::EmitParticle(ParticleSpawnerComponent*) {}
ParticleSpawnerComponent* ParticleSystem::Trail(int) { return nullptr; }
