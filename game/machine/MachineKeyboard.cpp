#include "machine/MachineKeyboard.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SteeringWheel.h"
#include "machine/ArmController.h"
#include "machine/CraneOperator.h"
#include "machine/VehicleInputController.h"
#include "missions/GameManager.h"
#include "missions/LevelsUIManager.h"
#include "missions/ObjectiveManager.h"
#include "missions/PlayerManager.h"
#include "missions/PlayerUIConfig.h"
#include "shell/SceneController.h"

namespace game {

namespace {
using engine::Input;

// Holds a crane slider at -1 / +1 while one of its keys is down.
void sliderKeys(CraneOperator* crane, engine::ui::Slider* slider, void (CraneOperator::*pressed)(bool), const char* minus,
                const char* plus) {
  if (!crane || !slider) return;
  bool down = Input::getKey(minus) || Input::getKey(plus);
  if (Input::getKeyDown(minus) || Input::getKeyDown(plus)) (crane->*pressed)(true);
  if (down) slider->setValue(Input::getKey(plus) ? 1.f : -1.f);
  if ((Input::getKeyUp(minus) || Input::getKeyUp(plus)) && !down) (crane->*pressed)(false);
}

// A button of the drive controls by its name under `parent` (the HUD's own
// layout names them).
engine::ui::Button* hudButton(engine::GameObject* parent, const char* name) {
  if (!parent) return nullptr;
  auto* t = parent->transform().find(name);
  return t ? t->gameObject()->getComponent<engine::ui::Button>() : nullptr;
}

void hold(engine::ui::Button* button, bool down) {
  if (button) button->holdFromKey(down && button->isActiveAndEnabled());
}

// A game pad's stick rests a little off its centre.
constexpr float kDeadZone = 0.1f;
}  // namespace

void MachineKeyboard::drive(engine::GameObject* machine) {
  engine::GameObject* tankUI = ui->TankUI.get();
  bool shown = tankUI && tankUI->activeInHierarchy() && machine;
  // Raw for the pedal, which is let go with the key; eased for the wheel,
  // which turns smoothly.
  float v = shown ? Input::getAxisRaw("Vertical") : 0.f;
  float h = shown ? Input::getAxis("Horizontal") : 0.f;
  // "Vertical" is the accelerator: forward gear one way, reverse the other,
  // through the HUD's own pedal and gear buttons so they show what the keys do.
  bool gas = std::abs(v) > kDeadZone;
  if (gas && input) {
    if (v > 0 && !input->isForward) input->MoveForward();
    if (v < 0 && input->isForward) input->MoveReverse();
  }
  hold(hudButton(tankUI, "Accelerator"), gas);
  hold(hudButton(tankUI, "Brake"), shown && Input::getKey("Space"));
  // "Horizontal" steers with whichever control the steering mode shows.
  int mode = SceneController::instance(world()) ? SceneController::instance(world())->CurrentSteeringMode : 0;
  engine::GameObject* buttons = ui->SteeringButtonsUI.get();
  hold(hudButton(buttons, "Left"), mode == 1 && h < -kDeadZone);
  hold(hudButton(buttons, "Right"), mode == 1 && h > kDeadZone);
  if (auto* wheel = input ? input->steeringWheelScript.get() : nullptr) wheel->steerFromKey(mode == 0 ? h : 0.f);
}

void MachineKeyboard::Update() {
  if (Input::getKeyDown("Return")) {
    if (objective && objective->ObjectiveUI && objective->ObjectiveUI->activeSelf()) {
      objective->ok();
    } else if (auto* done = engine::GameObject::find("Canvas/HUD/Done")) {
      done->sendMessage("ChangeTask");
    }
  }
  if (!ui) return;
  // Pause only over the running mission: never on top of another screen.
  if (Input::getKeyDown("P") && !ui->objectiveShown()) ui->PauseKey();
  if (engine::Time::timeScale() == 0) return;
  if (Input::getKeyDown("V")) ui->ChangeCamera();

  auto* gm = GameManager::instance(world());
  engine::GameObject* machine = gm && gm->playerManagerScript ? gm->playerManagerScript->m_player.get() : nullptr;
  drive(machine);
  if (!machine) return;
  auto* config = machine->getComponent<PlayerUIConfig>();
  crane_ = config && config->enabled();
  if (Input::getKeyDown("C") && PlayerManager::hasTrackedDrive(machine)) crane_ ? ui->SwitchToTank() : ui->SwitchToCrane();

  if (input) {
    if (Input::getKeyDown("G")) input->ToggleGear();
  }
  auto* crane = machine->getComponent<CraneOperator>();
  if (!crane || !crane_) return;
  sliderKeys(crane, crane->RotatingBodyUI.get(), &CraneOperator::Body_SliderPressed, "J", "L");
  sliderKeys(crane, crane->RotatingElevateUI.get(), &CraneOperator::Elevate_SliderPressed, "K", "I");
  sliderKeys(crane, crane->RotatingBendUI.get(), &CraneOperator::Bend_SliderPressed, "U", "O");
  if (crane->hasScoop) sliderKeys(crane, crane->RotatingScoopUI.get(), &CraneOperator::Scoop_SliderPressed, "N", "M");
  if (crane->hasDrilling) sliderKeys(crane, crane->RotatingDrillUI.get(), &CraneOperator::Drill_SliderPressed, "N", "M");
  if (crane->hasCutter) sliderKeys(crane, crane->RotatingCutterUI.get(), &CraneOperator::Cutter_SliderPressed, "N", "M");
  if (crane->hasClaw) {
    sliderKeys(crane, crane->RotatingClawUI.get(), &CraneOperator::Claw_SliderPressed, "N", "M");
    sliderKeys(crane, crane->operatingGrappleUI.get(), &CraneOperator::Grapple_SliderPressed, "H", "Y");
  }
  // T is the tool button's key: it switches the tool on only while that
  // button is on screen (the tool touches its target); off at any time.
  if (!Input::getKeyDown("T")) return;
  engine::GameObject* button = crane->hasDrilling ? ui->drillButton.get() : crane->hasCutter ? ui->cuttingButton.get() : nullptr;
  bool shown = button && button->activeInHierarchy();
  auto* arm = machine->getComponentInChildren<ArmController>();
  if (!arm) return;
  bool running = arm->isDrilling || arm->isCutting;
  if (!running && !shown) return;
  toolOn_ = !running;
  if (crane->hasDrilling) toolOn_ ? arm->TurnOnDrill() : arm->TurnOffDrill();
  if (crane->hasCutter) toolOn_ ? arm->TurnOnCutter() : arm->TurnOffCutter();
}

}  // namespace game
