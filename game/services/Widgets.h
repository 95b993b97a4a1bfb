#pragma once
// The small surface through which the shell and the services reach widgets
// and sound sources: a text's string, a button's interactable state, an
// image's sprite, a toggle, a slider, an audio source's mute, play and pitch.
// Each call acts on the real widget on the object when there is one and
// otherwise keeps the value on the object itself, so the game's rules run
// (and can be tested) on scenes that carry only plain objects. Every call
// ignores a null object.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace game::widgets {

using engine::GameObject;

void setText(GameObject* go, const std::string& text);
std::string text(GameObject* go);

void setInteractable(GameObject* go, bool interactable);
bool interactable(GameObject* go);

// The Image component's own enable flag (the object stays active).
void setImageVisible(GameObject* go, bool visible);
bool imageVisible(GameObject* go);
void setSprite(GameObject* go, const std::string& resourcePath);
std::string sprite(GameObject* go);
// A picture file from outside the resources (downloaded promotions). False
// when the file is missing or does not decode; the image is then left empty.
bool setPictureFile(GameObject* go, const std::string& file);
std::string pictureFile(GameObject* go);

void setToggle(GameObject* go, bool on);
bool toggle(GameObject* go);
void setSlider(GameObject* go, float value);
float slider(GameObject* go);

// Calls fn on every click of the button on the object; returns a listener id.
int addClickListener(GameObject* go, std::function<void()> fn);
// Calls fn with the link name of every tapped link of a rich-text label.
int addLinkListener(GameObject* go, std::function<void(const std::string&)> fn);
void removeLinkListener(GameObject* go, int id);
// Clicks as a finger would (tests and the fallback state).
void click(GameObject* go);
void clickLink(GameObject* go, const std::string& link);

// ---- audio sources ----
void setMuted(GameObject* source, bool muted);
bool muted(GameObject* source);
void play(GameObject* source);
void stop(GameObject* source);
bool isPlaying(GameObject* source);
void setPitch(GameObject* source, float pitch);
float pitch(GameObject* source);
void playOneShot(GameObject* source, const std::string& clip);
// Clips played as one-shots on a source without a real audio source (tests).
std::vector<std::string> oneShots(GameObject* source);

// ---- animation ----
void setAnimatorTrigger(GameObject* go, const std::string& trigger);

}  // namespace game::widgets
