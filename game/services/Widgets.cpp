/*
 * Gives the game one set of calls for widgets and sound sources, whether or not the object carries
 * the real component. A call first looks for that component, if its module is compiled in, and
 * otherwise falls back to a WidgetState kept on the object. Setters and getters take the same
 * branch, so a value written through one is read back through the other as long as the object's
 * components stay the same. The picture path and animator triggers depart from this pattern.
 */
#include "services/Widgets.h"

#include <map>

#include "engine/Event.h"
#include "engine/Log.h"

#ifdef EXCAVATOR_HAS_UI
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#endif
#ifdef EXCAVATOR_HAS_AUDIO
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#endif

namespace game::widgets {

namespace {

// What a plain object remembers in place of a widget or a sound source.
struct WidgetState : engine::Component {
  std::string text;
  // The defaults here are what a getter reports on a plain object nobody has set yet:
  // interactable, visible, not muted, pitch 1.
  bool interactable = true;
  bool imageVisible = true;
  std::string sprite;
  std::string picture;
  bool toggle = false;
  float slider = 0.f;
  bool muted = false;
  // Nothing here ends playback by itself: the flag stays true from play() until stop().
  bool playing = false;
  float pitch = 1.f;
  std::vector<std::string> oneShots;
  engine::SceneEvent onClick;
  engine::SceneEvent onLink;
};

// Attaches the component on first use, so even a getter can add a WidgetState to a plain object.
// Callers check for null first, because go is dereferenced at once.
WidgetState* state(GameObject* go) {
  if (auto* s = go->getComponent<WidgetState>()) return s;
  return go->addComponent<WidgetState>();
}

}  // namespace

void setText(GameObject* go, const std::string& t) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  // Returning here leaves the fallback text untouched. Adding a Text component later therefore
  // hides a string stored earlier in WidgetState.
  if (auto* w = go->getComponent<engine::ui::Text>()) {
    w->setText(t);
    return;
  }
#endif
  state(go)->text = t;
}

std::string text(GameObject* go) {
  if (!go) return {};
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Text>()) return w->getText();
#endif
  return state(go)->text;
}

void setInteractable(GameObject* go, bool v) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  // Looks for any Selectable, while the click functions below look for a Button.
  if (auto* w = go->getComponent<engine::ui::Selectable>()) {
    w->setInteractable(v);
    return;
  }
#endif
  state(go)->interactable = v;
}

bool interactable(GameObject* go) {
  // A null object reads as not interactable, although an untouched plain object reads as
  // interactable.
  if (!go) return false;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Selectable>()) return w->interactable;
#endif
  return state(go)->interactable;
}

void setImageVisible(GameObject* go, bool v) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Image>()) {
    w->setEnabled(v);
    return;
  }
#endif
  state(go)->imageVisible = v;
}

bool imageVisible(GameObject* go) {
  if (!go) return false;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Image>()) return w->enabled();
#endif
  return state(go)->imageVisible;
}

void setSprite(GameObject* go, const std::string& path) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Image>()) {
    w->setSprite(path);
    return;
  }
#endif
  state(go)->sprite = path;
}

std::string sprite(GameObject* go) {
  if (!go) return {};
#ifdef EXCAVATOR_HAS_UI
  // Reads the path held by the image's sprite, not a copy remembered by setSprite.
  if (auto* w = go->getComponent<engine::ui::Image>()) return w->sprite.path;
#endif
  return state(go)->sprite;
}

bool setPictureFile(GameObject* go, const std::string& file) {
  if (!go) return false;
  // Stored before decoding and even when a real Image exists, since pictureFile reads only this
  // field. It therefore names the last file asked for, including one that failed to load.
  state(go)->picture = file;
  bool decoded = false;
#ifdef EXCAVATOR_HAS_UI
  engine::Image img = engine::Image::load(file);
  // An empty image is the sign that loading failed. The result is worked out even without an Image
  // component, so the caller learns whether the file is usable.
  decoded = !img.empty();
  if (auto* w = go->getComponent<engine::ui::Image>()) {
    if (decoded) {
      // The pixels are moved into the texture, so img must not be used after this line.
      auto tex = std::make_shared<engine::Texture>(std::move(img));
      tex->filter = engine::TextureFilter::Bilinear;
      tex->wrap = engine::TextureWrap::Clamp;
      w->setSprite(engine::Sprite::fromTexture(tex));
    } else {
      // Clears the previous sprite, so a failed load does not leave an older picture on show. The
      // typed empty pointer selects the sprite overload rather than the one taking a path.
      w->setSprite(std::shared_ptr<engine::Sprite>());
    }
  }
#else
  std::error_code ec;
  // Without the UI module nothing is decoded: true means only that a regular file exists. The
  // error_code overload reports a file system error as false instead of throwing.
  decoded = std::filesystem::is_regular_file(file, ec);
#endif
  return decoded;
}

std::string pictureFile(GameObject* go) { return go ? state(go)->picture : std::string(); }

void setToggle(GameObject* go, bool on) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Toggle>()) {
    w->setIsOnWithoutNotify(on);
    return;
  }
#endif
  // The fallback only stores the flag and invokes no event.
  state(go)->toggle = on;
}

bool toggle(GameObject* go) {
  if (!go) return false;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Toggle>()) return w->isOn;
#endif
  return state(go)->toggle;
}

