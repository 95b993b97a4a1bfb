// Hit points of a bike and the messages it sends its rider.
#include "engine/weapons/DamageManager.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphic.h"

namespace engine::weapons {

void DamageManager::ApplyDamage(int damage) {
  ++hitsTaken_;
  playHitSound();
  if (isPlayer) {
    send("TakeDamage", Arg(damage));
    return;
  }
  if (HP < 0) return;
  HP -= damage;
  if (ui::Image* bar = HealthImage.get()) bar->setFillAmount(static_cast<float>(HP) / 100.f);
  send("ActivateFighting");
  if (HP <= 0) Die();
}

void DamageManager::Die() {
  if (GameObject* fx = deathEffect.get()) fx->setActive(true);
  send(isPlayer ? "OnPlayerDie" : "OnEnemyDie");
}

void DamageManager::send(const char* method, const Arg& arg) {
  // The rider sits beside this component, or on the bike's root.
  if (gameObject()->sendMessage(method, arg) > 0) return;
  GameObject* root = transform().root()->gameObject();
  if (root != gameObject()) root->sendMessage(method, arg);
}

void DamageManager::playHitSound() {
  int i = Random::index(hitSounds.size());
  if (i < 0) return;
  auto* source = getComponent<AudioSource>();
  if (!source || !source->isActiveAndEnabled()) return;
  if (auto clip = hitSounds[i].get()) source->playOneShot(clip);
}

}  // namespace engine::weapons
