#pragma once
// Hit points of one bike, on the bike's root object where shots deliver
// "ApplyDamage". It does not know the riders' classes; it talks to them by
// message on its own object:
//   - the player's bike (isPlayer) hands every hit on as "TakeDamage"(damage)
//     and keeps no hit points of its own;
//   - another bike loses HP, shows it on HealthImage, sends
//     "ActivateFighting", and at 0 or below dies: its death effect shows and
//     "OnEnemyDie" is sent ("OnPlayerDie" for the player's bike).
// Once HP is below 0 further hits are ignored; at exactly 0 the next hit
// kills again (a rider revived without new hit points).
#include <vector>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"

namespace engine {
namespace ui {
class Image;
}
namespace weapons {

class DamageManager : public Behaviour {
 public:
  int HP = 100;
  Ref<ui::Image> HealthImage;                  // fill = HP / 100
  bool isPlayer = false;
  std::vector<ResourceRef<AudioClip>> hitSounds;  // one at random per hit, on this object's AudioSource
  Ref<GameObject> deathEffect;                 // shown on death

  DamageManager() { frameCallbacks_ = false; }

  void ApplyDamage(int damage);
  void Die();

  int hitsTaken() const { return hitsTaken_; }

 private:
  void send(const char* method, const Arg& arg = {});
  void playHitSound();
  int hitsTaken_ = 0;
};

}  // namespace weapons
}  // namespace engine