void setSlider(GameObject* go, float v) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Slider>()) {
    w->setValueWithoutNotify(v);
    return;
  }
#endif
  state(go)->slider = v;
}

float slider(GameObject* go) {
  // Null gives 0, the same as a slider never set on a plain object.
  if (!go) return 0.f;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Slider>()) return w->value();
#endif
  return state(go)->slider;
}

int addClickListener(GameObject* go, std::function<void()> fn) {
  if (!go) return 0;
#ifdef EXCAVATOR_HAS_UI
  // The listener belongs to the Button's own event. One added before the Button existed sits in
  // WidgetState, and click() no longer reaches it once the Button is there.
  if (auto* w = go->getComponent<engine::ui::Button>()) return w->onClick.addListener(std::move(fn));
#endif
  return state(go)->onClick.addListener(std::move(fn));
}

int addLinkListener(GameObject* go, std::function<void(const std::string&)> fn) {
  // With no object nothing is registered, and 0 is returned in place of a listener id.
  if (!go) return 0;
  // The event carries a variant argument. The wrapper unpacks the string and drops an argument of
  // another type, so fn receives only link names.
  auto wrapped = [fn = std::move(fn)](const engine::Arg& a) {
    if (auto s = std::get_if<std::string>(&a)) fn(*s);
  };
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Text>()) return w->onLinkClick.addListener(wrapped);
#endif
  return state(go)->onLink.addListener(wrapped);
}

void removeLinkListener(GameObject* go, int id) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  // The id has meaning only for the event that issued it, so the object must still have the same
  // kind of label as when the listener was added.
  if (auto* w = go->getComponent<engine::ui::Text>()) {
    w->onLinkClick.removeListener(id);
    return;
  }
#endif
  state(go)->onLink.removeListener(id);
}

void click(GameObject* go) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Button>()) {
    w->press();
    return;
  }
#endif
  state(go)->onClick.invoke();
}

void clickLink(GameObject* go, const std::string& link) {
  if (!go) return;
#ifdef EXCAVATOR_HAS_UI
  if (auto* w = go->getComponent<engine::ui::Text>()) {
    // Invokes the label's event directly with the given name, without checking that the text
    // contains such a link.
    w->onLinkClick.invoke(engine::Arg(link));
    return;
  }
#endif
  state(go)->onLink.invoke(engine::Arg(link));
}

// ---- audio ----

void setMuted(GameObject* s, bool m) {
  if (!s) return;
#ifdef EXCAVATOR_HAS_AUDIO
  if (auto* a = s->getComponent<engine::AudioSource>()) {
    a->mute = m;
    return;
  }
#endif
  state(s)->muted = m;
}

bool muted(GameObject* s) {
  if (!s) return false;
#ifdef EXCAVATOR_HAS_AUDIO
  if (auto* a = s->getComponent<engine::AudioSource>()) return a->mute;
#endif
  return state(s)->muted;
}

void play(GameObject* s) {
  if (!s) return;
#ifdef EXCAVATOR_HAS_AUDIO
  if (auto* a = s->getComponent<engine::AudioSource>()) {
    a->play();
    return;
  }
#endif
  state(s)->playing = true;
}

void stop(GameObject* s) {
  if (!s) return;
#ifdef EXCAVATOR_HAS_AUDIO
  if (auto* a = s->getComponent<engine::AudioSource>()) {
    a->stop();
    return;
  }
#endif
  state(s)->playing = false;
}

bool isPlaying(GameObject* s) {
  if (!s) return false;
#ifdef EXCAVATOR_HAS_AUDIO
  if (auto* a = s->getComponent<engine::AudioSource>()) return a->isPlaying();
#endif
  // Reports the flag left by play() and stop(), not the progress of a clip.
  return state(s)->playing;
}

void setPitch(GameObject* s, float p) {
  if (!s) return;
#ifdef EXCAVATOR_HAS_AUDIO
  if (auto* a = s->getComponent<engine::AudioSource>()) {
    a->pitch = p;
    return;
  }
#endif
  state(s)->pitch = p;
}

float pitch(GameObject* s) {
  // Null gives 0, whereas an untouched plain object gives the normal pitch of 1.
  if (!s) return 0.f;
#ifdef EXCAVATOR_HAS_AUDIO
  if (auto* a = s->getComponent<engine::AudioSource>()) return a->pitch;
#endif
  return state(s)->pitch;
}

void playOneShot(GameObject* s, const std::string& clip) {
  if (!s) return;
#ifdef EXCAVATOR_HAS_AUDIO
  if (auto* a = s->getComponent<engine::AudioSource>()) {
    // The clip is looked up by its resource path on each call.
    a->playOneShot(engine::Resources::load<engine::AudioClip>(clip));
    return;
  }
#endif
  // Clips are kept in call order with repeats, and nothing here empties the list.
  state(s)->oneShots.push_back(clip);
}

// Returns a copy, so changing it does not affect the record.
std::vector<std::string> oneShots(GameObject* s) { return s ? state(s)->oneShots : std::vector<std::string>{}; }

void setAnimatorTrigger(GameObject* go, const std::string& trigger) {
  if (!go) return;
  // The animator is reached by message so the services need no animation module.
  go->sendMessage("SetTrigger", engine::Arg(trigger));
}

}  // namespace game::widgets
